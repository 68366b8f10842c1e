/*
 * Checks that raw bytes reach the targets intact and that pushes are throttled. One input is fed
 * RGB, RGBA and BGRA bytes of the same picture in turn and is read back through a
 * PixRawDataOutput. A recording target behind a blocked context queue shows the dropped second
 * push and the calls a frame brings.
 */
#include "framework/core/PixContext.h"
#include "framework/outputs/PixRawDataOutput.h"
#include "framework/sources/PixRawDataInput.h"
#include "framework/testing/PixTestSupport.h"

#include <future>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::PixRecordingTarget;

TEST(PixRawDataInput, UploadsPackedBytesOfEachFormatInTurn) {
    // 3 x 2 pixels: red, green, blue over white, black, grey. RGB rows are 9 bytes long, not whole words.
    struct Case {
        const char* name;
        GLenum format;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"RGB", GL_RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128}},
        {"RGBA",
         GL_RGBA,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255}},
        {"BGRA",
         GL_BGRA_EXT,
         {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255}},
    };
    const GPUByteColorVector expected[2][3] = {
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
        {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}},
    };
    // One input takes each layout in turn, as a caller changing its format between frames would.
    auto input = PixRawDataInput::create(cases[0].bytes.data(), {3, 2}, cases[0].format);
    auto output = PixRawDataOutput::create({3, 2}, false);
    input->addTarget(output);
    for (const Case& c : cases) {
        // The format is set before the upload because uploadBytes reads it when it runs.
        input->setPixelFormat(c.format);
        input->updateDataFromBytes(c.bytes.data(), {3, 2});
        ASSERT_TRUE(input->processData());
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(output->colorAtLocation({float(column), float(2 - row)}), expected[row][column])
                    << c.name << " at " << column << ", " << row;
    }
}

TEST(PixRawDataInput, DropsAFrameAskedForWhileOneIsOnItsWayAndSendsNoTime) {
    const std::uint8_t bytes[4] = {1, 2, 3, 255};
    // One pixel with the defaults, BGRA and unsigned bytes.
    auto input = PixRawDataInput::create(bytes, {1, 1});
    auto target = std::make_shared<PixRecordingTarget>();
    input->addTarget(target);
    std::promise<void> release;
    // Holds the queue, so the first push stays queued with its permit taken.
    runAsynchronouslyOnContextQueue([held = release.get_future().share()] { held.wait(); });

    EXPECT_TRUE(input->processData());
    // Refused because the first push has not yet run and still holds the permit.
    EXPECT_FALSE(input->processData());
    release.set_value();

    std::vector<std::string> calls;
    // Reading on the queue waits until the first push has been delivered.
    runSynchronouslyOnContextQueue([&] { calls = target->calls; });
    // addTarget's two registration calls, then exactly one frame: the refused push added nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"setInputTexture(texture, 0)", "setTextureDelegate(source, 0)",
                                               "setInputSize(1x1, 0)", "newFrameReadyAtTime(invalid, 0)"}));
    EXPECT_TRUE(input->processData()); // the way is free again
}

} // namespace
} // namespace zm

// png-check [--size WIDTHxHEIGHT] FILE...
//
// Reads each PNG file through libpng to its end chunk, every CRC checked, and prints its size in
// pixels ("FILE: 480 x 320"). With --size, each picture must be of that size. The first file that
// cannot be read (a picture of more pixels than the game reads among them), or is of another size, is
// named with the reason on standard error, and the answer is 1; wrong arguments answer 2.
#include "platform/core/Files.h"
#include "platform/core/HelpOption.h"
#include "platform/gfx/ImageDecoding.h"
#include "platform/gfx/PngCheck.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: png-check [--size WIDTHxHEIGHT] FILE...\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    if (core::asksForHelp(files)) {
        std::cout << kUsage;
        return 0;
    }
    std::string expectedSize;
    if (files.size() >= 2 && files[0] == "--size") {
        expectedSize = files[1];
        int width = 0, height = 0;
        char end = 0;
        if (std::sscanf(expectedSize.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 1 || height < 1)
            return usage();
        expectedSize = std::to_string(width) + " x " + std::to_string(height);
        files.erase(files.begin(), files.begin() + 2);
    }
    if (files.empty())
        return usage();
    for (const std::string& file : files) {
        const auto bytes = core::readRegularFile(file, gfx::kMaxImageFileBytes);
        if (!bytes) {
            std::cerr << "png-check: " << file << ": " << bytes.error().description << "\n";
            return 1;
        }
        const auto png = gfx::checkPng(
            {reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()});
        if (!png) {
            std::cerr << "png-check: " << file << ": " << png.error().description << "\n";
            return 1;
        }
        const std::string size = std::to_string(png.value().width) + " x " + std::to_string(png.value().height);
        if (!expectedSize.empty() && size != expectedSize) {
            std::cerr << "png-check: " << file << " is " << size << ", not " << expectedSize << "\n";
            return 1;
        }
        std::cout << file << ": " << size << "\n";
    }
    return 0;
}

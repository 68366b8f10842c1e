#include "framework/core/GLProgram.h"
#include "framework/core/PixFilter.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/gl/Context.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// The filters' own vertex shader: the attributes below are the ones it declares.
const char* const kVertexShader = PixDefaultVertexShader;

const char* const kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform lowp float brightness;
void main()
{
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) + vec4(brightness);
}
)";

const char* const kBrokenFragmentShader = R"(
void main()
{
    gl_FragColor = undeclaredColour;
}
)";

// GLProgram is used where a context is current; here the test's own thread holds one.
class GLProgramTest : public testing::Test {
protected:
    void SetUp() override {
        auto result = gl::Context::create();
        ASSERT_TRUE(result) << result.error().text();
        m_context = std::move(result).value();
        ASSERT_TRUE(m_context->makeCurrent());
    }

    std::unique_ptr<gl::Context> m_context;
};

TEST_F(GLProgramTest, AttributesKeepTheLocationOfTheirFirstAdding) {
    GLProgram program(kVertexShader, kFragmentShader);
    program.addAttribute("position");
    program.addAttribute("position");
    program.addAttribute("inputTextureCoordinate");
    ASSERT_TRUE(program.link());

    EXPECT_EQ(program.attributeIndex("position"), 0u);
    EXPECT_EQ(program.attributeIndex("inputTextureCoordinate"), 1u);
    // GL agrees with the list: the locations were bound before linking.
    EXPECT_EQ(glGetAttribLocation(program.program(), "position"), 0);
    EXPECT_EQ(glGetAttribLocation(program.program(), "inputTextureCoordinate"), 1);
}

TEST_F(GLProgramTest, LinkingDropsTheShadersAndTheirLogs) {
    GLProgram program(kVertexShader, kFragmentShader);
    EXPECT_FALSE(program.initialized());
    ASSERT_TRUE(program.link());

    EXPECT_TRUE(program.initialized());
    EXPECT_EQ(program.vertexShaderLog(), "");
    EXPECT_EQ(program.fragmentShaderLog(), "");
    EXPECT_GE(program.uniformIndex("brightness"), 0);
    EXPECT_EQ(program.uniformIndex("noSuchUniform"), -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLProgramTest, AFailedLinkKeepsTheCompileLogsReadable) {
    GLProgram program(kVertexShader, kBrokenFragmentShader);
    EXPECT_FALSE(program.link());

    EXPECT_FALSE(program.initialized());
    EXPECT_NE(program.fragmentShaderLog().find("undeclaredColour"), std::string::npos)
        << program.fragmentShaderLog();
    EXPECT_EQ(program.vertexShaderLog(), "");
    EXPECT_FALSE(program.programLog().empty());
}

// Shaders read from the resources make the same program as their texts; a shader file that cannot be
// read is refused with what is wrong with it, and no program is made.
TEST_F(GLProgramTest, ProgramsOfShaderFilesAreThoseOfTheirTexts) {
    const pixtest::PixTestResources resources;
    resources.write("offset", "vsh", kVertexShader);
    resources.write("brightness", "fsh", kFragmentShader);
    resources.write("latin1", "fsh", "// caf\xe9\nvoid main() {}\n");

    const auto fromFiles = GLProgram::createWithVertexShaderFilename("offset", "brightness");
    ASSERT_TRUE(fromFiles) << fromFiles.error().text();
    const auto fromText =
        GLProgram::createWithVertexShaderStringFragmentShaderFilename(kVertexShader, "brightness");
    ASSERT_TRUE(fromText) << fromText.error().text();
    for (const auto& program : {fromFiles.value(), fromText.value()}) {
        program->addAttribute("position");
        program->addAttribute("inputTextureCoordinate");
        ASSERT_TRUE(program->link()) << program->programLog();
        EXPECT_GE(program->uniformIndex("brightness"), 0);
    }

    struct Case {
        std::string name;
        const char* saying;
    };
    const Case cases[] = {
        {"missing", "No such file or directory"},
        {"latin1", "is not UTF-8 text"},
        {"../shaders/brightness", "is not the name of a resource"},
        {".", "is not the name of a resource"},
    };
    for (const Case& c : cases) {
        const auto program =
            GLProgram::createWithVertexShaderStringFragmentShaderFilename(kVertexShader, c.name);
        ASSERT_FALSE(program) << c.name;
        EXPECT_NE(program.error().description.find(c.saying), std::string::npos)
            << program.error().description;
    }
    // A vertex shader's file is read first, and refused alike.
    const auto noVertexShader = GLProgram::createWithVertexShaderFilename("missing", "brightness");
    ASSERT_FALSE(noVertexShader);
    EXPECT_NE(noVertexShader.error().description.find("missing.vsh"), std::string::npos);
    // Files within the resources that are no shader files at all: a FIFO, a folder, one past the size; and
    // a link to a device, which is refused for leading out of the resources before what it leads to.
    const std::filesystem::path named = pixtest::PixTestResources::pathOf("special", "fsh");
    std::filesystem::create_directories(named.parent_path() / "odd");
    for (const pixtest::PixUnreadableFile& file :
         pixtest::unreadableFiles(named.parent_path() / "odd", GLProgram::kMaxShaderFileBytes)) {
        std::filesystem::remove(named);
        std::filesystem::create_symlink(file.path, named);
        const auto program =
            GLProgram::createWithVertexShaderStringFragmentShaderFilename(kVertexShader, "special");
        ASSERT_FALSE(program) << file.name;
        const std::string saying =
            std::filesystem::is_symlink(file.path) ? "it leads out of the resources" : file.saying;
        EXPECT_NE(program.error().description.find(saying), std::string::npos) << program.error().description;
    }
}

} // namespace
} // namespace zm

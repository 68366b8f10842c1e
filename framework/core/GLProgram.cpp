/*
 * Builds one GL program from shader text: the constructor creates the program, compiles both
 * shaders and attaches them, addAttribute binds fixed locations, and link joins them and then
 * deletes the shader objects. The file-based factories get each text through readShaderFile, which
 * checks it is UTF-8, and pass it on; the vertex file is read before the fragment file is looked
 * at. infoLog serves the compile, validate and log accessors alike, for shaders and the program.
 */
#include "framework/core/GLProgram.h"

#include "framework/core/PixResource.h"
#include "platform/core/Encoding.h"
#include "platform/core/Log.h"
#include "platform/core/QuotedText.h"

#include <algorithm>

namespace zm {

namespace {

using InfoFunction = void (*)(GLuint, GLenum, GLint*);
using LogFunction = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

// A zero object yields an empty log, so a shader deleted and zeroed by link reports none.
std::string infoLog(GLuint object, InfoFunction info, LogFunction log) {
    if (object == 0)
        return {};
    GLint length = 0;
    info(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 1)
        return {};
    // GL's length counts the closing NUL; resizing to what was written drops it, e.g. a length of
    // 12 with 11 written leaves 11 characters.
    std::string text(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    log(object, length, &written, text.data());
    text.resize(static_cast<std::size_t>(written));
    return text;
}

} // namespace

// A shader that fails to compile is only logged and still attached, so the failure shows at link
// and its log stays readable.
GLProgram::GLProgram(const std::string& vertexShaderString, const std::string& fragmentShaderString)
    : m_program(glCreateProgram()) {
    if (!compileShader(&m_vertShader, GL_VERTEX_SHADER, vertexShaderString))
        core::log(core::LogLevel::Error, "Failed to compile vertex shader");
    if (!compileShader(&m_fragShader, GL_FRAGMENT_SHADER, fragmentShaderString))
        core::log(core::LogLevel::Error, "Failed to compile fragment shader");
    glAttachShader(m_program, m_vertShader);
    glAttachShader(m_program, m_fragShader);
}

core::Result<std::string> GLProgram::readShaderFile(const std::string& name, const std::string& type) {
    auto text = readPixResource(name, type, kMaxShaderFileBytes);
    // A read error passes through unchanged; only a text that was read is checked for UTF-8.
    if (text && !core::isValidUtf8(text.value()))
        return core::Error{
            "GLProgram", 1, "the shader " + core::quotedText(name) + " (" + type + ") is not UTF-8 text", {}};
    return text;
}

core::Result<std::shared_ptr<GLProgram>>
GLProgram::createWithVertexShaderStringFragmentShaderFilename(const std::string& vertexShaderString,
                                                              const std::string& fragmentShaderFilename) {
    const auto fragmentShaderString = readShaderFile(fragmentShaderFilename, "fsh");
    if (!fragmentShaderString)
        return fragmentShaderString.error();
    return std::make_shared<GLProgram>(vertexShaderString, fragmentShaderString.value());
}

core::Result<std::shared_ptr<GLProgram>>
GLProgram::createWithVertexShaderFilename(const std::string& vertexShaderFilename,
                                          const std::string& fragmentShaderFilename) {
    const auto vertexShaderString = readShaderFile(vertexShaderFilename, "vsh");
    if (!vertexShaderString)
        return vertexShaderString.error();
    return createWithVertexShaderStringFragmentShaderFilename(vertexShaderString.value(),
                                                              fragmentShaderFilename);
}

GLProgram::~GLProgram() {
    if (m_vertShader)
        glDeleteShader(m_vertShader);
    if (m_fragShader)
        glDeleteShader(m_fragShader);
    if (m_program)
        glDeleteProgram(m_program);
}

// The new shader object is stored before compiling, so the caller holds it, and the destructor
// deletes it, even when compiling fails.
bool GLProgram::compileShader(GLuint* shader, GLenum type, const std::string& source) {
    *shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(*shader, 1, &text, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        const std::string log = infoLog(*shader, glGetShaderiv, glGetShaderInfoLog);
        if (!log.empty())
            core::log(core::LogLevel::Error, "Shader compile log:\n" + log);
    }
    return status == GL_TRUE;
}

void GLProgram::addAttribute(const std::string& name) {
    // The early return keeps a repeated name from taking a second location: adding position,
    // position, inputTextureCoordinate binds 0 and 1.
    if (std::find(m_attributes.begin(), m_attributes.end(), name) != m_attributes.end())
        return;
    m_attributes.push_back(name);
    glBindAttribLocation(m_program, attributeIndex(name), name.c_str());
}

GLuint GLProgram::attributeIndex(const std::string& name) const {
    const auto found = std::find(m_attributes.begin(), m_attributes.end(), name);
    // A name that was never added yields the number of names added so far.
    return static_cast<GLuint>(found - m_attributes.begin());
}

GLint GLProgram::uniformIndex(const std::string& name) const {
    return glGetUniformLocation(m_program, name.c_str());
}

bool GLProgram::link() {
    glLinkProgram(m_program);
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    // On failure the shaders are left in place so their compile logs can still be read.
    if (status == GL_FALSE)
        return false;

    // Zeroing after deletion lets the destructor and the log accessors skip the deleted shaders.
    glDeleteShader(m_vertShader);
    m_vertShader = 0;
    glDeleteShader(m_fragShader);
    m_fragShader = 0;
    m_initialized = true;
    return true;
}

void GLProgram::use() {
    glUseProgram(m_program);
}

void GLProgram::validate() {
    glValidateProgram(m_program);
    const std::string log = infoLog(m_program, glGetProgramiv, glGetProgramInfoLog);
    // Validation problems are logged as a warning only; nothing is returned to the caller.
    if (!log.empty())
        core::log(core::LogLevel::Warning, "Program validate log:\n" + log);
}

std::string GLProgram::vertexShaderLog() const {
    return infoLog(m_vertShader, glGetShaderiv, glGetShaderInfoLog);
}

std::string GLProgram::fragmentShaderLog() const {
    return infoLog(m_fragShader, glGetShaderiv, glGetShaderInfoLog);
}

std::string GLProgram::programLog() const {
    return infoLog(m_program, glGetProgramiv, glGetProgramInfoLog);
}

} // namespace zm

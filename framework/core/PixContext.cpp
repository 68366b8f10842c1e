#include "framework/core/PixContext.h"

#include "framework/core/GLProgram.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/gl/Context.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace zm {

struct PixContext::State {
    mutable std::mutex queueMutex;
    std::shared_ptr<core::DispatchQueue> contextQueue; // null once ended at exit
    // A queue whose work did not finish in time at exit: kept, never joined.
    std::shared_ptr<core::DispatchQueue> abandonedQueue;

    // Everything below is touched on the processing queue only.
    std::unique_ptr<gl::Context> context;
    bool contextAttempted = false;
    std::shared_ptr<GLProgram> currentShaderProgram;
    std::unordered_map<std::string, std::shared_ptr<GLProgram>> shaderProgramCache;
    std::optional<GLint> maximumTextureSize;
    std::optional<std::vector<std::string>> extensionNames;
};

namespace {

std::atomic<GLint> overriddenMaximumTextureSize{0}; // 0: none
std::atomic<int> overriddenRedTextures{-1};         // -1: none

// Set on the processing queue's thread, which serves that queue alone for its whole life. Asking the
// thread rather than the queue keeps the answer while the queue itself is being ended at exit.
thread_local bool t_onContextQueue = false;

// How long the exit waits for the work already on the queue: ample for a frame of a heavy graph on the
// software rasteriser, short enough that a wedged queue only delays the exit.
constexpr std::chrono::seconds kEndingWait{3};

} // namespace

void PixContext::overrideDeviceCapabilities(std::optional<GLint> maximumTextureSize, std::optional<bool> redTextures) {
    overriddenMaximumTextureSize.store(maximumTextureSize.value_or(0));
    overriddenRedTextures.store(redTextures ? static_cast<int>(*redTextures) : -1);
}

PixContext::PixContext()
    : m_state(std::make_unique<State>()) {
    m_state->contextQueue = core::DispatchQueue::serial("org.zembrix.Pix.openGLESContextQueue");
    // The queue's first work, so its thread knows itself before it runs any other.
    m_state->contextQueue->async([] { t_onContextQueue = true; });
    std::atexit(endAtExit);
}

PixContext& PixContext::sharedImageProcessingContext() {
    // Lives as long as the process: filters may be released from any thread at any time, even late.
    static PixContext* const shared = new PixContext;
    return *shared;
}

std::shared_ptr<core::DispatchQueue> PixContext::contextQueue() const {
    const std::lock_guard lock(m_state->queueMutex);
    return m_state->contextQueue;
}

// Drawing leaves the driver's per-thread data on the queue's thread (LLVM's, from compiling shaders at
// the first draw), which only the end of the thread releases. Left running, the thread carries it into
// the end of the process, where the leak checker scans the thread-local blocks of every thread still
// running by bounds it guesses, and a wrong guess crashes it. The context is destroyed where it is
// current, and the thread ended after it. (The display, and with it the rasteriser's own threads,
// stays: see gl::Context.)
void PixContext::endAtExit() {
    if (t_onContextQueue)
        return; // exiting from the queue's own work: its thread cannot wait for itself
    State& state = *sharedImageProcessingContext().m_state;
    std::shared_ptr<core::DispatchQueue> queue;
    {
        const std::lock_guard lock(state.queueMutex);
        queue = std::move(state.contextQueue);
    }
    // From here on, work from other threads is dropped; the queue's own work still runs inline.
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> endedInTime = ended->get_future();
    queue->async([&state, ended] {
        // Programs are deleted while their context is still current.
        state.currentShaderProgram.reset();
        state.shaderProgramCache.clear();
        state.context.reset();
        ended->set_value();
    });
    if (endedInTime.wait_for(kEndingWait) != std::future_status::ready) {
        state.abandonedQueue = std::move(queue);
        return;
    }
    queue.reset(); // the last owner: runs nothing more and joins the thread
}

bool PixContext::isOnContextQueue() {
    return t_onContextQueue;
}

bool PixContext::canDeleteNames() {
    if (isOnContextQueue())
        return true;
    assert(!sharedImageProcessingContext().contextQueue() && "GL names are deleted on the processing queue");
    return false;
}

bool PixContext::useImageProcessingContext() {
    assert(isOnContextQueue() && "GL work of the image framework runs on its processing queue");
    State& state = *sharedImageProcessingContext().m_state;
    if (!state.contextAttempted) {
        state.contextAttempted = true;
        auto created = gl::Context::create();
        if (!created) {
            core::log(core::LogLevel::Error,
                      "Unable to create an OpenGL ES 2.0 context. The Pix framework requires "
                      "OpenGL ES 2.0 support to work. " +
                          created.error().text());
            return false;
        }
        state.context = std::move(created).value();
        state.context->makeCurrent();
        glDisable(GL_DEPTH_TEST);
    }
    return state.context && state.context->makeCurrent();
}

void PixContext::setActiveShaderProgram(const std::shared_ptr<GLProgram>& shaderProgram) {
    useImageProcessingContext();
    State& state = *sharedImageProcessingContext().m_state;
    if (state.currentShaderProgram == shaderProgram)
        return;
    state.currentShaderProgram = shaderProgram;
    if (shaderProgram)
        shaderProgram->use();
}

GLint PixContext::maximumTextureSizeForThisDevice() {
    if (const GLint overridden = overriddenMaximumTextureSize.load())
        return overridden;
    State& state = *sharedImageProcessingContext().m_state;
    GLint maximumTextureSize = 0;
    runSynchronouslyOnContextQueue([&] {
        if (!state.maximumTextureSize) {
            GLint value = 0;
            if (useImageProcessingContext())
                glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
            state.maximumTextureSize = value;
        }
        maximumTextureSize = *state.maximumTextureSize;
    });
    return maximumTextureSize;
}

GLint PixContext::maximumTextureUnitsForThisDevice() {
    GLint maximumTextureUnits = 0;
    runSynchronouslyOnContextQueue([&] {
        if (useImageProcessingContext())
            glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &maximumTextureUnits);
    });
    return maximumTextureUnits;
}

bool PixContext::deviceSupportsOpenGLESExtension(const std::string& extension) {
    State& state = *sharedImageProcessingContext().m_state;
    bool supported = false;
    runSynchronouslyOnContextQueue([&] {
        if (!state.extensionNames) {
            std::vector<std::string> names;
            const GLubyte* list = useImageProcessingContext() ? glGetString(GL_EXTENSIONS) : nullptr;
            std::istringstream words(list ? reinterpret_cast<const char*>(list) : "");
            for (std::string name; std::getline(words, name, ' ');)
                names.push_back(name);
            state.extensionNames = std::move(names);
        }
        supported = std::find(state.extensionNames->begin(), state.extensionNames->end(), extension) !=
                    state.extensionNames->end();
    });
    return supported;
}

bool PixContext::deviceSupportsRedTextures() {
    if (const int overridden = overriddenRedTextures.load(); overridden >= 0)
        return overridden != 0;
    static const bool supported = deviceSupportsOpenGLESExtension("GL_EXT_texture_rg");
    return supported;
}

bool PixContext::deviceSupportsFramebufferReads() {
    static const bool supported = deviceSupportsOpenGLESExtension("GL_EXT_shader_framebuffer_fetch");
    return supported;
}

core::Size PixContext::sizeThatFitsWithinATextureForSize(core::Size inputSize) {
    return sizeThatFitsWithinATextureForSize(inputSize,
                                             static_cast<float>(maximumTextureSizeForThisDevice()));
}

core::Size PixContext::sizeThatFitsWithinATextureForSize(core::Size inputSize, float maximumTextureSize) {
    if (inputSize.width < maximumTextureSize && inputSize.height < maximumTextureSize)
        return inputSize;
    if (inputSize.width > inputSize.height)
        return {maximumTextureSize, inputSize.height * (maximumTextureSize / inputSize.width)};
    return {inputSize.width * (maximumTextureSize / inputSize.height), maximumTextureSize};
}

std::shared_ptr<GLProgram> PixContext::programForVertexShaderString(const std::string& vertexShaderString,
                                                                    const std::string& fragmentShaderString) {
    assert(isOnContextQueue());
    std::shared_ptr<GLProgram>& program =
        m_state->shaderProgramCache["V: " + vertexShaderString + " - F: " + fragmentShaderString];
    if (!program)
        program = std::make_shared<GLProgram>(vertexShaderString, fragmentShaderString);
    return program;
}

void runSynchronouslyOnContextQueue(const std::function<void()>& block) {
    if (t_onContextQueue)
        block();
    else if (const auto queue = PixContext::sharedImageProcessingContext().contextQueue())
        queue->sync(block);
}

void runAsynchronouslyOnContextQueue(std::function<void()> block) {
    if (t_onContextQueue)
        block();
    else if (const auto queue = PixContext::sharedImageProcessingContext().contextQueue())
        queue->async(std::move(block));
}

} // namespace zm

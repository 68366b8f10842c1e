/*
 * Routes log lines either to standard error, filtered by a minimum level, or to the newest live
 * LogCapture, which receives every level. One process-wide state, guarded by one mutex, holds the
 * minimum and the stack of captures. Each thread also carries a stop token set by LogSilence, and
 * its lines are dropped once a stop is requested on that token.
 */
#include "platform/core/Log.h"

#include "platform/core/Format.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace core {

namespace {

struct LogState {
    std::mutex lock;
    LogLevel minimum = LogLevel::Info;
    std::vector<LogCapture*> captures;
};

LogState& state() {
    // Never destroyed: a thread left running at the program's end may use it while exit() runs.
    static LogState* instance = new LogState;
    return *instance;
}

// What silences the calling thread (LogSilence).
thread_local std::stop_token t_silence;

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug: ";
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    case LogLevel::Info:
        break;
    }
    return "";
}

} // namespace

void log(LogLevel level, std::string_view message) {
    // Checked before taking the lock; a default-constructed token has no stop state, so threads
    // outside any LogSilence always log.
    if (t_silence.stop_requested())
        return;
    LogState& s = state();
    const std::lock_guard guard(s.lock);
    // A capture takes the message whatever its level, and the minimum is not applied.
    if (!s.captures.empty()) {
        s.captures.back()->append(level, message);
        return;
    }
    if (level < s.minimum)
        return;
    // The precision argument prints exactly the view's bytes even when it is not NUL-terminated;
    // Info lines get no prefix.
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
}

void logf(LogLevel level, const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    const std::string message = formatList(pattern, arguments);
    va_end(arguments);
    log(level, message);
}

void setMinimumLogLevel(LogLevel level) {
    LogState& s = state();
    const std::lock_guard guard(s.lock);
    s.minimum = level;
}

// Swaps in the new token and keeps the old one, so nested silences restore the outer token in
// reverse order; being thread-local, the token is restored on whichever thread runs the
// destructor.
LogSilence::LogSilence(std::stop_token silence)
    : m_previous(std::exchange(t_silence, std::move(silence))) {}

LogSilence::~LogSilence() {
    t_silence = std::move(m_previous);
}

LogCapture::LogCapture() {
    LogState& s = state();
    const std::lock_guard guard(s.lock);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = state();
    const std::lock_guard guard(s.lock);
    // Removes this capture wherever it sits in the stack, so captures may end out of order.
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::append(LogLevel level, std::string_view message) {
    m_entries.push_back({level, std::string(message)});
}

std::vector<LogEntry> LogCapture::entries() const {
    // log() writes m_entries under the state lock, so readers take the same lock.
    const std::lock_guard guard(state().lock);
    return m_entries;
}

std::vector<std::string> LogCapture::messages() const {
    const std::lock_guard guard(state().lock);
    std::vector<std::string> texts;
    for (const LogEntry& entry : m_entries)
        texts.push_back(entry.message);
    return texts;
}

bool LogCapture::contains(std::string_view message) const {
    const std::lock_guard guard(state().lock);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const LogEntry& entry) { return entry.message == message; });
}

} // namespace core

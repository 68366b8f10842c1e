#pragma once

#include "crashlog/crashlog.pb-c.h"
#include "crashlog/report/CLGStackFrame.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zm::testing {

// What a test puts into a session report; the rest is what every report holds.
struct SessionContents {
    const char* userName = "Ada";
    const char* customValue = "3";
    // The crashed thread's frames, by their symbols.
    std::vector<const char*> crashedFrames;
};

// The bytes of a session report as the reporter packs them.
inline std::string sessionBytes(const SessionContents& contents) {
    char generator[] = "test", identifier[] = "ID1", version[] = "1", signalName[] = "SIGSEGV", code[] = "0";
    char type[] = "crash", key[] = "level", userId[] = "U1", threadName[] = "main";
    Crashlog__Session__Application app = CRASHLOG__SESSION__APPLICATION__INIT;
    app.identifier = identifier;
    app.version = version;
    Crashlog__Session__User user = CRASHLOG__SESSION__USER__INIT;
    user.identifier = userId;
    user.name = const_cast<char*>(contents.userName);
    Crashlog__Session__Event__Application__Execution__Signal signal =
        CRASHLOG__SESSION__EVENT__APPLICATION__EXECUTION__SIGNAL__INIT;
    signal.name = signalName;
    signal.code = code;
    std::vector<Crashlog__Session__Event__Application__Execution__Thread__Frame> frames(
        contents.crashedFrames.size(), CRASHLOG__SESSION__EVENT__APPLICATION__EXECUTION__THREAD__FRAME__INIT);
    std::vector<Crashlog__Session__Event__Application__Execution__Thread__Frame*> framePointers;
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].pc = 0x1000 + i;
        frames[i].symbol = const_cast<char*>(contents.crashedFrames[i]);
        framePointers.push_back(&frames[i]);
    }
    Crashlog__Session__Event__Application__Execution__Thread thread =
        CRASHLOG__SESSION__EVENT__APPLICATION__EXECUTION__THREAD__INIT;
    thread.name = threadName;
    thread.importance = kCLGImportanceCrashed;
    thread.n_frames = framePointers.size();
    thread.frames = framePointers.data();
    Crashlog__Session__Event__Application__Execution__Thread* threads[] = {&thread};
    Crashlog__Session__Event__Application__Execution execution = CRASHLOG__SESSION__EVENT__APPLICATION__EXECUTION__INIT;
    execution.signal = &signal;
    execution.n_threads = 1;
    execution.threads = threads;
    Crashlog__CustomAttribute attribute = CRASHLOG__CUSTOM_ATTRIBUTE__INIT;
    attribute.key = key;
    attribute.value = const_cast<char*>(contents.customValue);
    Crashlog__CustomAttribute* attributes[] = {&attribute};
    Crashlog__Session__Event__Application eventApp = CRASHLOG__SESSION__EVENT__APPLICATION__INIT;
    eventApp.execution = &execution;
    eventApp.n_custom_attributes = 1;
    eventApp.custom_attributes = attributes;
    Crashlog__Session__Event event = CRASHLOG__SESSION__EVENT__INIT;
    event.type = type;
    event.app = &eventApp;
    Crashlog__Session__Event* events[] = {&event};
    Crashlog__Session session = CRASHLOG__SESSION__INIT;
    session.generator = generator;
    session.identifier = {3, reinterpret_cast<uint8_t*>(identifier)};
    session.app = &app;
    session.user = &user;
    session.n_events = 1;
    session.events = events;
    std::string bytes(crashlog__session__get_packed_size(&session), '\0');
    crashlog__session__pack(&session, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

// One field of an encoded message, written by hand for encodings protobuf-c would not make: a number
// field, or a length-prefixed one.
inline std::string wireVarint(uint64_t value) {
    std::string bytes;
    for (; value >= 0x80; value >>= 7)
        bytes.push_back(static_cast<char>((value & 0x7f) | 0x80));
    bytes.push_back(static_cast<char>(value));
    return bytes;
}
inline std::string wireNumber(uint32_t field, uint64_t value) {
    return wireVarint(uint64_t{field} << 3) + wireVarint(value);
}
inline std::string wireField(uint32_t field, std::string_view payload) {
    return wireVarint(uint64_t{field} << 3 | 2) + wireVarint(payload.size()) + std::string(payload);
}

// A session report's bytes around `execution` (the encoded execution of its one event), without the
// fields protobuf-c requires elsewhere: enough to be measured, not unpacked.
inline std::string sessionAround(const std::string& execution) {
    return wireField(10, wireField(3, wireField(1, execution)));
}

} // namespace zm::testing

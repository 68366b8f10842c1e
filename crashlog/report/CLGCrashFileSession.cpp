// The conversion of a crash record into the packed Crashlog.Session that the service receives.

#include "crashlog/crashlog.pb-c.h"
#include "crashlog/log/CLGLog.h"
#include "crashlog/report/CLGCrashFile.h"
#include "crashlog/report/CLGRecordFields.h"
#include "platform/core/Digest.h"
#include "platform/core/Encoding.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <memory>

namespace zm {
namespace {

using Session = Crashlog__Session;
using User = Crashlog__Session__User;
using Application = Crashlog__Session__Application;
using Process = Crashlog__Session__Application__Process;
using Organization = Crashlog__Session__Application__Organization;
using OperatingSystem = Crashlog__Session__OperatingSystem;
using Device = Crashlog__Session__Device;
using DeviceIdentifier = Crashlog__Session__Device__Identifier;
using Event = Crashlog__Session__Event;
using EventApplication = Crashlog__Session__Event__Application;
using Execution = Crashlog__Session__Event__Application__Execution;
using Thread = Crashlog__Session__Event__Application__Execution__Thread;
using Frame = Crashlog__Session__Event__Application__Execution__Thread__Frame;
using Exception = Crashlog__Session__Event__Application__Execution__Exception;
using Signal = Crashlog__Session__Event__Application__Execution__Signal;
using BinaryImage = Crashlog__Session__Event__Application__Execution__BinaryImage;
using EventOperatingSystem = Crashlog__Session__Event__OperatingSystem;
using EventDevice = Crashlog__Session__Event__Device;
using Log = Crashlog__Session__Event__Log;
using CustomAttribute = Crashlog__CustomAttribute;

// Everything the session's messages point to: its texts and its messages, freed together once the
// session is packed. The messages point into it, never into the record, which may be gone by then.
class SessionStore {
public:
    // Each text is moved into the deque and its buffer handed out. std::deque never moves existing
    // elements on emplace_back, so pointers handed out earlier stay valid as more texts are added.
    // The buffer ends in a NUL, as the message's string fields need.
    char* text(std::string value) { return m_texts.emplace_back(std::move(value)).data(); }
    // Copies a literal into the store, so that no message points at storage the store does not
    // own.
    char* text(const char* value) { return text(std::string(value)); }
    // A missing value becomes a null pointer, leaving the field null rather than pointing at an
    // empty text. Callers that want an empty text pass value_or("") instead.
    char* text(const std::optional<std::string>& value) { return value ? text(*value) : nullptr; }
    // The bytes are stored as text so that they outlive `value`. The length comes from
    // value.size(), not from the NUL, so a value that holds zero bytes is kept whole.
    ProtobufCBinaryData bytes(const std::string& value) {
        char* stored = text(value);
        return {value.size(), reinterpret_cast<uint8_t*>(stored)};
    }
    // A new message, cleared by its generated initialiser.
    template <typename Message> Message* message(void (*initialise)(Message*)) {
        // The concrete type is kept as a shared_ptr<void>; its control block remembers the type,
        // so each message is destroyed as what it is when the store goes. The generated
        // initialiser must run before any field is set, since it fills the descriptor and the
        // defaults.
        auto owned = std::make_shared<Message>();
        initialise(owned.get());
        m_owned.push_back(owned);
        return owned.get();
    }
    // An array of message pointers, kept as long as the store.
    template <typename Message> Message** array(const std::vector<Message*>& items) {
        // The vector is copied and never touched again, so data() stays where it is for as long as
        // the store lives. An empty list gives an array that the caller pairs with a count of
        // zero.
        auto owned = std::make_shared<std::vector<Message*>>(items);
        m_owned.push_back(owned);
        return owned->data();
    }

private:
    // A deque rather than a vector: growing a vector would move the strings, and a short string's
    // characters live inside the string object, so messages would be left pointing at freed
    // buffers.
    std::deque<std::string> m_texts;
    // Messages and pointer arrays of every type, owned together and freed only when the store
    // goes.
    std::vector<std::shared_ptr<void>> m_owned;
};

std::optional<std::string> unescaped(const std::optional<std::string>& text) {
    return text ? core::percentUnescape(*text) : std::nullopt;
}

// Narrows a record figure to a 32-bit field of the report. It is only for figures that fit, such
// as a pid, a core count or an orientation; addresses and other 64-bit figures are taken whole
// from CLGRecordNumber.
uint32_t number32(const core::Dictionary& record, std::string_view line, std::string_view member) {
    return static_cast<uint32_t>(CLGRecordNumber(record, line, member));
}

// A prefix match on the generator text, with the iOS prefixes checked first. "Crashlog Enterprise
// Mac/2.0" gives the macOS type, while "Crashlog Android" matches neither list and leaves the
// session without a generator type.
std::optional<Crashlog__GeneratorType> generatorType(const std::string& generator) {
    for (const char* prefix : {"Crashlog iOS", "Crashlog Enterprise iOS"}) {
        if (generator.starts_with(prefix))
            return CRASHLOG__GENERATOR_TYPE__IOS_SDK;
    }
    for (const char* prefix : {"Crashlog Mac", "Crashlog Enterprise Mac"}) {
        if (generator.starts_with(prefix))
            return CRASHLOG__GENERATOR_TYPE__MACOS_SDK;
    }
    return std::nullopt;
}

// The crash-time log read as a ring: from the next-write offset to the end, then the start.
std::optional<std::string> ringLog(const CLGCrashFile& file) {
    // Without a numeric "last_offset" on the log line there is no split point, and the session
    // goes without a log even when the log file exists.
    const core::Value* offset = CLGRecordMember(file.crashData(), "log", "last_offset");
    if (!offset || !offset->isNumber())
        return std::nullopt;
    // The ring holds 64 000 bytes and the last line written.
    constexpr size_t kMostLogBytes = size_t{1} << 20;
    // Reads at most 1 MiB. A log file that is missing or cannot be read also means no log.
    auto bytes = core::readRegularFile(file.logFilePath(), kMostLogBytes);
    if (!bytes.ok())
        return std::nullopt;
    const std::string& data = bytes.value();
    // The offset is clamped to the bytes actually read, so an offset past the end keeps the whole
    // file in its stored order. For example, "abcdef" with offset 2 gives "cdef" + "ab" =
    // "cdefab".
    const size_t split = std::min(static_cast<size_t>(offset->integerValue()), data.size());
    std::string content = data.substr(split) + data.substr(0, split);
    // The log goes into a text field, so content that is not valid UTF-8 is dropped whole rather
    // than sent.
    if (!core::isValidUtf8(content))
        return std::nullopt;
    return content;
}

// The frame's source as "FILE:LINE": the report's frame has no field of its own for the line.
std::optional<std::string> sourceText(const CLGStackFrame& frame) {
    if (!frame.fileName || frame.lineNumber == 0)
        return frame.fileName;
    return *frame.fileName + ":" + std::to_string(frame.lineNumber);
}

// Makes one frame message per stack frame, in the thread's order. The caller sets the count from
// the size of the same vector.
Frame** frames(SessionStore& store, const std::vector<CLGStackFrame>& stackFrames) {
    std::vector<Frame*> made;
    for (const CLGStackFrame& stackFrame : stackFrames) {
        Frame* frame = store.message(crashlog__session__event__application__execution__thread__frame__init);
        frame->pc = stackFrame.address;
        frame->symbol = store.text(stackFrame.symbol);
        frame->file = store.text(sourceText(stackFrame));
        // has_offset and has_importance are set for every frame. Without them a zero offset (a
        // frame on a function's first byte) or a zero importance would not be written.
        frame->has_offset = 1;
        frame->offset = stackFrame.offset;
        frame->has_importance = 1;
        frame->importance = stackFrame.importance;
        made.push_back(frame);
    }
    return store.array(made);
}

// Keeps the keys in the record's order. The caller sets the count from keys.size().
CustomAttribute** customAttributes(SessionStore& store, const CLGCustomKeys& keys) {
    std::vector<CustomAttribute*> made;
    for (const auto& [key, value] : keys) {
        CustomAttribute* attribute = store.message(crashlog__custom_attribute__init);
        attribute->key = store.text(key);
        attribute->value = store.text(value);
        made.push_back(attribute);
    }
    return store.array(made);
}

void populateSession(SessionStore& store, const CLGCrashFile& file, Session& session) {
    const core::Dictionary& record = file.crashData();
    // A record without a generator sends an empty generator text rather than none, and gets no
    // generator type.
    const std::string generator = CLGRecordText(record, "identity", "generator").value_or("");
    session.generator = store.text(generator);
    if (const auto type = generatorType(generator)) {
        session.has_generator_type = 1;
        session.generator_type = *type;
    }
    // identifier() is the session identifier in lower case without dashes, sent as bytes:
    // "6553F10000FA-0001-1234-61626364-6566" goes out as "6553f10000fa00011234616263646566".
    session.identifier = store.bytes(file.identifier());
    session.started_at = CLGRecordNumber(record, "identity", "started_at");
    // ended_at is the crash time, the same figure the event's timestamp takes.
    session.has_ended_at = 1;
    session.ended_at = CLGRecordNumber(record, "identity", "ended_at");
    // crashed is set without looking at the record, so every session written here is marked as a
    // crash.
    session.has_crashed = 1;
    session.crashed = 1;
}

void populateUser(SessionStore& store, const CLGCrashFile& file, User& user) {
    const core::Dictionary& record = file.crashData();
    // The id falls back to an empty text whether it is absent or does not unescape, while email
    // and name stay null when missing.
    user.identifier = store.text(unescaped(CLGRecordText(record, "user", "id")).value_or(""));
    user.email = store.text(unescaped(CLGRecordText(record, "user", "email")));
    user.name = store.text(unescaped(CLGRecordText(record, "user", "name")));
}

void populateApp(SessionStore& store, const CLGCrashFile& file, Application& app) {
    const core::Dictionary& record = file.crashData();
    // These texts go out as the record holds them. Only the install id and the two development
    // platform members are unescaped ("Qt%205" becomes "Qt 5").
    app.identifier = store.text(CLGRecordText(record, "executable", "bundle_id"));
    app.version = store.text(CLGRecordText(record, "executable", "version"));
    app.display_version = store.text(CLGRecordText(record, "executable", "display_version"));
    app.installation_uuid = store.text(unescaped(CLGRecordText(record, "identity", "install_id")));
    app.development_platform = store.text(unescaped(CLGRecordText(record, "executable", "dev_platform")));
    app.development_platform_version =
        store.text(unescaped(CLGRecordText(record, "executable", "dev_platform_version")));

    // The process and organization messages are made even when the record lacks their lines; their
    // texts are then null.
    Process* process = store.message(crashlog__session__application__process__init);
    process->path = store.text(CLGRecordText(record, "executable", "path"));
    process->name = store.text(CLGRecordText(record, "process_info", "name"));
    process->pid = number32(record, "process_info", "pid");
    process->has_parent_process_id = 1;
    // has_parent_process_id is set, so a parent pid of 0 is still sent.
    process->parent_process_id = number32(record, "process_info", "parent_pid");
    process->parent_process_name = store.text(CLGRecordText(record, "process_info", "parent_name"));
    app.process = process;

    Organization* organization = store.message(crashlog__session__application__organization__init);
    organization->api_key = store.text(CLGRecordText(record, "identity", "api_key"));
    app.organization = organization;
}

void populateOS(SessionStore& store, const CLGCrashFile& file, OperatingSystem& os) {
    const core::Dictionary& record = file.crashData();
    // The platform code travels from the record unchanged.
    os.platform = static_cast<Crashlog__Platform>(number32(record, "host", "platform_code"));
    os.version = store.text(CLGRecordText(record, "host", "os_version"));
    os.build_version = store.text(CLGRecordText(record, "host", "os_build"));
}

void populateDevice(SessionStore& store, const CLGCrashFile& file, Device& device) {
    const core::Dictionary& record = file.crashData();
    // architecture() maps the record's architecture name: "x86_64" gives X86_64, and a name it
    // does not know, such as "aarch64", gives UNKNOWN.
    device.arch = static_cast<Crashlog__Architecture>(file.architecture());
    device.model = store.text(CLGRecordText(record, "host", "model"));
    device.has_cores = 1;
    device.cores = number32(record, "host", "cores");
    device.language = store.text(CLGRecordText(record, "host", "locale"));
    // Platform code 2 is what marks the device as a simulator, both in its flag and in bit 0x01 of
    // the state.
    const bool simulator = number32(record, "host", "platform_code") == 2;
    device.has_simulator = 1;
    device.simulator = simulator;
    device.has_state = 1;
    // The state bits are 0x01 for a simulator, 0x04 for a debugger and 0x10 for a vendor-internal
    // host. For example, platform code 2 with a debugger on a vendor-internal host gives 0x01 |
    // 0x04 | 0x10 = 0x15.
    device.state = (simulator ? 0x01u : 0) | (CLGRecordBool(record, "process_info", "debugger") ? 0x04u : 0) |
                   (CLGRecordBool(record, "host", "vendor_internal") ? 0x10u : 0);
    device.has_ram = 1;
    // Total memory is the sum of active, inactive, wired and free memory: 3 + 2 + 1 + 4 GiB gives
    // 10 GiB. The event's ram_used is the same sum without the free memory.
    device.ram = CLGRecordNumber(record, "process_stats", "active") + CLGRecordNumber(record, "process_stats", "inactive") +
                 CLGRecordNumber(record, "process_stats", "wired") + CLGRecordNumber(record, "process_stats", "freeMem");
    device.has_disk_space = 1;
    device.disk_space = CLGRecordNumber(record, "storage", "total");

    const auto apiKey = CLGRecordText(record, "identity", "api_key").value_or("");
    // A device id fills two fields: identifier, the SHA-1 hex of the API key and the device id
    // joined with no separator, and udid, the id itself.
    if (const auto deviceId = file.deviceId()) {
        device.has_identifier = 1;
        device.identifier = store.bytes(core::sha1Hex(apiKey + *deviceId));
        device.has_udid = 1;
        device.udid = store.bytes(*deviceId);
    }
    std::vector<DeviceIdentifier*> identifiers;
    // The four identifiers come in a fixed order. Each one the record lacks is skipped, so
    // n_identifiers counts only those present.
    const std::pair<Crashlog__DeviceIdentifierType, std::optional<std::string>> known[] = {
        {CRASHLOG__DEVICE_IDENTIFIER_TYPE__IOS_UDID, file.deviceId()},
        {CRASHLOG__DEVICE_IDENTIFIER_TYPE__IOS_VENDOR_IDENTIFIER, file.vendorId()},
        {CRASHLOG__DEVICE_IDENTIFIER_TYPE__IOS_ADVERTISING_IDENTIFIER, file.advertisingId()},
        {CRASHLOG__DEVICE_IDENTIFIER_TYPE__WIFI_MAC_ADDRESS, file.networkMACAddress()},
    };
    for (const auto& [type, value] : known) {
        if (!value)
            continue;
        DeviceIdentifier* identifier = store.message(crashlog__session__device__identifier__init);
        identifier->key = type;
        identifier->value = store.text(*value);
        identifiers.push_back(identifier);
    }
    device.n_identifiers = identifiers.size();
    device.identifiers = store.array(identifiers);
}

Signal* signal(SessionStore& store, const core::Dictionary& record) {
    Signal* signal = store.message(crashlog__session__event__application__execution__signal__init);
    // A signal line with a name wins. Its address is the faulting address, kept as a full 64-bit
    // figure.
    if (CLGRecordHas(record, "signal", "name")) {
        signal->name = store.text(CLGRecordText(record, "signal", "name"));
        signal->code = store.text(CLGRecordText(record, "signal", "code_name"));
        signal->address = CLGRecordNumber(record, "signal", "address");
        return signal;
    }
    // Otherwise the Mach exception stands in: its symbolic code name if present, else its numeric
    // code in decimal, with its subcode as the address. With neither line, the name and code stay
    // null.
    signal->name = store.text(CLGRecordText(record, "mach_exception", "name"));
    if (const auto codeName = CLGRecordText(record, "mach_exception", "code_name"))
        signal->code = store.text(*codeName);
    else if (const core::Value* code = CLGRecordMember(record, "mach_exception", "code"))
        signal->code = store.text(std::to_string(code->integerValue()));
    signal->address = CLGRecordNumber(record, "mach_exception", "subcode");
    return signal;
}

Execution* execution(SessionStore& store, const CLGCrashFile& file) {
    const core::Dictionary& record = file.crashData();
    Execution* execution = store.message(crashlog__session__event__application__execution__init);
    execution->signal = signal(store, record);

    std::vector<BinaryImage*> binaries;
    // Images come from sortedBinaryImageData(); with none, the execution has zero binaries.
    if (const core::Array* images = file.sortedBinaryImageData()) {
        for (const core::Value& image : *images) {
            BinaryImage* binary = store.message(crashlog__session__event__application__execution__binary_image__init);
            const core::Value* address = image.find("address");
            const core::Value* size = image.find("size");
            // A missing address or size is sent as 0 rather than the image being skipped.
            binary->base_address = address ? static_cast<uint64_t>(address->integerValue()) : 0;
            binary->size = size ? static_cast<uint64_t>(size->integerValue()) : 0;
            const core::Value* path = image.find("path");
            binary->name = store.text(path && path->asString() ? *path->asString() : "");
            const core::Value* uuid = image.find("uuid");
            // Build-ids go out in lower case whatever case the record used, so "AABBCCDDEEFF..."
            // becomes "aabbccddeeff...".
            std::string uuidText = uuid && uuid->asString() ? *uuid->asString() : "";
            std::transform(uuidText.begin(), uuidText.end(), uuidText.begin(),
                           [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
            binary->has_uuid = 1;
            binary->uuid = store.bytes(uuidText);
            binary->has_arch = 1;
            // Every image takes the record's single architecture; no per-image architecture is
            // read.
            binary->arch = static_cast<Crashlog__Architecture>(file.architecture());
            binaries.push_back(binary);
        }
    }
    execution->n_binaries = binaries.size();
    execution->binaries = store.array(binaries);

    std::vector<Thread*> threads;
    for (const CLGThread& source : file.threads()) {
        Thread* thread = store.message(crashlog__session__event__application__execution__thread__init);
        // An empty name is left null rather than sent as an empty text.
        if (!source.name().empty())
            thread->name = store.text(source.name());
        // Importance and frames come from the file's threads as symbolicate last rebuilt them,
        // names included.
        thread->importance = source.importance;
        thread->n_frames = source.frames.size();
        thread->frames = frames(store, source.frames);
        threads.push_back(thread);
    }
    execution->n_threads = threads.size();
    execution->threads = store.array(threads);

    // The exception message is attached even when there is no exception, and is then left empty.
    // It is filled only when the exception line has a name, and its frames only when the file
    // holds exception frames.
    Exception* exception = store.message(crashlog__session__event__application__execution__exception__init);
    if (const auto name = CLGRecordText(record, "exception", "name")) {
        exception->type = store.text(*name);
        // The reason is unescaped ("no%20room" becomes "no room"); a reason that does not unescape
        // is left null.
        exception->reason = store.text(unescaped(CLGRecordText(record, "exception", "reason")));
        if (const auto& exceptionFrames = file.exceptionFrames()) {
            exception->n_frames = exceptionFrames->size();
            exception->frames = frames(store, *exceptionFrames);
        }
    }
    execution->exception = exception;
    return execution;
}

void populateEvent(SessionStore& store, const CLGCrashFile& file, Event& event) {
    const core::Dictionary& record = file.crashData();
    // The event's timestamp is the session's end, which is the crash time.
    event.timestamp = CLGRecordNumber(record, "identity", "ended_at");
    event.type = store.text("crash");

    EventDevice* device = store.message(crashlog__session__event__device__init);
    device->has_battery_level = 1;
    // The battery level is held as text and parsed with strtof: "0.750000" gives 0.75, and a
    // missing level gives 0.
    device->battery_level = strtof(CLGRecordText(record, "host", "battery_level").value_or("0").c_str(), nullptr);
    device->has_battery_velocity = 1;
    // charging_state is narrowed to 32 signed bits, so a record figure of 2^64 - 1 arrives as -1.
    device->battery_velocity = static_cast<int32_t>(CLGRecordNumber(record, "host", "charging_state"));
    device->has_orientation = 1;
    device->orientation = number32(record, "host", "device_orientation");
    device->has_proximity_on = 1;
    device->proximity_on = CLGRecordBool(record, "host", "proximity_on");
    device->has_ram_used = 1;
    // Memory in use leaves out free memory: 3 + 2 + 1 GiB gives 6 GiB.
    device->ram_used = CLGRecordNumber(record, "process_stats", "active") +
                       CLGRecordNumber(record, "process_stats", "inactive") +
                       CLGRecordNumber(record, "process_stats", "wired");
    // Disk use is sent only when the storage line has a total, as total minus free: 500 - 100 GiB
    // gives 400 GiB.
    if (CLGRecordHas(record, "storage", "total")) {
        device->has_disk_used = 1;
        device->disk_used = CLGRecordNumber(record, "storage", "total") - CLGRecordNumber(record, "storage", "free");
    }
    event.device = device;

    EventOperatingSystem* os = store.message(crashlog__session__event__operating_system__init);
    std::vector<Process*> processes;
    const core::Value* external = record.find("external_process_info");
    // Only an array under "external_process_info" is read; any other shape, or no such key, gives
    // zero processes. An entry without a name or pid gets "" and 0.
    if (const core::Array* list = external ? external->asArray() : nullptr) {
        for (const core::Value& entry : *list) {
            Process* process = store.message(crashlog__session__application__process__init);
            const core::Value* name = entry.find("name");
            const core::Value* pid = entry.find("pid");
            process->name = store.text(name && name->asString() ? *name->asString() : "");
            process->pid = pid ? static_cast<uint32_t>(pid->integerValue()) : 0;
            processes.push_back(process);
        }
    }
    os->n_processes = processes.size();
    os->processes = store.array(processes);
    event.os = os;

    EventApplication* app = store.message(crashlog__session__event__application__init);
    app->has_background = 1;
    app->background = CLGRecordBool(record, "host", "is_backgrounded");
    app->has_ui_orientation = 1;
    app->ui_orientation = number32(record, "host", "ui_orientation");
    // customKeys() already leaves out values that do not unescape, so the count matches what is
    // sent.
    const CLGCustomKeys keys = file.customKeys();
    app->n_custom_attributes = keys.size();
    app->custom_attributes = customAttributes(store, keys);
    // The execution holds the signal, the images, the threads and the exception.
    app->execution = execution(store, file);
    event.app = app;

    // The log is attached only when the ring log can be read, has a split point and is valid
    // UTF-8.
    if (const auto content = ringLog(file)) {
        Log* log = store.message(crashlog__session__event__log__init);
        log->content = store.text(*content);
        event.log = log;
    }
}

} // namespace

bool CLGCrashFile::writeCLSFileToPath(const std::filesystem::path& path) const {
    // An invalid record returns before any store or file exists, so nothing is written.
    if (!isValid())
        return false;
    SessionStore store;
    // Every top-level message is made and linked before any is filled. Each populate call writes
    // only its own message and new ones below it, so their order does not matter.
    Session* session = store.message(crashlog__session__init);
    User* user = store.message(crashlog__session__user__init);
    Application* app = store.message(crashlog__session__application__init);
    OperatingSystem* os = store.message(crashlog__session__operating_system__init);
    Device* device = store.message(crashlog__session__device__init);
    Event* event = store.message(crashlog__session__event__init);
    session->user = user;
    session->app = app;
    session->os = os;
    session->device = device;
    session->n_events = 1;
    // The session carries exactly one event, the crash.
    session->events = store.array(std::vector<Event*>{event});

    populateSession(store, *this, *session);
    populateUser(store, *this, *user);
    populateApp(store, *this, *app);
    populateOS(store, *this, *os);
    populateDevice(store, *this, *device);
    populateEvent(store, *this, *event);

    // The store must outlive the pack, since every pointer in the session leads into it; it goes
    // only at the end of the function.
    const size_t size = crashlog__session__get_packed_size(session);
    std::string buffer(size, '\0');
    crashlog__session__pack(session, reinterpret_cast<uint8_t*>(buffer.data()));
    // Whole or not at all: a report file is taken for a whole conversion wherever it is found (a full
    // disk would otherwise leave a cut one behind, sent at the next start as if it were whole).
    if (const core::Status written = core::writeFileAtomically(path, buffer); !written) {
        // An atomic write that fails leaves nothing at the path, hence 0 of `size` bytes in the
        // message.
        CLGDebugLog("[Crashlog] Protobuf write failed.  Wrote %zd/%zd (%d)", static_cast<ssize_t>(0),
                    static_cast<ssize_t>(size), static_cast<int>(written.error().code));
        return false;
    }
    return true;
}

} // namespace zm

/*
 * Writes the crash record, line by line, through `CLGRecordWriter`. `CLGCrashRecordWrite` finds
 * this process's record space and runs `writeRecord` on the record stack when the space has one,
 * or on the current stack. `writeRecord` creates the crash marker, opens the record, and writes
 * the schema, exception and signal lines before it freezes the other threads; it then reads the
 * loaded images and writes the rest, closing the file before it lets the threads run again. A
 * child forked after capture started writes to a record named with its own pid and keeps the
 * session log in place.
 */
#include "crashlog/capture/CLGCrashRecord.h"

#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/CLGProcessStats.h"
#include "crashlog/capture/CLGRecordStack.h"
#include "crashlog/capture/CLGSafeLog.h"
#include "crashlog/capture/CLGThreadList.h"
#include "crashlog/record/CLGRecordNames.h"
#include "crashlog/record/CLGRecordWriter.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zm {
namespace {

// Both numbers go into the schema line; `kExpectedLines` is announced there as the number of lines
// the record holds.
constexpr uint64_t kSchemaVersion = 1;
constexpr uint64_t kExpectedLines = 21;

// `now` starts zeroed, so a failed clock read gives 0.
int64_t secondsSince1970() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

// A null value leaves the member out instead of writing an empty string.
void optionalMember(CLGRecordWriter& writer, const char* name, const char* value) {
    if (value)
        writer.stringMember(name, value);
}

// A record path with the extension: room for the session's path and a pid.
constexpr size_t kForkedRecordPathSize = 4096 + 16;

// The record of a child forked by the process: the parent's record name with "-PID" before its
// extension, in `path`. False when it would not fit.
bool forkedRecordPath(const char* recordPath, int32_t pid, char (&path)[kForkedRecordPathSize]) {
    // For "/d/abc.clgrecord" and pid 42: the stem ends at the last ".", so the result is
    // "/d/abc-42.clgrecord"; a path without a dot gets "-42" at its end.
    const size_t length = strlen(recordPath);
    const char* dot = strrchr(recordPath, '.');
    const size_t stem = dot ? static_cast<size_t>(dot - recordPath) : length;
    char digits[12];
    size_t count = 0;
    // Digits come out lowest first and are copied back reversed; the `count == 0` test makes a pid
    // of 0 give "0". A 32-bit value has at most 10 digits, within the 12 slots.
    for (auto value = static_cast<uint32_t>(pid); count == 0 || value != 0; value /= 10)
        digits[count++] = static_cast<char>('0' + value % 10);
    // The two extra bytes are the "-" and the terminating null.
    if (length + count + 2 > sizeof path)
        return false;
    memcpy(path, recordPath, stem);
    size_t at = stem;
    path[at++] = '-';
    while (count > 0)
        path[at++] = digits[--count];
    // Copies the extension together with the null that ends `recordPath`.
    memcpy(path + at, recordPath + stem, length - stem + 1);
    return true;
}

} // namespace

void CLGWriteSchema(CLGRecordWriter& writer) {
    writer.beginLine("schema");
    writer.beginObject();
    writer.numberMember("version", kSchemaVersion);
    writer.numberMember("expected_lines", kExpectedLines);
    writer.endObject();
    writer.endLine();
}

void CLGWriteMachException(CLGRecordWriter& writer, const CLGMachExceptionInformation* mach) {
    writer.beginLine("mach_exception");
    writer.beginObject();
    if (mach) {
        // Going through `int64_t` sign-extends a negative value before it is written as an
        // unsigned number.
        writer.numberMember("exception", static_cast<uint64_t>(int64_t{mach->exception}));
        if (mach->codeCount > 0)
            writer.numberMember("code", static_cast<uint64_t>(mach->codes[0]));
        if (mach->codeCount > 1)
            writer.numberMember("subcode", static_cast<uint64_t>(mach->codes[1]));
        writer.stringMember("name", CLGMachExceptionName(mach->exception));
        writer.stringMember("code_name", CLGMachExceptionCodeName(mach->exception, mach->codes, mach->codeCount));
        const CLGCaptureStaticPart* part = CLGCaptureContextShared().staticPart;
        // The number of handlers saved from before capture was installed; 0 when there is no
        // static part.
        writer.numberMember("original_ports", part ? part->machHandler.previous.count : 0);
    }
    writer.endObject();
    writer.endLine();
}

void CLGWriteSignal(CLGRecordWriter& writer, const siginfo_t* information, const CLGSavedSignalState& saved,
                    int errnoValue) {
    writer.beginLine("signal");
    writer.beginObject();
    if (information) {
        writer.numberMember("number", static_cast<uint64_t>(int64_t{information->si_signo}));
        writer.numberMember("code", static_cast<uint64_t>(int64_t{information->si_code}));
        // Only a fault knows an address; for a signal sent by kill, raise or abort (a code of 0 or
        // below) the field holds the sender's pid.
        if (information->si_code > 0)
            writer.numberMember("address", reinterpret_cast<uint64_t>(information->si_addr));
        writer.stringMember("name", CLGSignalName(information->si_signo));
        writer.stringMember("code_name", CLGSignalCodeName(information->si_signo, information->si_code));
    }
    // True when any saved signal action has a non-null handler.
    bool preexisting = false;
    for (const auto& action : saved.actions)
        preexisting = preexisting || action.sa_handler != nullptr;
    writer.booleanMember("preexisting_handlers", preexisting);
    writer.numberMember("errno", static_cast<uint64_t>(int64_t{errnoValue}));
    writer.endObject();
    writer.endLine();
}

void CLGWriteIdentity(CLGRecordWriter& writer, const CLGCaptureStaticPart& part) {
    writer.beginLine("identity");
    writer.beginObject();
    writer.stringMember("generator", part.generator);
    writer.stringMember("api_key", part.apiKey);
    writer.stringMember("identifier", part.sessionIdentifier);
    writer.numberMember("started_at", static_cast<uint64_t>(part.startedAt));
    // Taken while the record is written, so it stands for the moment of the crash.
    writer.numberMember("ended_at", static_cast<uint64_t>(secondsSince1970()));
    optionalMember(writer, "device_id", part.host.deviceIdentifier);
    optionalMember(writer, "vendor_id", part.host.vendorIdentifier);
    optionalMember(writer, "advertising_id", part.host.advertisingIdentifier);
    optionalMember(writer, "install_id", part.host.installIdentifier);
    optionalMember(writer, "en0_mac_address", part.host.macAddress);
    writer.endObject();
    writer.endLine();
}

void CLGWriteBuild(CLGRecordWriter& writer, const CLGCaptureStaticPart& part) {
    writer.beginLine("build");
    writer.beginObject();
    writer.stringMember("config", part.config);
    writer.stringMember("compiler", part.compiler);
    writer.booleanMember("debug", part.debug);
    writer.booleanMember("arc", part.arc);
    writer.numberMember("os_max", static_cast<uint64_t>(int64_t{part.osMax}));
    writer.numberMember("os_min", static_cast<uint64_t>(int64_t{part.osMin}));
    writer.endObject();
    writer.endLine();
}

namespace {

// Bundles the arguments because the record-stack runner passes `writeRecord` a single pointer.
struct RecordRequest {
    CLGRecordSpace& space;
    const CLGMachExceptionInformation* mach;
    int errnoValue;
    const siginfo_t* information;
    const ucontext_t* userContext;
};

// Writes the record `argument` (a RecordRequest) asks for.
void writeRecord(void* argument) {
    const auto& [space, mach, errnoValue, information, userContext] =
        *static_cast<const RecordRequest*>(argument);
    const CLGCaptureContext& context = CLGCaptureContextShared();
    const CLGCaptureStaticPart* part = context.staticPart;
    CLGCaptureMutablePart* mutablePart = context.mutablePart;
    // A child forked by the process has a record of its own, under its own pid, and leaves the session
    // log to its parent.
    const auto pid = static_cast<int32_t>(getpid());
    // A pid other than the one that started capture means this is a forked child.
    const bool forked = pid != part->capturePid;
    char childRecordPath[kForkedRecordPathSize];
    const char* recordPath = part->recordPath;
    // When the child's path would not fit, no record file is opened and the writer is given -1.
    if (forked && recordPath)
        recordPath = forkedRecordPath(recordPath, pid, childRecordPath) ? childRecordPath : nullptr;
    // A copy, so the child's own pid and parent can be written without touching the static part.
    CLGProcessInfo process = part->process;
    if (forked) {
        process.parentPid = static_cast<int32_t>(getppid());
        // The child's parent is the process it was forked from, which carries the same name.
        process.parentName = process.name;
        process.pid = pid;
    }

    // The marker is created, or emptied, before any of the record is written.
    if (part->crashMarkerPath) {
        const int marker = open(part->crashMarkerPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (marker >= 0)
            close(marker);
    }
    const int fd = recordPath ? open(recordPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    CLGRecordWriter writer(fd);
    CLGWriteSchema(writer);
    CLGWriteMachException(writer, mach);
    CLGWriteSignal(writer, information, part->savedSignals, errnoValue);

    CLGThreadList& threads = *space.threads;
    // The crashed thread is the Mach exception's thread when one is given, else the thread running
    // this handler.
    const int32_t crashed = mach ? static_cast<int32_t>(mach->thread) : static_cast<int32_t>(syscall(SYS_gettid));
    CLGThreadListCreate(threads, crashed, userContext, part->registerDump, space.images);
    // Only the schema, exception and signal lines come before the other threads are frozen.
    CLGThreadListSuspend(threads);
    // Read once the threads stand still: a library being closed meanwhile leaves the dynamic linker's
    // list whole, and a thread running in a library is frozen there with that library listed.
    CLGCrashImagesRead(*space.images);

    CLGWriteIdentity(writer, *part);
    CLGWriteBuild(writer, *part);
    CLGWriteProcessInfo(writer, process);
    CLGWriteExternalProcesses(writer, mutablePart->processes.load());
    CLGWriteHost(writer, part->host, mutablePart->deviceState);
    CLGWriteExecutable(writer, part->executable, mutablePart->devPlatform.load(),
                       mutablePart->devPlatformVersion.load());
    CLGWriteBinaryImages(writer, *space.images);
    CLGWriteException(writer, mutablePart->exception);
    CLGWriteThreads(threads, writer);
    CLGWriteThreadState(threads, writer);
    CLGWriteProcessStats(writer);
    CLGWriteThreadNames(threads, writer);
    CLGWriteQueueNames(threads, writer);
    CLGWriteRuntime(threads, writer);
    CLGWriteStorage(writer, part->host);
    // The parent moves the session log into its record; a forked child leaves it for the parent.
    CLGWriteUserLogAndKeys(writer, mutablePart->log, forked ? CLGSessionLogMove::Keep : CLGSessionLogMove::Move);

    // The file is closed before the threads are resumed.
    if (fd >= 0)
        close(fd);
    CLGThreadListResume(threads);
}

} // namespace

int CLGCrashRecordWrite(const CLGMachExceptionInformation* mach, int errnoValue, const siginfo_t* information,
                        const ucontext_t* userContext) {
    // Without a record space nothing is written, yet the same 1 is returned.
    CLGRecordSpace* space = CLGRecordSpaceOfThisProcess();
    if (!space)
        return 1;
    RecordRequest request{*space, mach, errnoValue, information, userContext};
    if (space->stack)
        CLGRunOnRecordStack(space->stack, writeRecord, &request);
    else
        writeRecord(&request);
    // Every path answers 1.
    return 1;
}

} // namespace zm

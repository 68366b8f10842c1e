#pragma once

#include "crashlog/capture/CLGBinaryImage.h"
#include "crashlog/capture/CLGCrashImages.h"
#include "crashlog/capture/CLGExceptionInfo.h"
#include "crashlog/capture/CLGExecutableInfo.h"
#include "crashlog/capture/CLGHostInfo.h"
#include "crashlog/capture/CLGLogInfo.h"
#include "crashlog/capture/CLGMachExceptionServer.h"
#include "crashlog/capture/CLGProcessInfo.h"
#include "crashlog/capture/CLGSignalHandler.h"
#include "crashlog/capture/CLGThreadList.h"
#include "platform/core/Value.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace core {
class DispatchQueue;
}

namespace zm {

struct CLGAllocator;
struct CLGCaptureConfiguration;

// The part of the capture context that start-up writes once; read-only afterwards when the arena's
// protection succeeds. Every string lies in the arena's protected region.
struct CLGCaptureStaticPart {
    const char* recordPath = nullptr;
    const char* crashMarkerPath = nullptr;
    const char* apiKey = nullptr;
    const char* generator = nullptr;
    const char* sessionIdentifier = nullptr;
    // Seconds since 1970 when start-up began.
    int64_t startedAt = 0;
    // The process capture was installed in: a crash in another is a forked child's.
    int32_t capturePid = 0;
    CLGHostInfo host;
    CLGProcessInfo process;
    CLGExecutableInfo executable;
    CLGMachExceptionHandler machHandler;
    // The crash signals' earlier handlers and the alternate stack that was in force before ours.
    CLGSavedSignalState savedSignals;
    // Our alternate signal stack (kCLGAlternateStackSize bytes of the writable region).
    void* alternateStack = nullptr;
    int32_t osMin = 0;
    int32_t osMax = 0;
    const char* config = nullptr;
    bool arc = false;
    const char* compiler = nullptr;
    bool debug = false;
    // Whether the "thread_state" line carries the crashed thread's registers.
    bool registerDump = true;
    bool conversionTracking = false;
    // Whether this start had to make the install identifier.
    bool installIdentifierCreated = false;
};

// What writing a crash record takes, all in the capture context's writable region: the stack it is
// written on (kCLGRecordStackSize bytes, a guard page below), the threads with their freeze, the
// images, and the mark of the thread writing it. A process has two: its own, and one for the children
// it makes. A child made by vfork shares this memory with its parent until it ends, so that a child
// crashing while the parent writes its record, or the other way round, writes its own record in its
// own space and never over the other's; a child made by fork has its own copy of both.
struct CLGRecordSpace {
    void* stack = nullptr;
    CLGThreadList* threads = nullptr;
    CLGCrashImages* images = nullptr;
    // The thread writing this space's record (0 before any crash), and whether it is done (a futex
    // word): a second thread that faults meanwhile waits for it.
    std::atomic<int32_t> recordingThread = 0;
    std::atomic<uint32_t> recordComplete = 0;
};

// The part that changes after start-up: on the context queue, or by swapping whole string pointers.
struct CLGCaptureMutablePart {
    // Changes made after start-up run on it ("com.crashlog.context-queue").
    std::shared_ptr<core::DispatchQueue> queue;
    // Bit 0: start-up has finished.
    std::atomic<uint8_t> ready = 0;
    // Raised once by the exception server after it has written a record.
    std::atomic<uint8_t> crashCounter = 0;
    CLGExceptionInfo exception;
    // The loaded images, in ascending address order.
    std::atomic<CLGBinaryImage*> images = nullptr;
    CLGLogInfo log;
    // The running processes, once a refresh listed them.
    std::atomic<CLGProcessList*> processes = nullptr;
    CLGDeviceState deviceState;
    // The store item id of conversion tracking; 0 until looked up.
    uint64_t conversionStoreItemId = 0;
    // Development platform name and version set through the facade (percent-escaped); null until set.
    std::atomic<char*> devPlatform = nullptr;
    std::atomic<char*> devPlatformVersion = nullptr;
    // Follows the images the dynamic linker loads; made at start-up, never freed.
    CLGBinaryImageTracker* imageTracker = nullptr;
    // Kept only while conversion tracking is on; run hourly.
    std::function<void()> settingsReloadAction;
    // Where this process's crash record is written, and where its children's are.
    CLGRecordSpace processRecord;
    CLGRecordSpace childRecord;
};

// The one block of state crash-time code reads: the pair of parts, both in the guarded arena. A
// process has one; it is never freed.
struct CLGCaptureContext {
    CLGCaptureStaticPart* staticPart = nullptr;
    CLGCaptureMutablePart* mutablePart = nullptr;
    CLGAllocator* allocator = nullptr;
};

// The context of the process (its parts are null until the capture start-up made them).
CLGCaptureContext& CLGCaptureContextShared();

// 1 once the capture start-up has finished, else 0 (also before the context exists).
int CLGCaptureContextIsReady();

// The space the calling process writes its crash record in: the process's own, or, in a child it
// made, the children's. Null before the context exists. Safe at crash time.
CLGRecordSpace* CLGRecordSpaceOfThisProcess();

// Makes crash capture catch crashes from now on: the arena with the context's parts, `configuration`
// copied in (the record's and the marker's paths among it, so that a crash from here on is recorded
// without waiting for anything), the facts of the process, of the executable and of the machine (its
// host facts), the stack unwinder, the freeze handler, and the signal handlers with our alternate
// stack on the calling thread. Quick (a mapping, a few system calls, a few small files of /proc read
// and one walk of the calling thread's stack: nothing waits), so that the start call can do it before
// it returns. Once per process; later calls do nothing.
void CLGCaptureContextInstall(const CLGCaptureConfiguration& configuration);

// Fills the context of the process and marks it ready: installs capture from `configuration` when
// CLGCaptureContextInstall has not, then starts the exception server, the images' facts, the
// exception hook and the session log. Once per process; the gatherers run in
// parallel, and when they are late the context is marked ready without protecting its static part.
void CLGCaptureContextInitialize(const CLGCaptureConfiguration& configuration);

// Stores one custom key (a member of the record's "custom_attributes") on the context queue; nothing before
// the context is ready.
void CLGCaptureContextSetCustomValue(const char* value, const char* key);

// Services for the facade and the report controller.

// The service endpoint a developer configured: the Info.plist's "CrashlogAPIEndpoint", else the
// environment variable of that name, else nothing.
using CLGEnvironment = std::function<const char*(const char* name)>;
std::optional<std::string> CLGAPIEndpointOverride(const core::Dictionary& infoPlist, const CLGEnvironment& environment);

// Whether the Info.plist holds `key` with a true value.
bool CLGInfoPlistBool(const core::Dictionary& infoPlist, std::string_view key);

// The store item id of conversion tracking as the application's files give it: the number "itemId" of
// the store's metadata file at `metadataPath` when that file exists, else the Info.plist's number
// "CrashlogConversionId"; 0 when the one looked at holds no number.
uint64_t CLGReadConversionStoreItemId(const core::Dictionary& infoPlist, const std::filesystem::path& metadataPath);
// The store item id kept in the context; while it is 0, read anew (the metadata file lies beside the
// application bundle, "iTunesMetadata.plist") and kept. 0 before the context is ready.
uint64_t CLGConversionStoreItemId();

} // namespace zm

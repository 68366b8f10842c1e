#include "crashlog/capture/CLGAllocator.h"
#include "crashlog/capture/CLGCaptureConfiguration.h"
#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/CLGMemory.h"
#include "crashlog/capture/CLGRecordStack.h"
#include "crashlog/capture/CLGThreadUnwind.h"
#include "crashlog/log/CLGLog.h"
#include "platform/core/DispatchGroup.h"
#include "platform/core/DispatchQueue.h"

#include <ctime>
#include <iterator>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace zm {
namespace {

constexpr const char* kGenerator = "Crashlog iOS SDK/2.1.3";

uint64_t pageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<uint64_t>(page) : 4096;
}

// A record stack of the writable region with a guard page of its own below it, which nothing may
// touch: a stack run off its end faults there instead of writing over what lies below. (Memory the
// arena could only take from the heap gets no guard: the page is not the stack's alone.)
void* guardedStack(CLGAllocator* arena, uint64_t page) {
    const auto start = reinterpret_cast<uintptr_t>(
        CLGAllocatorAllocate(arena, kCLGRecordStackSize + 2 * page, CLGAllocatorRegionKind::Writable));
    const uintptr_t guard = (start + page - 1) & ~(page - 1);
    const CLGAllocatorRegion* region = arena ? &arena->writable : nullptr;
    if (region && start >= region->start && start - region->start < region->size)
        mprotect(reinterpret_cast<void*>(guard), page, PROT_NONE);
    return reinterpret_cast<void*>(guard + page);
}

// The stack and the tables of a record space, all trivially constructible, so that their (zeroed)
// pages are not touched until a crash needs them.
void prepareRecordSpace(CLGRecordSpace& space, void* stack, CLGAllocator* arena) {
    space.stack = stack;
    space.threads = new (CLGAllocatorAllocate(arena, sizeof(CLGThreadList), CLGAllocatorRegionKind::Writable))
        CLGThreadList;
    space.images = new (CLGAllocatorAllocate(arena, sizeof(CLGCrashImages), CLGAllocatorRegionKind::Writable))
        CLGCrashImages;
}

void copyConfiguration(CLGCaptureStaticPart& part, CLGCaptureMutablePart& mutablePart,
                       const CLGCaptureConfiguration& configuration, CLGAllocator* arena) {
    part.recordPath = CLGArenaCopyString(arena, configuration.recordPath);
    part.crashMarkerPath = CLGArenaCopyString(arena, configuration.crashMarkerPath);
    part.apiKey = CLGArenaCopyString(arena, configuration.apiKey);
    part.generator = kGenerator;
    part.sessionIdentifier = CLGArenaCopyString(arena, configuration.sessionIdentifier);
    part.startedAt = static_cast<int64_t>(time(nullptr));
    part.capturePid = static_cast<int32_t>(getpid());
    const CLGBuildEnvironment& build = configuration.buildEnvironment;
    part.osMin = build.osMin;
    part.osMax = build.osMax;
    part.config = CLGArenaCopyString(arena, build.config);
    part.arc = build.arc;
    part.compiler = CLGArenaCopyString(arena, build.compiler);
    part.debug = build.debug;
    part.registerDump = true;
    part.conversionTracking = CLGInfoPlistBool(configuration.infoPlist, "CrashlogConversionTracking");
    part.installIdentifierCreated = configuration.installIdentifierCreated;
    part.host.identifierFlags = static_cast<uint8_t>(configuration.identifierFlags);
    if (part.conversionTracking)
        mutablePart.settingsReloadAction = configuration.settingsReloadAction;
    mutablePart.log.runningLogPath = CLGArenaCopyString(arena, configuration.runningLogPath);
    mutablePart.log.crashLogPath = CLGArenaCopyString(arena, configuration.crashLogPath);
}

} // namespace

void CLGCaptureContextInstall(const CLGCaptureConfiguration& configuration) {
    CLGCaptureContext& context = CLGCaptureContextShared();
    if (context.mutablePart)
        return;
    const uint64_t page = pageSize();
    // Each record space: its stack (the second with room for a guard page of its own) and its tables.
    const uint64_t spaceSize = kCLGRecordStackSize + sizeof(CLGThreadList) + sizeof(CLGCrashImages);
    const uint64_t writableSize = 2 * spaceSize + 2 * page + kCLGMachServerStackSize +
                                  kCLGAlternateStackSize + sizeof(CLGCaptureMutablePart);
    const uint64_t protectedSize = 2 * page + sizeof(CLGCaptureStaticPart);
    CLGAllocator* arena = CLGAllocatorCreate(writableSize, protectedSize);
    context.allocator = arena;

    auto* part = new (CLGAllocatorAllocate(arena, sizeof(CLGCaptureStaticPart), CLGAllocatorRegionKind::Protected))
        CLGCaptureStaticPart;
    // First, so that the guard page below the writable region lies below the process's record stack.
    void* processStack = CLGAllocatorAllocate(arena, kCLGRecordStackSize, CLGAllocatorRegionKind::Writable);
    void* childStack = guardedStack(arena, page);
    part->machHandler.stack = CLGAllocatorAllocate(arena, kCLGMachServerStackSize, CLGAllocatorRegionKind::Writable);
    part->alternateStack = CLGAllocatorAllocate(arena, kCLGAlternateStackSize, CLGAllocatorRegionKind::Writable);
    auto* mutablePart = new (CLGAllocatorAllocate(arena, sizeof(CLGCaptureMutablePart),
                                                  CLGAllocatorRegionKind::Writable)) CLGCaptureMutablePart;
    prepareRecordSpace(mutablePart->processRecord, processStack, arena);
    prepareRecordSpace(mutablePart->childRecord, childStack, arena);
    copyConfiguration(*part, *mutablePart, configuration, arena);
    // Had in a moment, and named by every record from here on, the first moments' included.
    CLGProcessInfoGather(part->process, CLGDebuggerAttached() == 1, arena);
    CLGHostInfoGather(part->host, configuration.hostFacts ? configuration.hostFacts() : CLGHostFacts{},
                      arena);
    CLGExecutableInfoGather(part->executable, configuration.infoPlist, arena);
    context.staticPart = part;
    context.mutablePart = mutablePart;

    // The unwinder sets up state of its own at first use: not at crash time.
    CLGThreadUnwindPrepare();
    CLGFreeze* const freezes[] = {&mutablePart->processRecord.threads->freeze,
                                  &mutablePart->childRecord.threads->freeze};
    CLGThreadFreezeInstall(freezes, std::size(freezes));
    CLGSignalHandlersInstall(part->savedSignals, part->alternateStack);
}

void CLGCaptureContextInitialize(const CLGCaptureConfiguration& configuration) {
    CLGCaptureContextInstall(configuration);
    CLGCaptureContext& context = CLGCaptureContextShared();
    CLGCaptureStaticPart* part = context.staticPart;
    CLGCaptureMutablePart* mutablePart = context.mutablePart;
    CLGAllocator* arena = context.allocator;

    // The gatherers may finish after start-up has given up waiting for them.
    const auto shared = std::make_shared<const CLGCaptureConfiguration>(configuration);
    core::DispatchGroup group;
    const auto global = core::DispatchQueue::global();

    mutablePart->queue = core::DispatchQueue::serial("com.crashlog.context-queue");
    mutablePart->imageTracker = new CLGBinaryImageTracker(mutablePart->images, mutablePart->queue);

    group.async(global, [part, shared] {
        ExceptionPorts& ports = shared->exceptionPorts ? *shared->exceptionPorts : ExceptionPorts::system();
        CLGMachExceptionHandlerInstall(part->machHandler, shared->machMaskToLeave,
                                       CLGOSVersionCode(shared->systemVersion), ports);
    });
    group.async(global, [mutablePart] {
        mutablePart->imageTracker->start();
        // The images loaded now are in the list once start-up is done.
        mutablePart->queue->sync([] {});
    });
    group.async(global, [mutablePart] { CLGExceptionHookInstall(mutablePart->exception); });
    group.async(global, [mutablePart] { CLGLogSetUp(mutablePart->log); });

    if (!group.waitFor(configuration.gathererTimeout))
        CLGDebugLog("[Crashlog] [Context] Delayed initialization - disabling memory protection");
    else if (!CLGAllocatorProtect(arena))
        CLGDebugLog("[Crashlog] [Context] Memory protection failed");

    mutablePart->ready.fetch_add(1);
}

void CLGCaptureContextSetCustomValue(const char* value, const char* key) {
    if (!CLGCaptureContextIsReady())
        return;
    CLGCaptureMutablePart* part = CLGCaptureContextShared().mutablePart;
    part->queue->sync([&] { CLGCustomKeyStore(part->log, value, key); });
}

} // namespace zm

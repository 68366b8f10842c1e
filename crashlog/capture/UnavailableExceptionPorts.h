#pragma once

#include "crashlog/capture/ExceptionPorts.h"

namespace zm {

// Exception ports where the system has none (Linux delivers hardware exceptions as signals only):
// unavailable, and every call fails. ExceptionPorts::system() is one; a test that only needs them to be
// slow to say so derives from it.
class UnavailableExceptionPorts : public ExceptionPorts {
public:
    bool available() const override { return false; }
    KernelResult allocateReceiveRight(ExceptionPort*) override { return kKernelFailure; }
    KernelResult insertSendRight(ExceptionPort) override { return kKernelFailure; }
    KernelResult swapTaskPorts(uint32_t, ExceptionPort, int32_t, int32_t, ExceptionRegistrations*) override {
        return kKernelFailure;
    }
    KernelResult setTaskPorts(uint32_t, ExceptionPort, int32_t, int32_t) override { return kKernelFailure; }
    KernelResult receive(ExceptionPort, ExceptionRequest*) override { return kKernelFailure; }
    KernelResult send(const ExceptionReply&) override { return kKernelFailure; }
    KernelResult raise(ExceptionPort, ExceptionPort, ExceptionPort, int32_t, const int64_t*, uint32_t) override {
        return kKernelFailure;
    }
    KernelResult raiseState(ExceptionPort, int32_t, const int64_t*, uint32_t, const ThreadState&,
                            ThreadState*) override {
        return kKernelFailure;
    }
    KernelResult raiseStateIdentity(ExceptionPort, ExceptionPort, ExceptionPort, int32_t, const int64_t*, uint32_t,
                                    const ThreadState&, ThreadState*) override {
        return kKernelFailure;
    }
    KernelResult getThreadState(ExceptionPort, int32_t, ThreadState*) override { return kKernelFailure; }
    KernelResult setThreadState(ExceptionPort, const ThreadState&) override { return kKernelFailure; }
};

} // namespace zm

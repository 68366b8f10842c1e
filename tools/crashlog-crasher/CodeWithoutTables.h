#pragma once

// Code the crash cases run that has no unwind tables: hand-written assembly (as a library's SIMD code
// is), C built without tables or frame pointers, and code copied into an anonymous executable page (as
// a JIT makes). The functions have external names, so that a record's frames can be matched to them.

extern "C" {

// Write to address 0. Assembly leaves that keep nothing on the stack.
void crasherAssemblyFault();
// Calls crasherAssemblyFault: an assembly function without a frame of its own that calls another.
void crasherAssemblyCaller();
// Spins until `*stop` is non-zero. An assembly leaf.
void crasherAssemblySpin(const volatile int* stop);
// Assembly that keeps words on the stack before it faults, and its callers (which have unwind tables):
// a leaf that saves two registers first, called by code that keeps data, not a frame pointer, in rbp;
// a function that saves three registers and calls crasherAssemblyFault, called through a pointer by
// code without a frame pointer; a leaf that makes room for spills it has not written yet, whose top
// word is a return address crasherRoomPrepare's call left there before.
void crasherPushingFault();
void crasherDataInFramePointerCaller();
void crasherKeepingWords();
void crasherPointerCallerWithoutFramePointer();
void crasherRoomFault();
void crasherRoomPrepare();
void crasherRoomCaller();

// The same built from C without unwind tables and without frame pointers (CodeWithoutTablesC.c).
int crasherUntabledFault(volatile int* target);
int crasherUntabledCaller(volatile int* target);
void crasherUntabledSpin(const volatile int* stop);
int crasherUntabledSpinCaller(const volatile int* stop);
}

namespace zm::crasher {

// crasherAssemblyFault and crasherAssemblySpin copied into an anonymous executable page of their own
// (made once, never freed).
void (*copiedFault())();
void (*copiedSpin())(const volatile int*);

} // namespace zm::crasher

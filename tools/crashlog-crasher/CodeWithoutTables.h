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
// Return addresses left over: crasherStaleSpray leaves the eight words below its caller's stack pointer
// holding return addresses into it, after direct calls to crasherStaleBelow, which lies just below
// crasherStaleLeaf, a leaf that keeps nothing on its stack and faults. crasherStaleWordCaller calls
// crasherStaleSpray, then crasherStaleRoomCaller, which makes room it never writes over those words
// and calls crasherStaleLeaf through a pointer.
void crasherStaleBelow();
void crasherStaleLeaf();
void crasherStaleSpray();
void crasherStaleRoomCaller();
void crasherStaleWordCaller();
// Leaves that align their stack to 32 bytes, keep the stack pointer they came with, save 4, 6 or 12
// registers and keep data in rbp before they fault, each called directly by its caller after
// crasherStaleSpray (so that the words the alignment skips hold return addresses left over).
void crasherAlignedFault4();
void crasherAlignedFault6();
void crasherAlignedFault12();
void crasherAlignedCaller4();
void crasherAlignedCaller6();
void crasherAlignedCaller12();
// A call into data that cannot be run, holding the bytes of a way out (add $8, %rsp; ret) with a return
// address left over above its own: crasherDataWordCaller calls crasherStaleSpray, then
// crasherDataRoomCaller, which makes room it never writes over the words the spray left and calls
// crasherDataReturn through a pointer.
void crasherDataRoomCaller();
void crasherDataWordCaller();
// A leaf that faults before a switch on `index` (0 to 3) through a table of 4-byte offsets from the
// table, as position-independent code has it.
int crasherOffsetSwitchFault(int index);
// Leaves that fault before 65 or 200 forward conditional branches on `value`, then return.
void crasherBranchesFault65(int value);
void crasherBranchesFault200(int value);
// Recurses `depth` calls deep through code whose way out cannot be followed, each frame keeping a
// frame record, and calls `bottom` at the bottom.
void crasherUnfollowableRecurse(int depth, void (*bottom)());
// Calls `bottom` from one of twenty call sites (`site`, 0 to 19) with that same way out.
void crasherUnfollowableSites(int site, void (*bottom)());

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

/* Built without unwind tables and without frame pointers, optimised (see CMakeLists.txt): the
   functions keep no frame record, and nothing but the debugger's own tables says where their callers'
   return addresses lie. */

__attribute__((noipa)) int crasherUntabledFault(volatile int* target) {
    *target = 1;
    return *target;
}

/* The addition after the call keeps it a call (not a jump that would leave no frame). */
__attribute__((noipa)) int crasherUntabledCaller(volatile int* target) {
    return crasherUntabledFault(target) + 1;
}

__attribute__((noipa)) void crasherUntabledSpin(const volatile int* stop) {
    while (!*stop) {
    }
}

__attribute__((noipa)) int crasherUntabledSpinCaller(const volatile int* stop) {
    crasherUntabledSpin(stop);
    return *stop + 1;
}

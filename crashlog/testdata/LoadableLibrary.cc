// A small shared library that the crash reporter's tests load at run time: it must show up among the
// process's images with its build-id, and frames inside its functions must find their names, those
// only its full symbol table holds (a function of its own, a lambda) among them, with their lines.

namespace {

extern "C" const int crashlogTestLibraryOwnFunctionLine = __LINE__ + 1;
__attribute__((noinline)) int ownFunction(int value) { return value * 3 + 1; }

} // namespace

extern "C" __attribute__((noinline)) int crashlogTestLibraryFunction(int value) {
    int sum = 0;
    for (int i = 0; i < value; ++i)
        sum += i * value;
    return sum + ownFunction(value);
}

extern "C" void* crashlogTestLibraryOwnFunction() {
    return reinterpret_cast<void*>(&ownFunction);
}

extern "C" void* crashlogTestLibraryLambda() {
    return reinterpret_cast<void*>(+[](int value) { return value - 1; });
}

#pragma once

namespace zm {

// Binds now every function that the loaded image holding `function` calls through its procedure linkage
// table and that the dynamic linker has left to bind at the first call, each to what the linker would
// bind it to (the same lookup, through dlvsym); an image linked for immediate binding is left as it is.
// Linking the program for immediate binding (-z now) binds the program's own calls only: each library
// binds its own, lazily unless it was linked so too. A crash handler that runs code of the image then
// never enters the dynamic linker, whose binding takes locks a frozen thread may hold and more stack
// than a crash may leave. Start-up only.
void CLGBindImageNow(const void* function);

} // namespace zm

#pragma once

namespace zm::crasher {

// The game's own JPEG reader decodes a picture into the pixels of a bitmap that cannot be written: the
// reader's libjpeg faults in its hand-written SIMD code (which has no unwind tables) as it writes the
// first row, the picture scaled to a half (in eighths, by libjpeg) into blue, green, red and alpha, as
// the game reads its pictures.
void decodeJpegIntoReadOnlyPixels();

// Decodes a picture with the game's own JPEG reader again and again, the same way, for ever: a thread
// that runs this stands in libjpeg's SIMD code much of the time.
[[noreturn]] void decodeJpegForEver();

} // namespace zm::crasher

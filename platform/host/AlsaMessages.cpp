#include "platform/host/AlsaMessages.h"

#include "platform/core/LazyLibrary.h"

namespace host {

namespace {

// ALSA's handler of its error lines: the source place, the error number and a format with its values.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);

struct AlsaLibrary {
    int (*setErrorHandler)(AlsaErrorHandler handler) = nullptr;
};

void dropLine(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void silenceAlsaMessages() {
    // The library SDL opens when it tries ALSA is this one, already open: the handler holds for it.
    [[maybe_unused]] static const bool silenced = [] {
        const auto alsa = core::loadLibrary<AlsaLibrary>("libasound.so.2", [](core::LibrarySymbols& symbols, AlsaLibrary& table) {
            symbols.find("snd_lib_error_set_handler", table.setErrorHandler);
        });
        return alsa.get() && alsa.get()->setErrorHandler(dropLine) == 0;
    }();
}

} // namespace host

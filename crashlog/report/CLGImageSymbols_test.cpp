#include "crashlog/report/CLGImageSymbols.h"

#include "crashlog/capture/CLGBinaryImage.h"
#include "crashlog/capture/CLGMemory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

namespace zm {
namespace {

struct LoadedImage {
    std::string path;
    uint64_t address = 0;
    std::string uuid;
};

// The loaded image that holds `code`, as a crash record lists it.
LoadedImage imageHolding(const void* code) {
    Dl_info info{};
    if (!dladdr(code, &info))
        return {};
    LoadedImage image{info.dli_fname, 0, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* loaded, size_t, void* data) {
            auto& image = *static_cast<LoadedImage*>(data);
            if (!loaded->dlpi_name || image.path != loaded->dlpi_name)
                return 0;
            const CLGImageFacts facts = CLGImageFactsFromProgramHeaders(loaded->dlpi_addr, loaded->dlpi_phdr, loaded->dlpi_phnum);
            char uuid[kCLGUUIDStringSize] = "";
            if (facts.uuid)
                CLGUUIDString(facts.uuid, uuid);
            image.address = facts.address;
            image.uuid = uuid;
            return 1;
        },
        &image);
    return image;
}

// The C library's own abort: under the thread sanitizer `&abort` is the sanitizer's interceptor.
const void* cLibraryAbort() {
    void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    const void* abortFunction = library ? dlsym(library, "abort") : nullptr;
    if (library)
        dlclose(library);
    return abortFunction;
}

// The C library keeps only its dynamic symbols; its full symbol table and its lines are in the debug
// file Debian installs under its build-id, with compressed sections.
TEST(CLGImageSymbols, TheCLibraryIsNamedWithItsLinesFromItsSeparateDebugFile) {
    const void* const abortFunction = cLibraryAbort();
    ASSERT_TRUE(abortFunction);
    const LoadedImage libc = imageHolding(abortFunction);
    ASSERT_EQ(libc.uuid.size(), 32u) << libc.path;
    std::unique_ptr<CLGImageSymbols> symbols = CLGImageSymbols::open(libc.path, libc.uuid);
    ASSERT_TRUE(symbols);
    const std::optional<CLGSymbolInfo> found = symbols->symbolAt(reinterpret_cast<uint64_t>(abortFunction) - libc.address + 4);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->symbol, "abort");
    EXPECT_EQ(found->offset, 4u);
    EXPECT_TRUE(found->file.ends_with("stdlib/abort.c")) << found->file;
    EXPECT_GT(found->line, 0u);
}

} // namespace
} // namespace zm

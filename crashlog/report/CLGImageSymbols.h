#pragma once

#include "crashlog/report/CLGLineTable.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Dwfl;
struct Dwfl_Module;

namespace zm {

// What an image's own tables say of one of its addresses.
struct CLGSymbolInfo {
    // The function's name as the symbol table holds it (mangled for C++).
    std::string symbol;
    // Bytes from the function's start to the address.
    uint64_t offset = 0;
    // The source file and line of the address, where the image (or its separate debug file) carries
    // line tables; empty and 0 otherwise.
    std::string file;
    uint32_t line = 0;
};

// The names of one image file's addresses, read from its full symbol table (.symtab, with the dynamic
// one where the file has no other) through elfutils and from its DWARF line tables, or from the
// separate debug file that Debian's debug packages install under the image's build-id. Nothing is
// fetched from anywhere else.
//
// Used by one thread at a time.
class CLGImageSymbols {
public:
    // The image at `path` when its build-id begins with the bytes `uuid` spells (hexadecimal, any case);
    // null when the file cannot be read, has no build-id or is another build: its functions would
    // lie elsewhere.
    static std::unique_ptr<CLGImageSymbols> open(const std::filesystem::path& path, std::string_view uuid);
    ~CLGImageSymbols();
    CLGImageSymbols(const CLGImageSymbols&) = delete;
    CLGImageSymbols& operator=(const CLGImageSymbols&) = delete;

    // The function holding the byte `offset` bytes past the image's first loaded byte; nothing where no
    // symbol covers it. The line tables are read at the first address a function holds.
    std::optional<CLGSymbolInfo> symbolAt(uint64_t offset);

    // A function or code label of the image's symbol table.
    struct Function {
        uint64_t start = 0;
        // 0 for a label.
        uint64_t size = 0;
        // Global before weak before local, where several name one address.
        int rank = 0;
        // In the session's copy of the string table.
        const char* name = nullptr;
    };

private:
    CLGImageSymbols(Dwfl* session, Dwfl_Module* module, uint64_t firstLoadAddress);
    CLGLineTable* lineTable();

    Dwfl* m_session;
    Dwfl_Module* m_module;
    // The first loaded segment's address in the file: where the image's first loaded byte lies.
    uint64_t m_firstLoadAddress;
    // Sorted by address, one per address.
    std::vector<Function> m_functions;
    bool m_lineTableOpened = false;
    // Null for an image without line tables.
    std::unique_ptr<CLGLineTable> m_lineTable;
};

// The images of one conversion, each opened once, by build-id.
//
// Used by one thread at a time.
class CLGSymbolStore {
public:
    // The symbols of the image whose build-id begins as `uuid` says, read from the first of `paths`
    // that is that build; null when none is.
    CLGImageSymbols* imageSymbols(const std::string& uuid, const std::vector<std::filesystem::path>& paths);

private:
    // By lower-case build-id text; null for an image that could not be opened.
    std::map<std::string, std::unique_ptr<CLGImageSymbols>> m_images;
};

} // namespace zm

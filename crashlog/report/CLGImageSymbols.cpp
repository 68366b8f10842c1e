#include "crashlog/report/CLGImageSymbols.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

#include <elfutils/libdwfl.h>
#include <gelf.h>
#include <unistd.h>

namespace zm {
namespace {

// Separate debug files are looked for by build-id in the usual debug folders, and nowhere else: the
// standard finder would also ask a debuginfod server when the environment names one.
const Dwfl_Callbacks kCallbacks = {
    .find_elf = dwfl_build_id_find_elf,
    .find_debuginfo = dwfl_build_id_find_debuginfo,
    .section_address = dwfl_offline_section_address,
    .debuginfo_path = nullptr,
};

std::string hexText(const unsigned char* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xf]);
    }
    return text;
}

std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return lowered;
}

bool isBuild(Dwfl_Module* module, std::string_view uuid) {
    const unsigned char* bits = nullptr;
    GElf_Addr at = 0;
    const int length = dwfl_module_build_id(module, &bits, &at);
    if (length <= 0 || uuid.empty())
        return false;
    return hexText(bits, static_cast<size_t>(length)).starts_with(lowerCase(uuid));
}

std::optional<uint64_t> firstLoadAddress(Dwfl_Module* module) {
    GElf_Addr bias = 0;
    Elf* elf = dwfl_module_getelf(module, &bias);
    size_t count = 0;
    if (!elf || elf_getphdrnum(elf, &count) != 0)
        return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        GElf_Phdr header;
        if (gelf_getphdr(elf, static_cast<int>(i), &header) && header.p_type == PT_LOAD)
            return header.p_vaddr;
    }
    return std::nullopt;
}

// Where a function begins, in the order the lookup wants them: by address, and at one address the
// name the linker would pick (global, then weak, then local; a sized one before a label).
bool precedes(const CLGImageSymbols::Function& x, const CLGImageSymbols::Function& y) {
    if (x.start != y.start)
        return x.start < y.start;
    if (x.rank != y.rank)
        return x.rank < y.rank;
    return x.size > y.size;
}

int bindingRank(unsigned char binding) {
    switch (binding) {
    case STB_GLOBAL:
        return 0;
    case STB_WEAK:
        return 1;
    default:
        return 2;
    }
}

// The functions and code labels of the module's symbol table (its own or its debug file's), sorted,
// one per address. A frame is named by a search in them: the library's own lookup walks the whole
// table for every address.
std::vector<CLGImageSymbols::Function> functionsOf(Dwfl_Module* module) {
    std::vector<CLGImageSymbols::Function> functions;
    const int count = dwfl_module_getsymtab(module);
    for (int index = 1; index < count; ++index) {
        GElf_Sym symbol;
        GElf_Addr address = 0;
        GElf_Word section = 0;
        const char* name = dwfl_module_getsym_info(module, index, &symbol, &address, &section, nullptr, nullptr);
        const unsigned char type = GELF_ST_TYPE(symbol.st_info);
        const bool code = type == STT_FUNC || type == STT_GNU_IFUNC || type == STT_NOTYPE;
        if (!name || !*name || !code || section == SHN_UNDEF || address == 0)
            continue;
        functions.push_back({address, symbol.st_size, bindingRank(GELF_ST_BIND(symbol.st_info)), name});
    }
    std::sort(functions.begin(), functions.end(), precedes);
    functions.erase(std::unique(functions.begin(), functions.end(),
                                [](const auto& x, const auto& y) { return x.start == y.start; }),
                    functions.end());
    return functions;
}

// The line tables of the file that carries the module's debugging information: the separate debug
// file its symbol table was read from, else the image file itself, else a debug file found by its
// build-id (an image that kept its symbol table but not its lines).
std::unique_ptr<CLGLineTable> lineTableOf(Dwfl_Module* module) {
    void** userData = nullptr;
    Dwarf_Addr start = 0;
    const char* mainFile = nullptr;
    const char* debugFile = nullptr;
    const char* name = dwfl_module_info(module, &userData, &start, nullptr, nullptr, nullptr, &mainFile, &debugFile);
    if (debugFile)
        return CLGLineTable::open(debugFile);
    if (std::unique_ptr<CLGLineTable> own = mainFile ? CLGLineTable::open(mainFile) : nullptr)
        return own;
    char* found = nullptr;
    const int descriptor =
        dwfl_build_id_find_debuginfo(module, userData, name, start, mainFile, nullptr, 0, &found);
    if (descriptor >= 0)
        close(descriptor);
    std::unique_ptr<CLGLineTable> separate = found ? CLGLineTable::open(found) : nullptr;
    free(found);
    return separate;
}

} // namespace

std::unique_ptr<CLGImageSymbols> CLGImageSymbols::open(const std::filesystem::path& path, std::string_view uuid) {
    Dwfl* session = dwfl_begin(&kCallbacks);
    if (!session)
        return nullptr;
    // Placed with no bias: the module's addresses are the file's own.
    Dwfl_Module* module = dwfl_report_elf(session, path.filename().c_str(), path.c_str(), -1, 0, true);
    dwfl_report_end(session, nullptr, nullptr);
    const std::optional<uint64_t> firstLoad = module ? firstLoadAddress(module) : std::nullopt;
    if (!firstLoad || !isBuild(module, uuid)) {
        dwfl_end(session);
        return nullptr;
    }
    return std::unique_ptr<CLGImageSymbols>(new CLGImageSymbols(session, module, *firstLoad));
}

CLGImageSymbols::CLGImageSymbols(Dwfl* session, Dwfl_Module* module, uint64_t firstLoadAddress)
    : m_session(session)
    , m_module(module)
    , m_firstLoadAddress(firstLoadAddress)
    , m_functions(functionsOf(module)) {}

CLGImageSymbols::~CLGImageSymbols() {
    dwfl_end(m_session);
}

CLGLineTable* CLGImageSymbols::lineTable() {
    if (!m_lineTableOpened) {
        m_lineTableOpened = true;
        m_lineTable = lineTableOf(m_module);
    }
    return m_lineTable.get();
}

std::optional<CLGSymbolInfo> CLGImageSymbols::symbolAt(uint64_t offset) {
    const GElf_Addr address = m_firstLoadAddress + offset;
    // The last function starting at or before the address: it holds it when sized and long enough;
    // a label (no size) holds everything up to the next one.
    auto after = std::upper_bound(m_functions.begin(), m_functions.end(), address,
                                  [](GElf_Addr at, const Function& function) { return at < function.start; });
    if (after == m_functions.begin())
        return std::nullopt;
    const Function& function = *std::prev(after);
    if (function.size != 0 && address - function.start >= function.size)
        return std::nullopt;
    const char* name = function.name;
    const uint64_t fromStart = address - function.start;
    // A versioned symbol ("pthread_cond_wait@@GLIBC_2.3.2") is named without its version.
    const std::string_view unversioned = std::string_view(name).substr(0, std::string_view(name).find('@'));
    CLGSymbolInfo info{std::string(unversioned), fromStart, {}, 0};
    if (CLGLineTable* lines = lineTable()) {
        if (std::optional<CLGLineTable::Place> place = lines->placeOf(address)) {
            info.file = std::move(place->file);
            info.line = place->line;
        }
    }
    return info;
}

CLGImageSymbols* CLGSymbolStore::imageSymbols(const std::string& uuid,
                                              const std::vector<std::filesystem::path>& paths) {
    const std::string key = lowerCase(uuid);
    auto found = m_images.find(key);
    if (found == m_images.end()) {
        std::unique_ptr<CLGImageSymbols> image;
        for (auto path = paths.begin(); !image && path != paths.end(); ++path)
            image = CLGImageSymbols::open(*path, key);
        found = m_images.emplace(key, std::move(image)).first;
    }
    return found->second.get();
}

} // namespace zm

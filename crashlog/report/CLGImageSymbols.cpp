#include "crashlog/report/CLGImageSymbols.h"

#include <algorithm>
#include <cctype>

#include <elfutils/libdwfl.h>
#include <gelf.h>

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
    , m_firstLoadAddress(firstLoadAddress) {}

CLGImageSymbols::~CLGImageSymbols() {
    dwfl_end(m_session);
}

std::optional<CLGSymbolInfo> CLGImageSymbols::symbolAt(uint64_t offset) const {
    const GElf_Addr address = m_firstLoadAddress + offset;
    GElf_Off fromStart = 0;
    GElf_Sym symbol;
    const char* name = dwfl_module_addrinfo(m_module, address, &fromStart, &symbol, nullptr, nullptr, nullptr);
    if (!name || !*name)
        return std::nullopt;
    // A versioned symbol ("pthread_cond_wait@@GLIBC_2.3.2") is named without its version.
    const std::string_view unversioned = std::string_view(name).substr(0, std::string_view(name).find('@'));
    CLGSymbolInfo info{std::string(unversioned), fromStart, {}, 0};
    if (Dwfl_Line* line = dwfl_module_getsrc(m_module, address)) {
        int lineNumber = 0;
        if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
            // A name the compiler was given relative to the folder it ran in (a cached build's are)
            // is completed with that folder, where the image names it whole.
            std::filesystem::path source(file);
            const char* folder = dwfl_line_comp_dir(line);
            if (folder && source.is_relative() && std::filesystem::path(folder).is_absolute())
                source = std::filesystem::path(folder) / source;
            info.file = source.lexically_normal().string();
            info.line = lineNumber > 0 ? static_cast<uint32_t>(lineNumber) : 0;
        }
    }
    return info;
}

const CLGImageSymbols* CLGSymbolStore::imageSymbols(const std::string& uuid, const std::filesystem::path& path) {
    const std::string key = lowerCase(uuid);
    auto found = m_images.find(key);
    if (found == m_images.end())
        found = m_images.emplace(key, CLGImageSymbols::open(path, key)).first;
    return found->second.get();
}

} // namespace zm

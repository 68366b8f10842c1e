#pragma once

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <vector>

namespace zm::testing {

// Whether the ELF program or library at `path` is linked to bind every function it calls as it starts
// (-z now): its dynamic section holds DT_BIND_NOW, DF_BIND_NOW in DT_FLAGS or DF_1_NOW in DT_FLAGS_1.
inline bool bindsAsItStarts(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    file.seekg(static_cast<std::streamoff>(header.e_phoff));
    if (!file.read(reinterpret_cast<char*>(segments.data()),
                   static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr))))
        return false;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_DYNAMIC)
            continue;
        std::vector<Elf64_Dyn> entries(segment.p_filesz / sizeof(Elf64_Dyn));
        file.seekg(static_cast<std::streamoff>(segment.p_offset));
        if (!file.read(reinterpret_cast<char*>(entries.data()),
                       static_cast<std::streamsize>(entries.size() * sizeof(Elf64_Dyn))))
            return false;
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_BIND_NOW || (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW) != 0) ||
                (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NOW) != 0))
                return true;
        }
    }
    return false;
}

} // namespace zm::testing

#include "crashlog/capture/CLGImageBinding.h"

#include <cstdint>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace zm {
namespace {

// What the image's dynamic section says of its calls through the linkage table.
struct DynamicFacts {
    const ElfW(Rela)* relocations = nullptr;
    size_t relocationsSize = 0;
    bool relocationsWithAddends = false;
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Half)* versions = nullptr;
    const ElfW(Verneed)* needed = nullptr;
    size_t neededCount = 0;
    const ElfW(Verdef)* defined = nullptr;
    size_t definedCount = 0;
    // Bound at load, or bound to itself first (which a lookup from outside would not find).
    bool boundNow = false;
    bool symbolic = false;
};

template <typename T> const T* advanced(const T* at, size_t bytes) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(at) + bytes);
}

DynamicFacts factsOf(const link_map& map) {
    // The dynamic linker makes the addresses it uses absolute in a loaded image, and leaves the others
    // as the file has them: relative to where the image is loaded.
    const auto address = [&map](ElfW(Addr) value) { return value < map.l_addr ? value + map.l_addr : value; };
    DynamicFacts facts;
    for (const ElfW(Dyn)* entry = map.l_ld; entry->d_tag != DT_NULL; ++entry) {
        const ElfW(Addr) value = entry->d_un.d_ptr;
        switch (entry->d_tag) {
        case DT_JMPREL: facts.relocations = reinterpret_cast<const ElfW(Rela)*>(address(value)); break;
        case DT_PLTRELSZ: facts.relocationsSize = entry->d_un.d_val; break;
        case DT_PLTREL: facts.relocationsWithAddends = entry->d_un.d_val == DT_RELA; break;
        case DT_SYMTAB: facts.symbols = reinterpret_cast<const ElfW(Sym)*>(address(value)); break;
        case DT_STRTAB: facts.names = reinterpret_cast<const char*>(address(value)); break;
        case DT_VERSYM: facts.versions = reinterpret_cast<const ElfW(Half)*>(address(value)); break;
        case DT_VERNEED: facts.needed = reinterpret_cast<const ElfW(Verneed)*>(address(value)); break;
        case DT_VERNEEDNUM: facts.neededCount = entry->d_un.d_val; break;
        case DT_VERDEF: facts.defined = reinterpret_cast<const ElfW(Verdef)*>(address(value)); break;
        case DT_VERDEFNUM: facts.definedCount = entry->d_un.d_val; break;
        case DT_BIND_NOW: facts.boundNow = true; break;
        case DT_FLAGS: facts.boundNow = facts.boundNow || (entry->d_un.d_val & DF_BIND_NOW) != 0;
                       facts.symbolic = facts.symbolic || (entry->d_un.d_val & DF_SYMBOLIC) != 0; break;
        case DT_FLAGS_1: facts.boundNow = facts.boundNow || (entry->d_un.d_val & DF_1_NOW) != 0; break;
        case DT_SYMBOLIC: facts.symbolic = true; break;
        default: break;
        }
    }
    return facts;
}

// The name of the version the image asks of symbol `index`; null for none (its default version).
const char* versionOf(const DynamicFacts& facts, size_t index) {
    const ElfW(Half) version = facts.versions ? facts.versions[index] & 0x7fff : 0;
    if (version < 2)
        return nullptr;
    const ElfW(Verneed)* needed = facts.needed;
    for (size_t n = 0; needed && n < facts.neededCount; ++n, needed = advanced(needed, needed->vn_next)) {
        const auto* wanted = reinterpret_cast<const ElfW(Vernaux)*>(advanced(needed, needed->vn_aux));
        for (size_t k = 0; k < needed->vn_cnt; ++k, wanted = advanced(wanted, wanted->vna_next)) {
            if (wanted->vna_other == version)
                return facts.names + wanted->vna_name;
        }
    }
    const ElfW(Verdef)* defined = facts.defined;
    for (size_t n = 0; defined && n < facts.definedCount; ++n, defined = advanced(defined, defined->vd_next)) {
        if (defined->vd_ndx == version)
            return facts.names + reinterpret_cast<const ElfW(Verdaux)*>(advanced(defined, defined->vd_aux))->vda_name;
    }
    return nullptr;
}

} // namespace

void CLGBindImageNow(const void* function) {
    Dl_info info;
    link_map* map = nullptr;
    if (!dladdr1(function, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return;
    const DynamicFacts facts = factsOf(*map);
    if (facts.boundNow || facts.symbolic || !facts.relocations || !facts.relocationsWithAddends || !facts.symbols ||
        !facts.names)
        return;
    const size_t count = facts.relocationsSize / sizeof(ElfW(Rela));
    for (size_t i = 0; i < count; ++i) {
        const ElfW(Rela)& relocation = facts.relocations[i];
        if (ELF64_R_TYPE(relocation.r_info) != R_X86_64_JUMP_SLOT)
            continue;
        const size_t index = ELF64_R_SYM(relocation.r_info);
        const char* name = facts.names + facts.symbols[index].st_name;
        const char* version = versionOf(facts, index);
        void* target = version ? dlvsym(RTLD_DEFAULT, name, version) : dlsym(RTLD_DEFAULT, name);
        // A weak function no image defines stays as the linker leaves it.
        if (target)
            *reinterpret_cast<void**>(map->l_addr + relocation.r_offset) = target;
    }
}

} // namespace zm

#include "crashlog/report/CLGLineTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <dwarf.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

namespace zm {

struct CLGLineTable::Unit {
    uint16_t version = 0;
    uint8_t minimumInstructionLength = 1;
    int8_t lineBase = 0;
    uint8_t lineRange = 1;
    uint8_t opcodeBase = 1;
    // How many operands each standard opcode (1 to opcodeBase - 1) takes.
    std::span<const uint8_t> standardOperands;
    // Where its opcodes begin and where the unit ends, in the line section.
    size_t programStart = 0;
    size_t end = 0;
    std::vector<std::string_view> directories;
    struct File {
        std::string_view name;
        uint64_t directory = 0;
    };
    // Indexed as the opcodes name them: from 1 before version 5 (entry 0 stays empty), from 0 since.
    std::vector<File> files;
};

struct CLGLineTable::ElfFile {
    ~ElfFile() {
        if (elf)
            elf_end(elf);
        if (descriptor >= 0)
            close(descriptor);
    }
    int descriptor = -1;
    Elf* elf = nullptr;
};

namespace {

using Unit = CLGLineTable::Unit;

// Reads a section's little-endian values in order. A read past the section's end yields zeros and
// fails the cursor, which then reads nothing more.
class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, size_t offset)
        : m_bytes(bytes)
        , m_offset(offset)
        , m_failed(offset > bytes.size()) {}

    bool failed() const { return m_failed; }
    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_offset; }

    // A value of `size` bytes; bytes past the eighth are skipped.
    uint64_t fixed(uint64_t size) {
        if (size > remaining()) {
            m_failed = true;
            return 0;
        }
        uint64_t value = 0;
        for (uint64_t i = 0; i < size && i < 8; ++i)
            value |= uint64_t(m_bytes[m_offset + i]) << (8 * i);
        m_offset += size;
        return value;
    }
    uint8_t byte() { return static_cast<uint8_t>(fixed(1)); }
    void skip(uint64_t size) { fixed(size); }
    void seek(size_t offset) {
        if (offset > m_bytes.size())
            m_failed = true;
        else if (!m_failed)
            m_offset = offset;
    }

    uint64_t unsignedLeb() {
        uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const uint8_t next = byte();
            if (shift < 64)
                value |= uint64_t(next & 0x7f) << shift;
            if (!(next & 0x80) || m_failed)
                return m_failed ? 0 : value;
        }
    }
    int64_t signedLeb() {
        uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const uint8_t next = byte();
            if (shift < 64)
                value |= uint64_t(next & 0x7f) << shift;
            if (m_failed)
                return 0;
            if (!(next & 0x80)) {
                if (shift + 7 < 64 && (next & 0x40))
                    value |= ~uint64_t(0) << (shift + 7);
                return static_cast<int64_t>(value);
            }
        }
    }
    // A text ended by a zero byte, which it steps over.
    std::string_view text() {
        const size_t left = remaining();
        const auto* start = reinterpret_cast<const char*>(m_bytes.data() + m_offset);
        const void* end = left ? std::memchr(start, 0, left) : nullptr;
        if (!end) {
            m_failed = true;
            return {};
        }
        const std::string_view text(start, static_cast<size_t>(static_cast<const char*>(end) - start));
        m_offset += text.size() + 1;
        return text;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_offset;
    bool m_failed;
};

// The text at `offset` of a string section; empty when it lies outside.
std::string_view textAt(std::span<const uint8_t> section, uint64_t offset) {
    if (offset >= section.size())
        return {};
    Cursor cursor(section, static_cast<size_t>(offset));
    return cursor.text();
}

// A version 5 directory or file list: its entries' format, then the entries. Only their paths and
// directory indexes are kept. False when a value's form is not one whose size is known here, which
// leaves the rest of the header unreadable.
bool readEntries(Cursor& cursor, const CLGLineSections& sections, uint64_t offsetSize, std::vector<Unit::File>& entries) {
    std::vector<std::pair<uint64_t, uint64_t>> format;
    for (uint8_t count = cursor.byte(); count > 0 && !cursor.failed(); --count) {
        const uint64_t content = cursor.unsignedLeb();
        format.emplace_back(content, cursor.unsignedLeb());
    }
    const uint64_t count = cursor.unsignedLeb();
    // Every value takes a byte at least: a count beyond the bytes left is a corrupt header.
    if (cursor.failed() || count > cursor.remaining())
        return false;
    for (uint64_t i = 0; i < count && !cursor.failed(); ++i) {
        Unit::File entry;
        for (const auto& [content, form] : format) {
            std::string_view text;
            uint64_t number = 0;
            switch (form) {
            case DW_FORM_string:
                text = cursor.text();
                break;
            case DW_FORM_line_strp:
                text = textAt(sections.lineStrings, cursor.fixed(offsetSize));
                break;
            case DW_FORM_strp:
                text = textAt(sections.strings, cursor.fixed(offsetSize));
                break;
            case DW_FORM_udata:
                number = cursor.unsignedLeb();
                break;
            case DW_FORM_data1:
                number = cursor.fixed(1);
                break;
            case DW_FORM_data2:
                number = cursor.fixed(2);
                break;
            case DW_FORM_data4:
                number = cursor.fixed(4);
                break;
            case DW_FORM_data8:
                number = cursor.fixed(8);
                break;
            case DW_FORM_data16:
                cursor.skip(16);
                break;
            case DW_FORM_block:
                cursor.skip(cursor.unsignedLeb());
                break;
            default:
                return false;
            }
            if (content == DW_LNCT_path)
                entry.name = text;
            else if (content == DW_LNCT_directory_index)
                entry.directory = number;
        }
        entries.push_back(entry);
    }
    return !cursor.failed();
}

// The unit header at `offset`; nothing when it cannot be read or is of a version not read here.
// `next` is where the following unit begins: the section's end when the unit's length is unreadable.
std::optional<Unit> readUnit(const CLGLineSections& sections, size_t offset, size_t& next) {
    Cursor cursor(sections.lines, offset);
    next = sections.lines.size();
    uint64_t length = cursor.fixed(4);
    uint64_t offsetSize = 4;
    if (length == 0xffff'ffff) {
        length = cursor.fixed(8);
        offsetSize = 8;
    } else if (length >= 0xffff'fff0) {
        return std::nullopt;
    }
    if (cursor.failed() || length > cursor.remaining())
        return std::nullopt;
    Unit unit;
    unit.end = cursor.offset() + length;
    next = unit.end;
    unit.version = static_cast<uint16_t>(cursor.fixed(2));
    if (unit.version < 2 || unit.version > 5)
        return std::nullopt;
    if (unit.version >= 5)
        cursor.skip(2); // address and segment selector sizes: the opcodes carry their own
    const uint64_t headerLength = cursor.fixed(offsetSize);
    if (cursor.failed() || headerLength > unit.end - cursor.offset())
        return std::nullopt;
    unit.programStart = cursor.offset() + headerLength;
    unit.minimumInstructionLength = cursor.byte();
    if (unit.version >= 4)
        cursor.skip(1); // operations per instruction: one, but on machines with long instruction words
    cursor.skip(1);     // whether rows start statements by default
    unit.lineBase = static_cast<int8_t>(cursor.byte());
    unit.lineRange = cursor.byte();
    unit.opcodeBase = cursor.byte();
    if (cursor.failed() || unit.lineRange == 0 || unit.opcodeBase == 0 ||
        size_t(unit.opcodeBase - 1) > cursor.remaining())
        return std::nullopt;
    unit.standardOperands = sections.lines.subspan(cursor.offset(), unit.opcodeBase - 1);
    cursor.skip(unit.opcodeBase - 1);
    if (unit.version >= 5) {
        std::vector<Unit::File> directories;
        if (!readEntries(cursor, sections, offsetSize, directories) ||
            !readEntries(cursor, sections, offsetSize, unit.files))
            return std::nullopt;
        for (const Unit::File& directory : directories)
            unit.directories.push_back(directory.name);
    } else {
        // Directory 0 is the folder the compiler ran in, which only the unit's debugging entries name.
        unit.directories.emplace_back();
        for (std::string_view directory = cursor.text(); !directory.empty(); directory = cursor.text())
            unit.directories.push_back(directory);
        unit.files.emplace_back();
        for (std::string_view name = cursor.text(); !name.empty(); name = cursor.text()) {
            const uint64_t directory = cursor.unsignedLeb();
            cursor.unsignedLeb(); // modification time
            cursor.unsignedLeb(); // size
            unit.files.push_back({name, directory});
        }
    }
    if (cursor.failed() || cursor.offset() > unit.programStart)
        return std::nullopt;
    return unit;
}

// Runs the unit's opcodes from `offset` to the end of one sequence, handing each row to
// `row(address, line, file, ended)`, the sequence's end (the first address past it) last. Answers
// where the next sequence begins; nothing when the opcodes cannot be read or run past the unit.
template <typename Visit>
std::optional<size_t> runSequence(const CLGLineSections& sections, const Unit& unit, size_t offset, Visit row) {
    Cursor cursor(sections.lines, offset);
    uint64_t address = 0;
    uint32_t file = 1;
    // Kept as it wraps: a corrupt table may step it anywhere.
    uint64_t line = 1;
    const auto emit = [&](bool ended) {
        row(address, static_cast<int64_t>(line) < 0 ? 0 : static_cast<uint32_t>(line), file, ended);
    };
    while (!cursor.failed() && cursor.offset() < unit.end) {
        const uint8_t opcode = cursor.byte();
        if (opcode >= unit.opcodeBase) {
            const unsigned adjusted = opcode - unit.opcodeBase;
            address += uint64_t(adjusted / unit.lineRange) * unit.minimumInstructionLength;
            line += static_cast<uint64_t>(unit.lineBase + int64_t(adjusted % unit.lineRange));
            emit(false);
            continue;
        }
        switch (opcode) {
        case 0: {
            const uint64_t length = cursor.unsignedLeb();
            const size_t start = cursor.offset();
            if (length == 0 || length > cursor.remaining())
                return std::nullopt;
            const uint8_t extended = cursor.byte();
            if (extended == DW_LNE_end_sequence) {
                emit(true);
                return start + length;
            }
            if (extended == DW_LNE_set_address)
                address = cursor.fixed(length - 1);
            cursor.seek(start + length);
            break;
        }
        case DW_LNS_copy:
            emit(false);
            break;
        case DW_LNS_advance_pc:
            address += cursor.unsignedLeb() * unit.minimumInstructionLength;
            break;
        case DW_LNS_advance_line:
            line += static_cast<uint64_t>(cursor.signedLeb());
            break;
        case DW_LNS_set_file:
            file = static_cast<uint32_t>(cursor.unsignedLeb());
            break;
        case DW_LNS_const_add_pc:
            address += uint64_t((255 - unit.opcodeBase) / unit.lineRange) * unit.minimumInstructionLength;
            break;
        case DW_LNS_fixed_advance_pc:
            address += cursor.fixed(2);
            break;
        default:
            // Columns, statement and block marks, instruction sets and whatever later versions add:
            // their operands are stepped over as the header counts them.
            for (uint8_t operand = 0; operand < unit.standardOperands[opcode - 1]; ++operand)
                cursor.unsignedLeb();
        }
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<CLGLineTable> CLGLineTable::open(const std::filesystem::path& path) {
    auto file = std::make_unique<ElfFile>();
    file->descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file->descriptor < 0 || elf_version(EV_CURRENT) == EV_NONE)
        return nullptr;
    file->elf = elf_begin(file->descriptor, ELF_C_READ_MMAP, nullptr);
    GElf_Ehdr header;
    size_t names = 0;
    if (!file->elf || elf_kind(file->elf) != ELF_K_ELF || !gelf_getehdr(file->elf, &header) ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || elf_getshdrstrndx(file->elf, &names) != 0)
        return nullptr;
    CLGLineSections sections;
    const std::pair<const char*, std::span<const uint8_t>*> wanted[] = {
        {".debug_line", &sections.lines}, {".debug_line_str", &sections.lineStrings}, {".debug_str", &sections.strings}};
    for (Elf_Scn* section = elf_nextscn(file->elf, nullptr); section; section = elf_nextscn(file->elf, section)) {
        GElf_Shdr sectionHeader;
        const char* name = gelf_getshdr(section, &sectionHeader) ? elf_strptr(file->elf, names, sectionHeader.sh_name) : nullptr;
        const auto found = std::find_if(std::begin(wanted), std::end(wanted),
                                        [&](const auto& entry) { return name && std::strcmp(name, entry.first) == 0; });
        if (found == std::end(wanted) || sectionHeader.sh_type == SHT_NOBITS)
            continue;
        if ((sectionHeader.sh_flags & SHF_COMPRESSED) && elf_compress(section, 0, 0) < 0)
            continue;
        if (const Elf_Data* data = elf_getdata(section, nullptr); data && data->d_buf)
            *found->second = {static_cast<const uint8_t*>(data->d_buf), data->d_size};
    }
    if (sections.lines.empty())
        return nullptr;
    auto table = std::make_unique<CLGLineTable>(sections);
    table->m_file = std::move(file);
    return table;
}

CLGLineTable::CLGLineTable(const CLGLineSections& sections)
    : m_sections(sections) {
    index();
}

CLGLineTable::~CLGLineTable() = default;

void CLGLineTable::index() {
    for (size_t offset = 0, next = 0; offset < m_sections.lines.size(); offset = next) {
        std::optional<Unit> unit = readUnit(m_sections, offset, next);
        if (!unit)
            continue;
        m_units.push_back(std::move(*unit));
        const Unit& read = m_units.back();
        for (size_t at = read.programStart; at < read.end;) {
            uint64_t start = UINT64_MAX;
            uint64_t end = 0;
            const std::optional<size_t> after = runSequence(m_sections, read, at, [&](uint64_t address, uint32_t, uint32_t, bool) {
                start = std::min(start, address);
                end = std::max(end, address);
            });
            if (!after)
                break;
            // The linker leaves the lines of code it dropped at address 0, where no code lies.
            if (start != 0 && start < end)
                m_sequences.push_back({start, end, 0, m_units.size() - 1, at});
            at = *after;
        }
    }
    std::sort(m_sequences.begin(), m_sequences.end(),
              [](const Sequence& x, const Sequence& y) { return x.start < y.start; });
    uint64_t reach = 0;
    for (Sequence& sequence : m_sequences)
        sequence.reach = reach = std::max(reach, sequence.end);
    m_rows.resize(m_sequences.size());
}

std::optional<CLGLineTable::Place> CLGLineTable::placeOf(uint64_t address) {
    // The latest sequence starting at or before the address that still covers it.
    auto candidate = std::upper_bound(m_sequences.begin(), m_sequences.end(), address,
                                      [](uint64_t at, const Sequence& sequence) { return at < sequence.start; });
    do {
        if (candidate == m_sequences.begin() || std::prev(candidate)->reach <= address)
            return std::nullopt;
        --candidate;
    } while (address >= candidate->end);
    const size_t index = static_cast<size_t>(candidate - m_sequences.begin());
    std::vector<Row>& rows = m_rows[index];
    if (rows.empty()) {
        runSequence(m_sections, m_units[candidate->unit], candidate->offset,
                    [&](uint64_t at, uint32_t line, uint32_t file, bool ended) {
                        if (!ended)
                            rows.push_back({at, line, file});
                    });
        // A sequence's addresses only grow, but for a table that says otherwise.
        const auto byAddress = [](const Row& x, const Row& y) { return x.address < y.address; };
        if (!std::is_sorted(rows.begin(), rows.end(), byAddress))
            std::stable_sort(rows.begin(), rows.end(), byAddress);
    }
    // Of rows at one address, the last.
    const auto after = std::upper_bound(rows.begin(), rows.end(), address,
                                        [](uint64_t at, const Row& row) { return at < row.address; });
    if (after == rows.begin())
        return std::nullopt;
    return Place{fileName(candidate->unit, std::prev(after)->file), std::prev(after)->line};
}

const std::string& CLGLineTable::fileName(size_t unitIndex, uint32_t file) {
    const auto [known, added] = m_fileNames.try_emplace({unitIndex, file});
    if (!added)
        return known->second;
    const Unit& unit = m_units[unitIndex];
    if (file >= unit.files.size() || unit.files[file].name.empty())
        return known->second;
    const Unit::File& entry = unit.files[file];
    std::filesystem::path path(entry.name);
    if (path.is_relative() && entry.directory < unit.directories.size())
        path = std::filesystem::path(unit.directories[entry.directory]) / path;
    // A name relative to the folder the compiler ran in (a cached build's are) is completed with that
    // folder, directory 0, where the table holds it whole.
    if (path.is_relative() && unit.version >= 5 && entry.directory != 0 && !unit.directories.empty() &&
        std::filesystem::path(unit.directories[0]).is_absolute())
        path = std::filesystem::path(unit.directories[0]) / path;
    known->second = path.lexically_normal().string();
    return known->second;
}

} // namespace zm

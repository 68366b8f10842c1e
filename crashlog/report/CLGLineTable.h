#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zm {

// The DWARF sections a line table is read from: the line programs and the two string sections their
// file names may point into.
struct CLGLineSections {
    std::span<const uint8_t> lines;
    std::span<const uint8_t> lineStrings;
    std::span<const uint8_t> strings;
};

// The source lines of one ELF file's code, read from its DWARF line tables (versions 2 to 5), whether
// the sections are compressed or not.
//
// Only the line tables are read. A general DWARF reader also inflates and walks the compilation
// units' debugging entries to find the unit of an address; for the C library's debug file that alone
// cost more than a whole conversion may take. Here the tables' sequences (runs of ascending
// addresses) are indexed by a single pass over the programs without keeping their rows; a sequence's
// rows are kept from its first lookup on, so a conversion pays for the sequences its frames land in.
//
// Files are read as the machine's own: a big-endian file has no lines here. Used by one thread at a
// time.
class CLGLineTable {
public:
    // The table of the ELF file at `path`; null when it cannot be read or carries no line program.
    static std::unique_ptr<CLGLineTable> open(const std::filesystem::path& path);

    // The table of sections the caller keeps alive as long as the table. A malformed unit ends the
    // reading of that unit: the units before it keep their lines.
    explicit CLGLineTable(const CLGLineSections& sections);
    ~CLGLineTable();
    CLGLineTable(const CLGLineTable&) = delete;
    CLGLineTable& operator=(const CLGLineTable&) = delete;

    struct Place {
        // As the table names it, completed with its directory and, for a name relative to the folder
        // the compiler ran in, with that folder where the table holds it.
        std::string file;
        // 0 for code the compiler tied to no line.
        uint32_t line = 0;
    };
    // The row that holds `address` (an address of the file's own layout): the last one at or before it
    // in the sequence that covers it. Nothing where no sequence does.
    std::optional<Place> placeOf(uint64_t address);

    // One line program's header, as read.
    struct Unit;

private:
    struct Row {
        uint64_t address = 0;
        uint32_t line = 0;
        uint32_t file = 0;
    };
    struct Sequence {
        uint64_t start = 0;
        // The first address past it.
        uint64_t end = 0;
        // The furthest end of this sequence and those that start before it: a sequence may lie within
        // an earlier one.
        uint64_t reach = 0;
        size_t unit = 0;
        // Where its opcodes begin in the line section.
        size_t offset = 0;
    };

    void index();
    const std::string& fileName(size_t unit, uint32_t file);

    struct ElfFile;
    std::unique_ptr<ElfFile> m_file;
    CLGLineSections m_sections;
    std::vector<Unit> m_units;
    // Sorted by start.
    std::vector<Sequence> m_sequences;
    // Parallel to m_sequences: a sequence's rows, kept from its first lookup on (the lookups of a
    // conversion gather in the long sequences).
    std::vector<std::vector<Row>> m_rows;
    // The names looked up so far, by unit and file index.
    std::map<std::pair<size_t, uint32_t>, std::string> m_fileNames;
};

} // namespace zm

/*
 * Builds DWARF line sections byte by byte and checks which file and line CLGLineTable finds for
 * chosen addresses. Bytes appends little-endian values, LEB128 numbers and zero-ended texts.
 * program emits the opcodes, and unit wraps them in a header of the requested version and offset
 * size, writing version 5 directory names into a separate line-string buffer whose offsets the
 * header points at. The first test runs one expected table over three layouts; the second feeds a
 * unit of an unread version and every truncation of a section.
 */
#include "crashlog/report/CLGLineTable.h"

#include <gtest/gtest.h>

#include <dwarf.h>

#include <optional>
#include <string>
#include <vector>

namespace zm {
namespace {

// Little-endian section bytes, as a compiler lays them out.
struct Bytes {
    std::vector<uint8_t> data;

    // Low byte first; bytes past the eighth of a 64-bit value come out as zero.
    Bytes& fixed(uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& u8(uint64_t value) { return fixed(value, 1); }
    // Seven bits per byte, the high bit marking that more follow: 0x100 becomes 0x80 0x02.
    Bytes& uleb(uint64_t value) {
        do {
            const uint8_t low = value & 0x7f;
            value >>= 7;
            data.push_back(value ? low | 0x80 : low);
        } while (value);
        return *this;
    }
    // Stops once what is left is only sign and bit 6 of the last byte agrees with it: -8 is the
    // single byte 0x78.
    Bytes& sleb(int64_t value) {
        for (bool more = true; more;) {
            const uint8_t low = value & 0x7f;
            value >>= 7;
            more = !((value == 0 && !(low & 0x40)) || (value == -1 && (low & 0x40)));
            data.push_back(more ? low | 0x80 : low);
        }
        return *this;
    }
    Bytes& text(std::string_view value) {
        data.insert(data.end(), value.begin(), value.end());
        data.push_back(0);
        return *this;
    }
    Bytes& append(const Bytes& more) {
        data.insert(data.end(), more.data.begin(), more.data.end());
        return *this;
    }
};

// The header written in unit carries these, and the special opcode and const_add_pc arithmetic in
// program depends on them.
constexpr int kLineBase = -5;
constexpr int kLineRange = 14;
constexpr int kOpcodeBase = 13;

struct Layout {
    int version;
    // 8 for 64-bit DWARF.
    int offsetSize;
};

// The file names of the program below, as the opcodes name them: from 1 before version 5.
uint64_t fileIndex(const Layout& layout, int index) {
    return layout.version >= 5 ? index : index + 1;
}

// Code in main.cc, then in include/util.h and /abs/x.h: two sequences, one of code the linker
// dropped (left at address 0), and a short sequence that lies within a longer one.
Bytes program(const Layout& layout) {
    Bytes p;
    const auto setAddress = [&](uint64_t address) { p.u8(0).uleb(9).u8(DW_LNE_set_address).fixed(address, 8); };
    const auto endSequence = [&] { p.u8(0).uleb(1).u8(DW_LNE_end_sequence); };
    const auto setFile = [&](int index) { p.u8(DW_LNS_set_file).uleb(fileIndex(layout, index)); };

    setAddress(0x1000);
    setFile(0);
    p.u8(DW_LNS_advance_line).sleb(9).u8(DW_LNS_copy);              // 0x1000 line 10
    // Special opcode: adjusted is (1 + 5) + 14 * 4 = 62, opcode 75; the reader steps the address
    // by 62 / 14 = 4 and the line by -5 + 62 % 14 = +1.
    p.u8((1 - kLineBase) + kLineRange * 4 + kOpcodeBase);          // 0x1004 line 11
    setFile(1);
    p.u8(DW_LNS_advance_line).sleb(-8).u8(DW_LNS_advance_pc).uleb(8);
    // set_column is not decoded; the reader skips its one operand as the header's operand counts
    // say.
    p.u8(DW_LNS_set_column).uleb(7).u8(DW_LNS_copy);                // 0x100c line 3
    // const_add_pc adds (255 - 13) / 14 = 17, taking 0x100c to 0x101d, and the fixed advance of 3
    // reaches 0x1020.
    p.u8(DW_LNS_const_add_pc).u8(DW_LNS_fixed_advance_pc).fixed(3, 2); // 0x1020
    setFile(2);
    p.u8(DW_LNS_copy);                                              // 0x1020 line 3
    p.u8(DW_LNS_advance_pc).uleb(0x20);
    endSequence();                                                  // ends at 0x1040

    setAddress(0x2000);
    setFile(0);
    p.u8(DW_LNS_advance_line).sleb(99).u8(DW_LNS_copy).u8(DW_LNS_advance_pc).uleb(0x10);
    endSequence();

    // Indexing drops a sequence starting at 0, so 0x0010 finds no row.
    setAddress(0);
    p.u8(DW_LNS_advance_line).sleb(4).u8(DW_LNS_copy).u8(DW_LNS_advance_pc).uleb(0x3000);
    endSequence();

    setAddress(0x4000);
    setFile(0);
    p.u8(DW_LNS_advance_line).sleb(39).u8(DW_LNS_copy).u8(DW_LNS_advance_pc).uleb(0x100);
    endSequence();
    setAddress(0x4010);
    setFile(0);
    p.u8(DW_LNS_advance_line).sleb(40).u8(DW_LNS_copy).u8(DW_LNS_advance_pc).uleb(0x10);
    endSequence();
    return p;
}

// One unit of the line section, its directory names in `lineStrings` for version 5.
Bytes unit(const Layout& layout, Bytes& lineStrings, int version) {
    Bytes header;
    header.u8(1);                 // minimum instruction length
    if (version >= 4)
        header.u8(1);             // operations per instruction
    header.u8(1).fixed(static_cast<uint8_t>(kLineBase), 1).u8(kLineRange).u8(kOpcodeBase);
    // Operand counts for standard opcodes 1 to 12, that is 1 to kOpcodeBase - 1.
    for (int operands : {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1})
        header.u8(operands);
    if (version >= 5) {
        // Directory format: one field, a path given as an offset into the line-string section,
        // then two directories.
        header.u8(1).uleb(DW_LNCT_path).uleb(DW_FORM_line_strp).uleb(2);
        for (std::string_view directory : {"/src", "include"}) {
            header.fixed(lineStrings.data.size(), layout.offsetSize);
            lineStrings.text(directory);
        }
        // Files carry a path, a directory index and an MD5 that the reader skips as 16 bytes.
        header.u8(3).uleb(DW_LNCT_path).uleb(DW_FORM_string).uleb(DW_LNCT_directory_index).uleb(DW_FORM_udata);
        header.uleb(DW_LNCT_MD5).uleb(DW_FORM_data16).uleb(3);
        for (const auto& [name, directory] : {std::pair{"main.cc", 0}, {"util.h", 1}, {"/abs/x.h", 0}}) {
            header.text(name).uleb(directory);
            header.data.insert(header.data.end(), 16, 0xab);
        }
    } else {
        // Before version 5 the list starts at directory 1 and ends with an empty text; util.h's
        // index 1 is "include".
        header.text("include").text("");
        for (const auto& [name, directory] : {std::pair{"main.cc", 0}, {"util.h", 1}, {"/abs/x.h", 0}})
            header.text(name).uleb(directory).uleb(0).uleb(0);
        header.text("");
    }
    Bytes afterLength;
    afterLength.fixed(version, 2);
    if (version >= 5)
        afterLength.u8(8).u8(0);
    afterLength.fixed(header.data.size(), layout.offsetSize).append(header).append(program(layout));
    Bytes whole;
    // 64-bit DWARF: the 0xffffffff escape, then an eight-byte length.
    if (layout.offsetSize == 8)
        whole.fixed(0xffff'ffff, 4).fixed(afterLength.data.size(), 8);
    else
        whole.fixed(afterLength.data.size(), 4);
    return whole.append(afterLength);
}

struct Found {
    uint64_t address;
    // Empty: no row holds it.
    std::string file;
    uint32_t line;
};

// Builds a new table on each call, with an empty .debug_str section.
std::optional<CLGLineTable::Place> placeIn(const std::vector<uint8_t>& lines, const Bytes& lineStrings, uint64_t address) {
    CLGLineTable table(CLGLineSections{lines, lineStrings.data, {}});
    return table.placeOf(address);
}

TEST(CLGLineTable, AnAddressIsHeldByTheLastRowAtOrBeforeItInTheSequenceThatCoversIt) {
    for (const Layout layout : {Layout{4, 4}, Layout{5, 4}, Layout{5, 8}}) {
        SCOPED_TRACE(testing::Message() << "version " << layout.version << ", offsets of " << layout.offsetSize);
        Bytes lineStrings;
        const Bytes lines = unit(layout, lineStrings, layout.version);
        // Version 5 names the compiler's folder as directory 0; before, only the debugging entries do.
        const std::string main = layout.version >= 5 ? "/src/main.cc" : "main.cc";
        const std::string util = layout.version >= 5 ? "/src/include/util.h" : "include/util.h";
        CLGLineTable table(CLGLineSections{lines.data, lineStrings.data, {}});
        // 0x0fff lies before any sequence, and 0x1040 is the first address past the first one.
        for (const Found& expected : std::vector<Found>{{0x0fff, "", 0},
                                                        {0x1000, main, 10},
                                                        {0x1003, main, 10},
                                                        {0x1004, main, 11},
                                                        {0x100c, util, 3},
                                                        {0x101f, util, 3},
                                                        {0x1020, "/abs/x.h", 3},
                                                        {0x103f, "/abs/x.h", 3},
                                                        {0x1040, "", 0},
                                                        {0x2000, main, 100},
                                                        {0x2010, "", 0},
                                                        {0x0010, "", 0},
                                                        {0x4015, main, 41},
                                                        {0x4050, main, 40}}) {
            const std::optional<CLGLineTable::Place> place = table.placeOf(expected.address);
            if (expected.file.empty()) {
                EXPECT_FALSE(place) << std::hex << expected.address;
                continue;
            }
            ASSERT_TRUE(place) << std::hex << expected.address;
            EXPECT_EQ(place->file, expected.file) << std::hex << expected.address;
            EXPECT_EQ(place->line, expected.line) << std::hex << expected.address;
        }
    }
}

TEST(CLGLineTable, ASpoiltOrCutUnitLosesOnlyItsOwnLines) {
    const Layout layout{5, 4};
    Bytes lineStrings;
    // A unit of a version not read here, then a good one.
    Bytes lines = unit(layout, lineStrings, 9);
    lines.append(unit(layout, lineStrings, 5));
    const auto place = placeIn(lines.data, lineStrings, 0x1004);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->line, 11u);

    // Cut anywhere, the table reads what is whole and nothing past the cut.
    for (size_t length = 0; length <= lines.data.size(); ++length) {
        const std::vector<uint8_t> cut(lines.data.begin(), lines.data.begin() + length);
        const auto found = placeIn(cut, lineStrings, 0x1004);
        // Only the whole section answers: the good unit comes last, so any cut leaves its length
        // beyond the bytes remaining and readUnit refuses it.
        EXPECT_EQ(found.has_value(), length == lines.data.size()) << length;
    }
}

} // namespace
} // namespace zm

/*
 * Checks the wild list from three sides: which slot a 32-bit value falls in, the exact CP932 bytes
 * of the finished list, and how the slot names are read from yasei.txt. The list tests build a
 * request with wild_example(), run it through wild_bytes() and compare header and rows as whole
 * texts. The name tests write a file, load it into a SlotNameTable and compare the table flattened
 * by names_of(). The last test joins both halves through the command, with one table carried
 * across two runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/cp932_literal.h"
#include "lists/list_kinds.h"
#include "lists/lists.h"
#include "lists/wild_list.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::crlf_lines;
using testing::InScratchFolder;
using testing::write_file;

struct SlotCase {
    std::uint32_t value;
    int slot;
};
// The two sides of each bound stand next to each other: 0x335C28F5 is the last value of slot 0 and
// 0x335C28F6 the first of slot 1. Moving a bound by one, or turning an inclusive comparison into
// an exclusive one, fails here.
constexpr SlotCase slot_edges[] = {
    {0x00000000, 0}, {0x335C28F5, 0}, {0x335C28F6, 1}, {0x668F5C28, 1}, {0x668F5C29, 2},  {0x8028F5C2, 2},
    {0x8028F5C3, 3}, {0x99C28F5C, 3}, {0x99C28F5D, 4}, {0xB35C28F5, 4}, {0xB35C28F6, 5},  {0xCCD7158A, 5},
    {0xCCF5C28F, 5}, {0xCCF5C290, 6}, {0xD9C28F5C, 6}, {0xD9C28F5D, 7}, {0xE68F5C28, 7},  {0xE68F5C29, 8},
    {0xF0CCCCCC, 8}, {0xF0CCCCCD, 9}, {0xFB0A3D70, 9}, {0xFB0A3D71, 10}, {0xFD999999, 10}, {0xFD99999A, 11},
    {0xFFFFFFFF, 11},
};

TEST(AppearanceSlot, BoundsAreInclusive) {
    for (auto c : slot_edges) EXPECT_EQ(appearance_slot(c.value), c.slot) << std::hex << c.value;
}

std::string wild_bytes(const ListRequest& request, const SlotNameTable& names) {
    return testing::list_bytes(wild_list, request, &names);
}

// Names that carry their own slot number, so a row shows which slot was chosen: "s5" can only come
// from slot 5.
SlotNameTable numbered_slots() {
    SlotNameTable table;
    for (int slot = 0; slot < appearance_slot_count; ++slot) std::snprintf(table.names[slot], 256, "s%d", slot);
    return table;
}

// Rows are counted from 0 to last inclusive, so last = 3 gives four rows; offset shifts the
// position they are computed from, not the count they print. Both identifiers are odd, which the
// id correction tests depend on.
ListRequest wild_example(std::int32_t offset, std::int32_t last) {
    ListRequest request = testing::example_request(0x0123456789ABCDEF, offset, 0, last);
    request.omote_id = 12345;
    request.ura_id = 54321;
    return request;
}

// Six columns. The expected rows end in a comma because their last field, 色違い, is empty.
constexpr const char* wild_header = u8"消費数,出現,性格,シンクロ,性格値,色違い"_cp932;

TEST(WildList, Examples) {
    EXPECT_SAME_LIST(wild_bytes(wild_example(0, 3), numbered_slots()),
                     crlf_lines({wild_header, u8"0,s0,おだやか　,,C970BCEF,"_cp932, u8"1,s5,れいせい　,×,4CD6158A,"_cp932,
                                 u8"2,s5,れいせい　,○,3052DB82,"_cp932, u8"3,s5,さみしがり,○,36D30EA2,"_cp932}));
    // The row of count 0 lies at position 2 and so has its mark.
    EXPECT_SAME_LIST(wild_bytes(wild_example(2, 1), numbered_slots()),
                     crlf_lines({wild_header, u8"0,s5,れいせい　,○,3052DB82,"_cp932, u8"1,s5,さみしがり,○,36D30EA2,"_cp932}));
    // An empty slot name still keeps its field, hence the two commas after the count.
    EXPECT_SAME_LIST(wild_bytes(wild_example(0, 0), SlotNameTable{}),
                     crlf_lines({wild_header, u8"0,,おだやか　,,C970BCEF,"_cp932}));
}

TEST(WildList, NamesArePassedOnAsBytesCommasIncluded) {
    SlotNameTable names = numbered_slots();
    // Slot 5 is the one the row at position 1 uses. The name's commas are not quoted, so they add
    // columns to the row, and its last byte, 0x5C, is the second half of a double-byte character
    // and must not be treated as a backslash.
    std::snprintf(names.names[5], 256, "%s", "a,b,\x83\x5C");
    EXPECT_SAME_LIST(wild_bytes(wild_example(1, 0), names), crlf_lines({wild_header, u8"0,a,b,\x83\x5C,れいせい　,×,4CD6158A,"_cp932}));
}

TEST(WildList, IdCorrectionWithIdentifiersOfEqualParityChangesNothing) {
    ListRequest plain = wild_example(0, 500);
    ListRequest corrected = plain;
    corrected.id_correction = true;
    EXPECT_SAME_LIST(wild_bytes(corrected, numbered_slots()), wild_bytes(plain, numbered_slots()));
}

TEST(WildList, IdCorrectionWithIdentifiersOfUnequalParitySetsBit31) {
    ListRequest corrected = wild_example(0, 1);
    // Now one identifier is even and the other odd, and bit 31 is inverted in both rows: C970BCEF
    // loses it and becomes 4970BCEF, 4CD6158A gains it and becomes CCD6158A. Slot, nature and mark
    // stay as they were.
    corrected.ura_id = 54320;
    corrected.id_correction = true;
    EXPECT_SAME_LIST(wild_bytes(corrected, numbered_slots()),
                     crlf_lines({wild_header, u8"0,s0,おだやか　,,4970BCEF,"_cp932, u8"1,s5,れいせい　,×,CCD6158A,"_cp932}));
}

TEST(WildList, SynchronisationMarkAtExactlyBit31) {
    // The value at position 1 is 0x80000000, then 0x7FFFFFFF: ○ then ×.
    for (const auto& [value, mark] : {std::pair{0x80000000u, u8"○"_cp932}, std::pair{0x7FFFFFFFu, u8"×"_cp932}}) {
        ListRequest request = wild_example(1, 0);
        // The seed is stepped back once so that position 1 arrives at the wanted state, with value
        // as its upper half. Widening to 64 bits must come before the shift, as shifting a 32-bit
        // value by 32 is undefined.
        request.initial_seed = testing::seed_before(std::uint64_t{value} << 32 | 0x9ABCDEF0, 1);
        const std::string row = testing::split_crlf(wild_bytes(request, numbered_slots())).at(1);
        // Skips three commas to reach the fourth field. A byte search is enough, since no second
        // byte of a CP932 character equals a comma.
        const std::size_t mark_at = row.find(',', row.find(',', row.find(',') + 1) + 1) + 1;
        EXPECT_EQ(row.substr(mark_at, std::string_view(mark).size()), mark) << std::hex << value << ": " << row;
    }
}

class SlotNames : public InScratchFolder {};

// Each name is read up to its NUL and closed with a bar, so empty slots still count and bytes left
// behind a terminator are not compared.
std::string names_of(const SlotNameTable& table) {
    std::string joined;
    for (const auto& name : table.names) joined.append(name).append("|");
    return joined;
}

// The names the table should hold, the slots not listed empty.
std::string slots(std::initializer_list<std::string> names) {
    // Takes at most appearance_slot_count names, because the padding length is an unsigned
    // subtraction. With 12 slots, {"a", "b"} gives "a|b|" and ten more bars.
    std::string joined;
    for (const std::string& name : names) joined.append(name).append("|");
    return joined + std::string(appearance_slot_count - names.size(), '|');
}

// Line N names slot N: a line ends at LF, CR LF or a lone CR, and a longer line than a
// read holds is cut and its rest dropped.
TEST_F(SlotNames, ReadAsTextLinesOfAtMost255Bytes) {
    struct Case {
        const char* what;
        std::string file;
        std::string names;
    };
    // In "a\rb\r\r\nc\n" the second CR ends b and the CR LF after it is one empty line, so c lands
    // in slot 3. With 254 bytes before CR LF, the CR is byte 255 and the LF falls outside a full
    // read, yet must not count as another line. Literals are split after \x01 and \x1A because a
    // following letter such as c or a would be taken as a further hex digit.
    const Case cases[] = {
        {"LF", "a\nb\n", slots({"a", "b"})},
        {"CR LF", "a\r\nb\r\n", slots({"a", "b"})},
        {"lone CR ends a line", "a\rb\r\r\nc\n", slots({"a", "b", "", "c"})},
        {"CR only, as old Mac editors save", "s0\rs1\rs2\r", slots({"s0", "s1", "s2"})},
        {"control characters read as spaces", "a\tb\x01" "c\x7F\x1B[0m\n", slots({"a b c  [0m"})},
        {"empty line", "a\n\nc\n", slots({"a", "", "c"})},
        {"last line without a break keeps its last byte", "a\nabc", slots({"a", "abc"})},
        {"last double-byte name without a break stays whole", "a\n\x82\xB5\x82\xB8\x82\xAD",
         slots({"a", "\x82\xB5\x82\xB8\x82\xAD"})},
        {"300-byte line", std::string(300, 'x') + "\nnext\n", slots({std::string(255, 'x'), "next"})},
        {"300-byte line ended by a lone CR", std::string(300, 'x') + "\rnext\r", slots({std::string(255, 'x'), "next"})},
        {"300-byte last line", "a\n" + std::string(300, 'x'), slots({"a", std::string(255, 'x')})},
        {"255 bytes then LF", std::string(255, 'y') + "\nz\n", slots({std::string(255, 'y'), "z"})},
        {"256 bytes then LF", std::string(256, 'y') + "\nz\n", slots({std::string(255, 'y'), "z"})},
        {"CR LF at the end of a full read", std::string(254, 'w') + "\r\nv\n", slots({std::string(254, 'w'), "v"})},
        {"CR LF just past a full read", std::string(255, 'w') + "\r\nv\n", slots({std::string(255, 'w'), "v"})},
        {"Ctrl-Z at the start ends the file", "\x1A" "a\nb\n", slots({})},
        {"Ctrl-Z in the middle ends the file", "a\nb\x1A" "c\nd\n", slots({"a", "b"})},
        {"Ctrl-Z at the end", "a\nb\n\x1A", slots({"a", "b"})},
        {"CR before Ctrl-Z ends the line", "a\r\x1A", slots({"a"})},
        {"14 lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n",
         slots({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"})},
        {"NUL ends a name", std::string("ab\0cd\n", 6), slots({"ab"})},
        {"empty file", "", slots({})},
    };
    for (const Case& c : cases) {
        write_file("yasei.txt", c.file);
        // A new table for each case: loading leaves slots the file lacks untouched, so names from
        // an earlier case would otherwise show through.
        SlotNameTable table;
        load_slot_names(table);
        EXPECT_EQ(names_of(table), c.names) << c.what;
    }
}

TEST_F(SlotNames, ALoadReplacesOnlyTheSlotsTheFileHas) {
    SlotNameTable table;
    write_file("yasei.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    load_slot_names(table);
    write_file("yasei.txt", "a\nb\nc\n");
    load_slot_names(table);
    load_slot_names(table);
    EXPECT_EQ(names_of(table), "a|b|c|4|5|6|7|8|9|10|11|12|");
    // A missing file changes nothing, neither clearing the table nor restoring older names.
    std::remove("yasei.txt");
    load_slot_names(table);
    EXPECT_EQ(names_of(table), "a|b|c|4|5|6|7|8|9|10|11|12|");
}

TEST_F(SlotNames, TheWildCommandLoadsThemForTheWholeRun) {
    write_file("yasei.txt", "s0\ns1\ns2\ns3\ns4\ns5\ns6\ns7\ns8\ns9\ns10\ns11\n");
    const ListKind* wild = find_list_kind("wild");
    ASSERT_NE(wild, nullptr);
    SlotNameTable run_names;
    ASSERT_TRUE(write_list_command(*wild, wild_example(0, 1), run_names, wild->file_name).ok());
    std::remove("yasei.txt");  // the names of the last load stay
    ASSERT_TRUE(write_list_command(*wild, wild_example(0, 1), run_names, wild->file_name).ok());
    // Holds the second run's output, made without yasei.txt. The exact comparison also shows that
    // the second write replaced the first list instead of adding to it.
    EXPECT_SAME_LIST(testing::read_file("yaseilist.txt"),
                     crlf_lines({wild_header, u8"0,s0,おだやか　,,C970BCEF,"_cp932, u8"1,s5,れいせい　,×,4CD6158A,"_cp932}));
}

}  // namespace
}  // namespace quillmarsh

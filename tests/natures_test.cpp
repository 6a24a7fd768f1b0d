/*
 * Pins the CP932 literals, the nature lookup and the bit rules for personality values to
 * written-out results. Each test walks a constant table of inputs and expected outputs, so a new
 * edge case is one more row. The name table is compared with _cp932 literals and so relies on what
 * the encoding test checks. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/cp932_literal.h"
#include "core/natures.h"

namespace quillmarsh {
namespace {

// The literals must reach the files as CP932 bytes; these are the ones that differ
// between code pages or carry a 0x5C second byte.
struct EncodingCase {
    const char* literal;
    const char* bytes;
};
const EncodingCase encoding_cases[] = {
    {u8"～"_cp932, "\x81\x60"}, {u8"　"_cp932, "\x81\x40"}, {u8"★"_cp932, "\x81\x9A"}, {u8"○"_cp932, "\x81\x9B"}, {u8"×"_cp932, "\x81\x7E"},
    {u8"♀"_cp932, "\x81\x8A"},  {u8"♂"_cp932, "\x81\x89"},  {u8"・"_cp932, "\x81\x45"}, {u8"＜"_cp932, "\x81\x83"}, {u8"＞"_cp932, "\x81\x84"},
    {u8"表"_cp932, "\x95\x5C"},  {u8"ソ"_cp932, "\x83\x5C"},  {u8"ヴ"_cp932, "\x83\x94"}, {u8"ー"_cp932, "\x81\x5B"},
};

TEST(Encoding, LiteralsAreCp932Bytes) {
    // Both sides become std::string so that the contents are compared, not the two addresses.
    for (const EncodingCase& c : encoding_cases) EXPECT_EQ(std::string(c.literal), std::string(c.bytes)) << c.bytes;
}

struct NatureCase {
    std::uint32_t value;
    int index;
};
// The index is the upper half of value * 25: 0x0A3D70A3 * 25 = 0xFFFFFFEB still gives 0, and one
// more gives 0x100000004, so 1.
constexpr NatureCase nature_cases[] = {
    {0x00000000, 0},  {0x0A3D70A3, 0},  {0x0A3D70A4, 1},  {0x7AE147AE, 11}, {0x7AE147AF, 12}, {0x851EB851, 12},
    {0x851EB852, 13}, {0xB6637069, 17}, {0xC971BCEF, 19}, {0xCCD7158A, 20}, {0xF5C28F5C, 23}, {0xF5C28F5D, 24},
    {0xFFFFFFFF, 24},
};

TEST(NatureIndex, EdgesOfEachRun) {
    for (const NatureCase& c : nature_cases) EXPECT_EQ(nature_index(c.value), c.index) << std::hex << c.value;
}

TEST(NatureTable, EveryNameIsTenBytes) {
    for (std::string_view name : NatureTable) EXPECT_EQ(name.size(), 10u) << name;
    // Short names are padded with ideographic spaces: three characters and two spaces, at two
    // bytes each, make ten.
    EXPECT_EQ(std::string(NatureTable[6]), u8"すなお　　"_cp932);
    EXPECT_EQ(std::string(NatureTable[0]), u8"がんばりや"_cp932);
}

struct PvCase {
    std::uint32_t raw;
    std::uint32_t adjusted;
};
// In 0x12345679 bit 0 is set and bit 31 is not, so bit 31 changes as well as bit 16; in 0x12345678
// they agree and only bit 16 flips.
constexpr PvCase adjust_cases[] = {
    {0x12345678, 0x12355678}, {0x12345679, 0x92355679}, {0x92345678, 0x12355678},
    {0x00000000, 0x00010000}, {0xFFFFFFFF, 0xFFFEFFFF}, {0x80000000, 0x00010000},
};

TEST(AdjustPersonalityValue, MakesBit31EqualBit0AndFlipsBit16) {
    for (const PvCase& c : adjust_cases) EXPECT_EQ(adjust_personality_value(c.raw), c.adjusted) << std::hex << c.raw;
    // The stride is wider than the gap above the limit, so raw can wrap past 2^32; the walk goes
    // on until a sum lands at 0xFFFF0000 or above.
    for (std::uint32_t raw = 0; raw < 0xFFFF0000u; raw += 0x00FEDCBAu) {
        const std::uint32_t pv = adjust_personality_value(raw);
        ASSERT_EQ(pv >> 31, pv & 1) << std::hex << raw;
        ASSERT_NE(pv & 0x10000, raw & 0x10000) << std::hex << raw;
    }
}

struct CorrectionCase {
    std::uint32_t pv;
    std::int32_t omote_id, ura_id;
    std::uint32_t corrected;
};
// Bit 31 becomes the parity of the three lowest bits. With an even value, 12345 and 54320 give odd
// and set it; 12345 and 54321 give even and clear it.
constexpr CorrectionCase correction_cases[] = {
    {0x1DB80D64, 12345, 54320, 0x9DB80D64},
    {0x1DB80D64, 12345, 54321, 0x1DB80D64},
    {0x9DB80D64, 0, 0, 0x1DB80D64},
    {0x1DB80D65, 0, 0, 0x9DB80D65},
    {0x7FFFFFFF, -1, 0, 0x7FFFFFFF},
};

TEST(ApplyIdCorrection, SetsOnlyBit31) {
    for (const CorrectionCase& c : correction_cases)
        EXPECT_EQ(apply_id_correction(c.pv, c.omote_id, c.ura_id), c.corrected) << std::hex << c.pv;
}

struct ColourCase {
    std::uint32_t pv;
    std::int32_t omote_id, ura_id;
    bool variant;
};
// t is the XOR of both halves of pv and both identifiers; below 8 is a variant. 0x1234 ^ 0x5678 =
// 0x444C = 17484, so 17483 leaves 7.
constexpr ColourCase colour_cases[] = {
    {0xC970BCEF, 12345, 17830, true},  // t = 0
    {0xC970BCEF, 12345, 54321, false}, // t = 0x9197
    {0x12345678, 17483, 0, true},      // t = 7
    {0x12345678, 17476, 0, false},     // t = 8
    {0x12345678, 17484, 0, true},      // t = 0
    {0x12345678, 83020, 0, true},      // acts as 17484
    {0x12345678, -1, 48051, true},     // -1 acts as 65535
};

TEST(IsColourVariant, UsesTheLow16BitsOfBothIdentifiers) {
    for (const ColourCase& c : colour_cases)
        EXPECT_EQ(is_colour_variant(c.pv, c.omote_id, c.ura_id), c.variant)
            << std::hex << c.pv << " " << std::dec << c.omote_id << " " << c.ura_id;
}

}  // namespace
}  // namespace quillmarsh

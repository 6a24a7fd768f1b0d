/*
 * Tables of texts and expected numbers for the way from a form's texts to the positions of a
 * list's rows. Seeds are read as hexadecimal and counts as decimal; text that starts with no
 * number gives 0, not an error. make_list_request limits the last count, and row_positions adds
 * the offset without that limit, so positions can lie beyond it.
 */
#include <gtest/gtest.h>

#include <string>

#include "lists/list_request.h"

namespace quillmarsh {
namespace {

struct SeedTextCase {
    const char* text;
    std::uint64_t seed;
};
// Reading stops at the first character that is no digit: "12g4" gives 0x12, and "0x0x12" reads the
// second 0 and stops at the x after it. A minus sign negates modulo 2^64, so "-1" has all 64 bits
// set.
const SeedTextCase seed_text_cases[] = {
    {"0123456789ABCDEF", 0x0123456789ABCDEF},
    {"  ab", 0xAB},
    {"0x1234", 0x1234},
    {"0X1234", 0x1234},
    {"12g4", 0x12},
    {"-1", 0xFFFFFFFFFFFFFFFF},
    {"+ff", 0xFF},
    {"", 0},
    {"xyz", 0},
    {"0x", 0},
    // Sixteen digits, counted from where they begin: blanks, a sign and 0x take none.
    {"0x0123456789ABCDEF", 0x0123456789ABCDEF},
    {"   0123456789ABCDEF", 0x0123456789ABCDEF},
    {"0123456789ABCDEF0123", 0x0123456789ABCDEF},
    {"0x0123456789ABCDEF0123", 0x0123456789ABCDEF},
    {" +0XfedcBA9876543210f", 0xFEDCBA9876543210},
    {"-0x0000000000000001", 0xFFFFFFFFFFFFFFFF},
    {"\t\r\n 1f", 0x1F},
    {"\v\f1f", 0x1F},
    {"0x 12", 0},
    {"0x0x12", 0},
    {"- 5", 0},
    {"-0x10", 0xFFFFFFFFFFFFFFF0},
};

TEST(ParseSeedText, SixteenHexadecimalDigitsFromWhereTheDigitsBegin) {
    for (const SeedTextCase& c : seed_text_cases)
        EXPECT_EQ(parse_seed_text(c.text), c.seed) << '"' << c.text << '"';
}

struct CountTextCase {
    const char* text;
    std::int32_t number;
};
// A sign or a blank uses up one of the eight characters, so the numbers run from -9999999 to
// 99999999 and fit std::int32_t. "123456789" loses its 9.
const CountTextCase count_text_cases[] = {
    {"+7", 7},     {" 12", 12},   {"12.5", 12},          {"abc", 0},        {"123456789", 12345678},
    {"", 0},       {"-5", -5},    {"-9999999", -9999999}, {"99999999", 99999999}, {"0x10", 0},
    {"        7", 0},  // eight blanks fill the eight characters
    {"\v\f7", 7},
    {"--3", 0},
};

TEST(ParseCountText, FirstEightCharactersAsDecimal) {
    for (const CountTextCase& c : count_text_cases)
        EXPECT_EQ(parse_count_text(c.text), c.number) << '"' << c.text << '"';
}

TEST(MakeListRequest, ParsesEveryTextAndClampsTheLastCount) {
    struct LastCase {
        const char* text;
        std::int32_t last;
    };
    for (const LastCase& c : {LastCase{"20000", 9990}, {"9991", 9990}, {"9990", 9990}, {"-5", -5}, {"", 0}}) {
        // The texts differ from one another and so do neighbouring ticks, so that two neighbours
        // swapped would show.
        FormTexts texts{"0123456789ABCDEF", "5", "-3", c.text, "12345", "54321"};
        const ListRequest request = make_list_request(texts, FormTicks{true, false, true, false});
        EXPECT_EQ(request.last, c.last) << c.text;
        EXPECT_EQ(request.initial_seed, 0x0123456789ABCDEFu);
        EXPECT_EQ(request.offset, 5);
        EXPECT_EQ(request.first, -3);
        EXPECT_EQ(request.omote_id, 12345);
        EXPECT_EQ(request.ura_id, 54321);
        EXPECT_TRUE(request.with_metamon);
        EXPECT_FALSE(request.with_kawarazu);
        EXPECT_TRUE(request.id_correction);
        EXPECT_FALSE(request.final_only);
    }
}

TEST(RowPositions, StartAtZeroAndAddTheOffsetAfterTheClamp) {
    struct RangeCase {
        std::int32_t offset, first, last;
        std::int64_t first_position, last_position;
    };
    // The offset is added to both ends, then a first position below 0 becomes 0. The last is left
    // as it is: 5 - 20 gives -15, before the first, and so no rows. In the final case 9999999 -
    // 9999999 gives 0; raising the first count to 0 before adding would give 9999999.
    const RangeCase cases[] = {
        {5, 0, 3, 5, 8},
        {0, -10, 4, 0, 4},
        {-20, 0, 5, 0, -15},  // no rows
        {99999999, 99999999, 9990, 199999998, 100009989},
        {9999999, -9999999, 9990, 0, 10009989},
    };
    for (const RangeCase& c : cases) {
        ListRequest request;
        request.offset = c.offset;
        request.first = c.first;
        request.last = c.last;
        const PositionRange rows = row_positions(request);
        EXPECT_EQ(rows.first, c.first_position);
        EXPECT_EQ(rows.last, c.last_position);
    }
}

}  // namespace
}  // namespace quillmarsh

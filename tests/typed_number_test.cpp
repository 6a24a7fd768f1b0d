// Every number a player types goes through one reader: what each text gives, a number or
// which refusal and of which character.
#include "lists/typed_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/cp932_literal.h"
#include "lists/cp932.h"

namespace quillmarsh {
namespace {

constexpr std::uint64_t minus(std::uint64_t n) { return 0 - n; }

struct TypedCase {
    const char* text;  // CP932, as the form holds it
    NumberRule rule;
    std::uint64_t number;  // wrapped to 64 bits, when read
    NumberProblem problem;
    const char* character;  // of the refusal, as typed
    std::size_t length = 0;  // of a refusal for too many: what the rule counts
};

constexpr NumberRule seed = seed_rule, count = form_count_rule, whole = whole_number_rule;
constexpr NumberProblem read = NumberProblem::none, foreign = NumberProblem::foreign_character,
                        space = NumberProblem::space_inside, mark = NumberProblem::misplaced_mark,
                        too_many = NumberProblem::too_many_digits;

const TypedCase typed_cases[] = {
    // What was read before is read alike: digits, blanks, a sign, 0x, 16 digits behind them.
    {"0123456789ABCDEF", seed, 0x0123456789ABCDEF, read, ""},
    {"  ab", seed, 0xAB, read, ""},
    {"0x1234", seed, 0x1234, read, ""},
    {"0X1234", seed, 0x1234, read, ""},
    {"-1", seed, minus(1), read, ""},
    {"+ff", seed, 0xFF, read, ""},
    {"", seed, 0, read, ""},
    {"0x", seed, 0, read, ""},
    {"-", seed, 0, read, ""},
    {"0x0123456789ABCDEF", seed, 0x0123456789ABCDEF, read, ""},
    {"   0123456789ABCDEF", seed, 0x0123456789ABCDEF, read, ""},
    {" +0XfedcBA9876543210", seed, 0xFEDCBA9876543210, read, ""},
    {"-0x0000000000000001", seed, minus(1), read, ""},
    {"-0x10", seed, minus(0x10), read, ""},
    {"\t\r\n 1f", seed, 0x1F, read, ""},
    {"\v\f1f", seed, 0x1F, read, ""},
    {"+7", count, 7, read, ""},
    {" 12", count, 12, read, ""},
    {"-5", count, minus(5), read, ""},
    {"99999999", count, 99999999, read, ""},
    {"-9999999", count, minus(9999999), read, ""},
    {"+9999999", count, 9999999, read, ""},
    {"00000012", count, 12, read, ""},
    // Blanks after the number, and before it however many.
    {"0123456789ABCDEF  ", seed, 0x0123456789ABCDEF, read, ""},
    {"        7", count, 7, read, ""},
    {"12\t", count, 12, read, ""},
    // What a Japanese input method types.
    {u8"０ｘ１２３"_cp932, seed, 0x123, read, ""},
    {u8"０Ｘａｂｃｄｅｆ"_cp932, seed, 0xABCDEF, read, ""},
    {u8"ＡＢＣＤＥＦ０１２３４５６７８９"_cp932, seed, 0xABCDEF0123456789, read, ""},
    {u8"　１２　"_cp932, seed, 0x12, read, ""},
    {u8"－１"_cp932, seed, minus(1), read, ""},
    {u8"＋ｆ"_cp932, seed, 0xF, read, ""},
    {u8"７７７"_cp932, count, 777, read, ""},
    {u8"－１２３４５６７"_cp932, count, minus(1234567), read, ""},
    {u8"1２3"_cp932, count, 123, read, ""},
    // Anything else is named, never passed over.
    {"12g4", seed, 0, foreign, "g"},
    {"123G", seed, 0, foreign, "G"},
    {u8"ＧＨ"_cp932, seed, 0, foreign, u8"Ｇ"_cp932},
    {"xyz", seed, 0, foreign, "x"},
    {"1,000", count, 0, foreign, ","},
    {"1e6", count, 0, foreign, "e"},
    {"12.5", count, 0, foreign, "."},
    {"abc", count, 0, foreign, "a"},
    {"0x10", count, 0, foreign, "x"},
    {u8"ＡＢ"_cp932, count, 0, foreign, u8"Ａ"_cp932},
    {u8"1あ"_cp932, count, 0, foreign, u8"あ"_cp932},
    {u8"12ー"_cp932, count, 0, foreign, u8"ー"_cp932},
    {"1\x82", count, 0, foreign, "\x82"},  // a lead byte that ends the text
    {"0123 4567 89AB CDEF", seed, 0, space, "4"},
    {"0x 12", seed, 0, space, "1"},
    {"- 5", count, 0, space, "5"},
    {"1 2", count, 0, space, "2"},
    {u8"１　２"_cp932, count, 0, space, u8"２"_cp932},
    {"0x0x123", seed, 0, mark, "0x"},
    {"00x1", seed, 0, mark, "0x"},
    {u8"０ｘ０ｘ１"_cp932, seed, 0, mark, u8"０ｘ"_cp932},
    {"+-1", seed, 0, mark, "-"},
    {"--3", count, 0, mark, "-"},
    {"5-", count, 0, mark, "-"},
    {"5 +", count, 0, mark, "+"},
    // Too many: the seed's digits behind a sign and 0x; the other edits' characters, a sign
    // one of them. The refusal names the first character past the limit.
    {"1A2B3C4D5E6F708192", seed, 0, too_many, "9", 18},
    {"0123456789ABCDEF0", seed, 0, too_many, "0", 17},
    {"-0x0123456789ABCDEF0123", seed, 0, too_many, "0", 20},
    {"123456789", count, 0, too_many, "9", 9},
    {"543210000", count, 0, too_many, "0", 9},
    {"-12345678", count, 0, too_many, "8", 9},
    {"+12345678", count, 0, too_many, "8", 9},
    {"-000000001", count, 0, too_many, "0", 10},
    {u8"１２３４５６７８９"_cp932, count, 0, too_many, u8"９"_cp932, 9},
    {u8"－１２３４５６７８"_cp932, count, 0, too_many, u8"８"_cp932, 9},
    // As many as 64 bits hold, for a number whose range is its limit.
    {"9223372036854775807", whole, 9223372036854775807u, read, ""},
    {"12345678901234567890", whole, 0, too_many, "0", 20},
    {"-9223372036854775808", whole, minus(9223372036854775808u), read, ""},
};

TEST(ReadTypedNumber, EachTextGivesItsNumberOrNamesWhatIsWrong) {
    for (const TypedCase& c : typed_cases) {
        const TypedNumber number = read_typed_number(c.text, c.rule);
        const std::string shown = cp932_to_utf8(c.text);
        EXPECT_EQ(number.problem, c.problem) << '"' << shown << '"';
        if (c.problem == read) {
            EXPECT_EQ(number.wrapped(), c.number) << '"' << shown << '"';
        } else {
            EXPECT_EQ(number.character, c.character) << '"' << shown << "\" " << cp932_to_utf8(number.character);
        }
        if (c.problem == too_many) {
            EXPECT_EQ(number.length, c.length) << '"' << shown << '"';
        }
    }
}

TEST(ReadTypedNumber, WithinTakesOnlyANumberOfTheRange) {
    struct Case {
        const char* text;
        std::int64_t lowest, highest;
        std::optional<std::int64_t> number;
    };
    constexpr std::int64_t int64_min = -9223372036854775807 - 1, int64_max = 9223372036854775807;
    const Case cases[] = {
        {"-2147483648", -2147483648LL, 2147483647, -2147483648LL},
        {"2147483648", -2147483648LL, 2147483647, std::nullopt},
        {"-9223372036854775808", int64_min, int64_max, int64_min},
        {"9223372036854775808", int64_min, int64_max, std::nullopt},
        {"-9223372036854775809", int64_min, int64_max, std::nullopt},
        {u8"３１"_cp932, 0, 31, 31},
        {"32", 0, 31, std::nullopt},
        {"3a", 0, 31, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_typed_number(c.text, whole_number_rule).within(c.lowest, c.highest), c.number) << c.text;
}

TEST(ReadTypedNumber, BlankOnlyWhenNothingButBlanksWasTyped) {
    for (const char* text : {"", "  ", "\t", u8"　"_cp932}) EXPECT_TRUE(read_typed_number(text, whole_number_rule).blank) << text;
    for (const char* text : {"+", "0", " x"}) EXPECT_FALSE(read_typed_number(text, whole_number_rule).blank) << text;
}

}  // namespace
}  // namespace quillmarsh

/*
 * Checks the egg list at two levels: whole lists as bytes, and the arithmetic rules behind single
 * columns. The list tests build a request with egg_example, change a field or two, and compare
 * what list_bytes returns with literal text, with another run of the same list, or with the plain
 * reference writer. The rule tests call the column functions directly with values on both sides of
 * each threshold. The last test covers the block of precomputed generator values, comparing it
 * with values made plainly from the same seed.
 */
#include <gtest/gtest.h>

#include "lists/egg_list.h"
#include "lists/table_blocks.h"
#include "lists/lists.h"
#include "reference_lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::crlf_lines;
using testing::list_bytes;

// Covers counts 0 to 2 from offset 0, so a list has two header lines and three rows. With omote_id
// fixed, ura_id decides which row is marked ★: 12345 ^ 44866 is 0x9F7B, which equals the two
// halves of E0447F3F XORed together, while 59751 gives 0xD95E and matches CCD71589.
ListRequest egg_example(std::int32_t ura_id, bool final_only, bool metamon = false, bool kawarazu = false) {
    ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 2);
    request.omote_id = 12345;
    request.ura_id = ura_id;
    request.final_only = final_only;
    request.with_metamon = metamon;
    request.with_kawarazu = kawarazu;
    return request;
}

TEST(EggList, FinalViewExamples) {
    ListRequest offset_two = egg_example(44866, true);
    offset_two.offset = 2;
    offset_two.last = 0;
    struct Case {
        ListRequest request;
        std::string file;
    };
    // The offset_two case must show the egg of count 2 in the first case again, renumbered as 0,
    // because the 消費数 column counts from the offset.
    const Case cases[] = {
        {egg_example(44866, true),
         crlf_lines({"＜メタモン無し・変わらず無し＞", "消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い",
                     "0,がんばりや,D-後,H-後,S-先,♀,特性1,E0447F3F,63,★", "1,ゆうかん　,D-後,H-先,B-後,♂,夢特性,5D708CA8,168,",
                     "2,れいせい　,D-後,H-後,S-先,♀,夢特性,E0447F3F,63,★"})},
        {egg_example(44866, true, true, true),
         crlf_lines({"＜メタモン有り・変わらず有り＞", "消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い",
                     "0,がんばりや,D-後,H-後,S-先,♀,特性1,E0447F3F,63,★", "1,変わらず　,D-後,H-先,B-後,♂,特性1,5D708CA8,168,",
                     "2,変わらず　,D-先,H-後,S-先,♀,特性1,E0447F3F,63,★"})},
        {offset_two,
         crlf_lines({"＜メタモン無し・変わらず無し＞", "消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い",
                     "0,れいせい　,D-後,H-後,S-先,♀,夢特性,E0447F3F,63,★"})},
    };
    for (const Case& c : cases) EXPECT_SAME_LIST(list_bytes(egg_list, c.request), c.file);
}

TEST(EggList, PerStepViewExamples) {
    struct Case {
        ListRequest request;
        std::string file;
    };
    const Case cases[] = {
        {egg_example(44866, false),
         crlf_lines({"＜メタモン無し・変わらず無し＞", "消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値,色違い",
                     "0,01234567,がんばりや,×,D-後,♂-2,CCD71589,137,", "1,1DB90D64,ゆうかん　,夢,D-後,♂-2,B053DB81,129,",
                     "2,B6637069,れいせい　,夢,D-後,♂-1,B6D20EA1,161,"})},
        {egg_example(59751, false),
         crlf_lines({"＜メタモン無し・変わらず無し＞", "消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値,色違い",
                     "0,01234567,がんばりや,×,D-後,♂-2,CCD71589,137,★", "1,1DB90D64,ゆうかん　,夢,D-後,♂-2,B053DB81,129,",
                     "2,B6637069,れいせい　,夢,D-後,♂-1,B6D20EA1,161,"})},
        {egg_example(44866, false, true, true),
         crlf_lines({"＜メタモン有り・変わらず有り＞", "消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値,色違い",
                     "0,01234567,がんばりや,D-後,♂-1,B6D20EA1,161,", "1,1DB90D64,変わらず　,D-後,♀-2,10DD2F31,49,",
                     "2,B6637069,変わらず　,D-先,♂-2,007BD8B2,178,"})},
    };
    for (const Case& c : cases) EXPECT_SAME_LIST(list_bytes(egg_list, c.request), c.file);
}

TEST(EggList, HeadersOfEveryBoxSetting) {
    struct Case {
        bool final_only, metamon, kawarazu;
        const char* line1;
        const char* line2;
    };
    // Only メタモン changes the columns: ticking it drops 夢遺伝 from the per-step view. 変わらず alters the
    // first line alone.
    const Case cases[] = {
        {true, false, true, "＜メタモン無し・変わらず有り＞", "消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い"},
        {true, true, false, "＜メタモン有り・変わらず無し＞", "消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い"},
        {false, true, false, "＜メタモン有り・変わらず無し＞", "消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値,色違い"},
        {false, false, true, "＜メタモン無し・変わらず有り＞", "消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値,色違い"},
    };
    for (const Case& c : cases) {
        ListRequest request = egg_example(0, c.final_only, c.metamon, c.kawarazu);
        // egg_example leaves last at 2, so starting at 5 makes the range empty, and an empty range
        // must still give both header lines.
        request.first = 5;  // header lines only
        EXPECT_SAME_LIST(list_bytes(egg_list, request), crlf_lines({c.line1, c.line2}));
    }
}

// 12345 is odd and 54320 even; with identifiers of equal parity the correction would have no
// effect on other lists either, and this test would prove less.
TEST(EggList, IdCorrectionChangesNothingInEitherView) {
    for (bool final_only : {false, true}) {
        ListRequest plain = egg_example(54320, final_only);
        plain.last = 400;
        ListRequest corrected = plain;
        corrected.id_correction = true;
        EXPECT_SAME_LIST(list_bytes(egg_list, corrected), list_bytes(egg_list, plain)) << final_only;
    }
}

struct EggRuleCase {
    std::uint32_t value;
    bool dream;
    int stat;
    std::uint32_t pv;
};
// The values sit on either side of a step. A stat is value * 6 >> 32, so 0x2AAAAAAA gives 0 and
// 0x2AAAAAAB gives 1; the dream test turns true at 0x66666667. The personality value is one less
// than the value drawn, except that 0 stays 0 instead of wrapping round.
constexpr EggRuleCase egg_rule_cases[] = {
    {0x00000000, false, 0, 0x00000000}, {0x00000001, false, 0, 0x00000000}, {0x2AAAAAAA, false, 0, 0x2AAAAAA9},
    {0x2AAAAAAB, false, 1, 0x2AAAAAAA}, {0x66666666, false, 2, 0x66666665}, {0x66666667, true, 2, 0x66666666},
    {0xFFFFFFFF, true, 5, 0xFFFFFFFE},
};

TEST(EggRules, EdgesOfEachRule) {
    for (const EggRuleCase& c : egg_rule_cases) {
        EXPECT_EQ(dream_test(c.value), c.dream) << std::hex << c.value;
        EXPECT_EQ(stat_index(c.value), c.stat) << std::hex << c.value;
        EXPECT_EQ(egg_personality_value(c.value), c.pv) << std::hex << c.value;
    }
    EXPECT_TRUE(is_female(gender_value(0x1234567E)));   // 126
    EXPECT_FALSE(is_female(gender_value(0x1234567F)));  // 127
    // The ability number follows bit 16 of the personality value, just above the low half, while
    // the gender value is its lowest byte.
    EXPECT_EQ(ability_number(0x0000FFFF), 1);
    EXPECT_EQ(ability_number(0x00010000), 2);
    EXPECT_TRUE(kawarazu_test(0x80000000));
    EXPECT_FALSE(kawarazu_test(0x7FFFFFFF));
    EXPECT_EQ(later_parent(0x80000000), 1);
    EXPECT_EQ(later_parent(0x7FFFFFFF), 0);
}

TEST(EggList, ZeroAndOneAtThePersonalityValuePosition) {
    // Both values give personality value 0, so both must lead to the same columns: gender value 0,
    // female, first ability.
    for (std::uint32_t value : {0u, 1u}) {
        // Per-step view, both boxes clear: the personality value comes from position 4.
        ListRequest step = egg_example(0, false);
        // The upper 32 bits of the generator's state are the value drawn; the lower half is
        // arbitrary filler.
        step.initial_seed = testing::seed_before(std::uint64_t{value} << 32 | 0x12345678, 4);
        step.last = 0;
        const std::string row = testing::split_crlf(list_bytes(egg_list, step)).at(2);
        // The 16 is a count of bytes and fits this text only if ♀ takes two. The text ends in a
        // comma because 色違い is empty: identifiers 12345 and 0 do not make personality value 0 a ★.
        EXPECT_EQ(row.substr(row.size() - 16), "♀-1,00000000,0,") << row;

        // Final view: the value's position depends on the draws; try seeds until a row
        // takes its personality value from it.
        int rows_seen = 0;
        // Changing the low half of the state changes the neighbouring draws, and with them the
        // position the personality value is read from.
        for (std::uint32_t low = 0; low < 200; ++low) {
            ListRequest final_view = egg_example(0, true);
            final_view.initial_seed = testing::seed_before(std::uint64_t{value} << 32 | low, 8);
            final_view.last = 0;
            const std::string file = list_bytes(egg_list, final_view);
            // Each seed's list is checked in full here, before rows that took their personality
            // value from elsewhere are skipped.
            ASSERT_SAME_LIST(file, testing::plain_final_egg_list(final_view));
            const std::string row = testing::split_crlf(file).at(2);
            if (row.find(",00000000,0,") == std::string::npos) continue;
            ++rows_seen;
            EXPECT_NE(row.find(",♀,"), std::string::npos) << row;
            EXPECT_TRUE(row.find(",特性1,") != std::string::npos || row.find(",夢特性,") != std::string::npos) << row;
        }
        // Without this the loop could skip every seed and pass having checked nothing.
        EXPECT_GT(rows_seen, 0);
    }
}

// The block's four runs meet without a gap or an overlap, whatever its size, and a value
// past its end comes from the generator.
TEST(TableBlock, HoldsTheGeneratorsValuesAndReadsPastItsEnd) {
    const std::uint64_t seed = 0x0123456789ABCDEF;
    // Index 0 is position 500, and the 40 extra values serve the reads past the block's end.
    const auto plain = testing::plain_values(seed, 500, table_capacity + 40);
    ListRequest request;
    request.initial_seed = seed;
    TableBlock block;
    block.start = 500;
    // These are last indices, so 0 to 2 mean blocks of one to three values, fewer than the four
    // runs. The sizes must rise: the block is refilled from the same seed, and a larger fill made
    // earlier would leave correct values that hide a gap.
    for (const std::int32_t last_index : {0, 1, 2, 3, 4, 5, 6, 7, 10, 9998, table_capacity - 1}) {
        fill_block(block, advance_seed_by(seed, 500), last_index);
        for (std::int32_t k = 0; k <= last_index; ++k)
            ASSERT_EQ(block.values[k], plain[static_cast<std::size_t>(k)]) << last_index << " " << k;
        // Reads past the end need request.initial_seed, since the block has no value for them.
        // Position 10539 is index 10039 of the plain values, which must stay below table_capacity
        // + 40.
        for (const std::int64_t position : {500 + last_index + 1, 500 + last_index + 7, 10539})
            EXPECT_EQ(value_at(block, request, position), plain[static_cast<std::size_t>(position - 500)]) << position;
    }
}

}  // namespace
}  // namespace quillmarsh

/*
 * Checks the egg list's printed bytes, the draw rules beneath them and the block code that works
 * on many draws at once. Expected files are written out row by row for one fixed seed, so a change
 * in a column, a rule or a draw's position shows as a byte difference. The edge tests take values
 * a random seed would hardly hit: the limits of each rule, and draws of 0 and 1 planted by working
 * the seed backwards. The last two tests compare the other kernels with the plain one, and a
 * filled table block with values computed separately.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/cp932_literal.h"
#include "lists/egg_filter.h"
#include "lists/egg_kernels.h"
#include "lists/egg_list.h"
#include "lists/table_blocks.h"
#include "lists/lists.h"
#include "reference_lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::crlf_lines;
using testing::list_bytes;

// Asks for rows 0 to 2; both ends count, so last = 0 leaves one row. The optional boxes come in
// the order メタモン, 変わらず.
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
    // An offset of 2 starts the list two values on, yet the printed count begins again at 0: the
    // one row expected is row 2 of the first case, numbered 0.
    ListRequest offset_two = egg_example(44866, true);
    offset_two.offset = 2;
    offset_two.last = 0;
    struct Case {
        ListRequest request;
        std::string file;
    };
    // The ★ follows from the ids: 12345 is 3039 in hex and 44866 is AF42, which xor to 9F7B, and
    // so do the halves of E0447F3F. The halves of 5D708CA8 give D1D8, so row 1 has none. 性別値 is
    // the value's low byte: 3F is 63 and ♀, A8 is 168 and ♂. Setting both boxes changes natures,
    // parents and abilities here but leaves the three personality values as they were.
    const Case cases[] = {
        {egg_example(44866, true),
         crlf_lines({u8"＜メタモン無し・変わらず無し＞"_cp932, u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い"_cp932,
                     u8"0,がんばりや,D-後,H-後,S-先,♀,特性1,E0447F3F,63,★"_cp932, u8"1,ゆうかん　,D-後,H-先,B-後,♂,夢特性,5D708CA8,168,"_cp932,
                     u8"2,れいせい　,D-後,H-後,S-先,♀,夢特性,E0447F3F,63,★"_cp932})},
        {egg_example(44866, true, true, true),
         crlf_lines({u8"＜メタモン有り・変わらず有り＞"_cp932, u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い"_cp932,
                     u8"0,がんばりや,D-後,H-後,S-先,♀,特性1,E0447F3F,63,★"_cp932, u8"1,変わらず　,D-後,H-先,B-後,♂,特性1,5D708CA8,168,"_cp932,
                     u8"2,変わらず　,D-先,H-後,S-先,♀,特性1,E0447F3F,63,★"_cp932})},
        {offset_two,
         crlf_lines({u8"＜メタモン無し・変わらず無し＞"_cp932, u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い"_cp932,
                     u8"0,れいせい　,D-後,H-後,S-先,♀,夢特性,E0447F3F,63,★"_cp932})},
    };
    for (const Case& c : cases) EXPECT_SAME_LIST(list_bytes(egg_list, c.request), c.file);
}

TEST(EggList, PerStepViewExamples) {
    struct Case {
        ListRequest request;
        std::string file;
    };
    // 乱数 is the high half of the generator's state, so row 0 shows 01234567 from the seed. With
    // both boxes set, row 0 already has B6D20EA1, which row 2 has with both clear: the personality
    // value is read two positions later. With 59751 (E967) the ★ falls on row 0, as 3039 xor E967
    // is D95E and so is CCD7 xor 1589.
    const Case cases[] = {
        {egg_example(44866, false),
         crlf_lines({u8"＜メタモン無し・変わらず無し＞"_cp932, u8"消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値,色違い"_cp932,
                     u8"0,01234567,がんばりや,×,D-後,♂-2,CCD71589,137,"_cp932, u8"1,1DB90D64,ゆうかん　,夢,D-後,♂-2,B053DB81,129,"_cp932,
                     u8"2,B6637069,れいせい　,夢,D-後,♂-1,B6D20EA1,161,"_cp932})},
        {egg_example(59751, false),
         crlf_lines({u8"＜メタモン無し・変わらず無し＞"_cp932, u8"消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値,色違い"_cp932,
                     u8"0,01234567,がんばりや,×,D-後,♂-2,CCD71589,137,★"_cp932, u8"1,1DB90D64,ゆうかん　,夢,D-後,♂-2,B053DB81,129,"_cp932,
                     u8"2,B6637069,れいせい　,夢,D-後,♂-1,B6D20EA1,161,"_cp932})},
        {egg_example(44866, false, true, true),
         crlf_lines({u8"＜メタモン有り・変わらず有り＞"_cp932, u8"消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値,色違い"_cp932,
                     u8"0,01234567,がんばりや,D-後,♂-1,B6D20EA1,161,"_cp932, u8"1,1DB90D64,変わらず　,D-後,♀-2,10DD2F31,49,"_cp932,
                     u8"2,B6637069,変わらず　,D-先,♂-2,007BD8B2,178,"_cp932})},
    };
    for (const Case& c : cases) EXPECT_SAME_LIST(list_bytes(egg_list, c.request), c.file);
}

// These are the settings with just one box set; both clear and both set have their headers in the
// two example tests above. メタモン removes the 夢遺伝 column from the per-step view, while the final
// view keeps one set of columns throughout.
TEST(EggList, HeadersOfEveryBoxSetting) {
    struct Case {
        bool final_only, metamon, kawarazu;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {true, false, true, u8"＜メタモン無し・変わらず有り＞"_cp932, u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い"_cp932},
        {true, true, false, u8"＜メタモン有り・変わらず無し＞"_cp932, u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い"_cp932},
        {false, true, false, u8"＜メタモン有り・変わらず無し＞"_cp932, u8"消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値,色違い"_cp932},
        {false, false, true, u8"＜メタモン無し・変わらず有り＞"_cp932, u8"消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値,色違い"_cp932},
    };
    for (const Case& c : cases) {
        // egg_example leaves last at 2, so a first of 5 makes the range of rows empty.
        ListRequest request = egg_example(0, c.final_only, c.metamon, c.kawarazu);
        request.first = 5;  // header lines only
        EXPECT_SAME_LIST(list_bytes(egg_list, request), crlf_lines({c.line1, c.line2}));
    }
}

// Rows 0 to 400 are compared in each view, so a correction that moved a draw or changed a ★ among
// them would show.
TEST(EggList, IdCorrectionChangesNothingInEitherView) {
    for (bool final_only : {false, true}) {
        ListRequest plain = egg_example(54320, final_only);
        plain.last = 400;
        ListRequest corrected = plain;
        corrected.id_correction = true;
        EXPECT_SAME_LIST(list_bytes(egg_list, corrected), list_bytes(egg_list, plain)) << final_only;
    }
}

// One drawn value and what each rule makes of it. pv is one less than the value, except that 0 and
// 1 both give 0.
struct EggRuleCase {
    std::uint32_t value;
    bool dream;
    int stat;
    std::uint32_t pv;
};
// The edges agree with taking the high word of value times n as the choice among n. For stats,
// 2AAAAAAA times 6 is FFFFFFFC, still choice 0, and 2AAAAAAB times 6 is 100000002, choice 1. For
// the dream test, 66666666 times 5 is 1FFFFFFFE and 66666667 times 5 is 200000003, so it passes
// from choice 2 of 5 on.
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
    // FFFF has all sixteen bits below bit 16 set and still gives 1, so the ability rests on bit
    // 16. The four checks after it straddle the top bit in the same way.
    EXPECT_EQ(ability_number(0x0000FFFF), 1);
    EXPECT_EQ(ability_number(0x00010000), 2);
    EXPECT_TRUE(kawarazu_test(0x80000000));
    EXPECT_FALSE(kawarazu_test(0x7FFFFFFF));
    EXPECT_EQ(later_parent(0x80000000), 1);
    EXPECT_EQ(later_parent(0x7FFFFFFF), 0);
}

TEST(EggList, ZeroAndOneAtThePersonalityValuePosition) {
    // Draws of 0 and 1 both become personality value 0, so one expected text serves both.
    for (std::uint32_t value : {0u, 1u}) {
        // Per-step view, both boxes clear: the personality value comes from position 4.
        ListRequest step = egg_example(0, false);
        // seed_before works back to the seed that reaches this state 4 steps later. The wanted
        // value sits in the high half, the part a draw returns.
        step.initial_seed = testing::seed_before(std::uint64_t{value} << 32 | 0x12345678, 4);
        step.last = 0;
        const std::string row = testing::split_crlf(list_bytes(egg_list, step)).at(2);
        // The 16 bytes are ♀, two bytes in CP932, and 14 of ASCII. Ending on the comma also shows
        // that the ★ field is empty.
        EXPECT_EQ(row.substr(row.size() - 16), u8"♀-1,00000000,0,"_cp932) << row;

        // Final view: the value's position depends on the draws; try seeds until a row
        // takes its personality value from it.
        int rows_seen = 0;
        for (std::uint32_t low = 0; low < 200; ++low) {
            ListRequest final_view = egg_example(0, true);
            // Each low half gives other draws before position 8, and so other ways through the
            // row, while the draw at position 8 keeps its value.
            final_view.initial_seed = testing::seed_before(std::uint64_t{value} << 32 | low, 8);
            final_view.last = 0;
            const std::string file = list_bytes(egg_list, final_view);
            // Seeds whose row takes its value from elsewhere are still compared with the reference
            // before being passed over.
            ASSERT_SAME_LIST(file, testing::plain_final_egg_list(final_view));
            const std::string row = testing::split_crlf(file).at(2);
            if (row.find(",00000000,0,") == std::string::npos) continue;
            ++rows_seen;
            EXPECT_NE(row.find(u8",♀,"_cp932), std::string::npos) << row;
            // Bit 16 of 0 is clear, so 特性2 would be wrong; 夢特性 may stand in the number's place.
            EXPECT_TRUE(row.find(u8",特性1,"_cp932) != std::string::npos || row.find(u8",夢特性,"_cp932) != std::string::npos) << row;
        }
        // Without this, the checks on the row could pass by never running.
        EXPECT_GT(rows_seen, 0);
    }
}

// Each kernel the processor runs gives the plain kernel's bytes and marks, over a block
// whose length no vector divides: random values, and values at the edges of each stat and
// of the natures a filter keeps, for sets of one, two and more runs, with and without 変わらず
// kept, every opening and a few sets of stats asked for.
TEST(EggBlockKernels, EachGivesThePlainKernelsBytesAndMarks) {
    const std::span<const EggBlockKernel> kernels = egg_block_kernels();
    // The plain kernel has to be first: front() is the reference below, and subspan(1) holds the
    // kernels under test.
    ASSERT_STREQ(kernels.front().name, "plain");
    EXPECT_EQ(&chosen_egg_block_kernel(), &kernels.back());
    if (kernels.size() == 1) GTEST_SKIP() << "this processor runs the plain kernel only";
    std::vector<std::uint32_t> edges{0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    // Adds the values on both sides of the point where a choice begins; for stat 1 of 6 these are
    // 2AAAAAAA and 2AAAAAAB.
    const auto around = [&](std::uint32_t choice, std::uint32_t n) {
        const auto least = static_cast<std::uint32_t>(least_value_of(choice, n));
        edges.insert(edges.end(), {least - 1, least});
    };
    for (std::uint32_t stat = 1; stat < 6; ++stat) around(stat, 6);
    for (std::uint32_t nature = 1; nature < 25; ++nature) around(nature, 25);
    std::mt19937 random(39);
    constexpr std::int32_t count = 1000;
    // Marking a row looks at draws after it, so the bytes run past the last row by the longest
    // opening, 4, and two for each pair.
    constexpr std::int32_t read = count + 4 + 2 * pairs_looked_at;
    std::vector<std::uint32_t> values(read + 1);
    // Every third value is an edge. There are 62 edges, 4 and then two for each of 5 stats and 24
    // natures, so they repeat after 186 values. As 186 is no multiple of 4 or 8, an edge moves to
    // another vector lane from one round to the next.
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = k % 3 == 0 ? edges[k / 3 % edges.size()] : static_cast<std::uint32_t>(random());

    // 0x1555555 sets the even natures from 0 to 24, which makes thirteen runs of one nature each.
    const std::uint32_t nature_sets[] = {0, 1u << 3, 1u << 3 | 1u << 10, 0x1555555, 1u << kawarazu_nature_bit,
                                         1u << kawarazu_nature_bit | 1u << 24};
    const std::uint8_t asked_sets[] = {0, 1u << 5, 1u << 5 | 1u << 1, 1u << 0 | 1u << 2 | 1u << 4};
    for (const std::uint32_t natures : nature_sets) {
        for (const bool with_kawarazu : {false, true}) {
            RowFilter filter;
            filter.natures = natures;
            const ValueByteTest test = value_byte_test(filter, with_kawarazu);
            std::vector<std::uint8_t> plain_bytes(read);
            kernels.front().value_bytes(test, values.data(), read, plain_bytes.data());
            for (const EggBlockKernel& kernel : kernels.subspan(1)) {
                std::vector<std::uint8_t> bytes(read);
                kernel.value_bytes(test, values.data(), read, bytes.data());
                for (std::int32_t k = 0; k < read; ++k)
                    ASSERT_EQ(bytes[k], plain_bytes[k]) << kernel.name << ": value " << k << " (" << std::hex << values[k]
                                                        << "), natures " << natures << u8", 変わらず "_cp932 << with_kawarazu;
                for (const int opening : {2, 3, 4}) {
                    for (const std::uint8_t asked : asked_sets) {
                        std::vector<std::uint8_t> plain_marks(count), marks(count);
                        // The bytes were found equal just above, so a difference in marks comes
                        // from mark_by_first_draws and not from its input.
                        kernels.front().mark_by_first_draws(plain_bytes.data(), opening, asked, count, plain_marks.data());
                        kernel.mark_by_first_draws(bytes.data(), opening, asked, count, marks.data());
                        for (std::int32_t k = 0; k < count; ++k)
                            ASSERT_EQ(marks[k], plain_marks[k]) << kernel.name << ": row " << k << ", opening " << opening
                                                                << ", stats asked " << int{asked} << ", natures " << std::hex << natures;
                    }
                }
            }
        }
    }
}

// The block's four runs meet without a gap or an overlap, whatever its size, and a value
// past its end comes from the generator.
TEST(TableBlock, HoldsTheGeneratorsValuesAndReadsPastItsEnd) {
    const std::uint64_t seed = 0x0123456789ABCDEF;
    const auto plain = testing::plain_values(seed, 500, table_capacity + 40);
    ListRequest request;
    request.initial_seed = seed;
    TableBlock block;
    // start must agree with the seed given to fill_block, which is advanced by the same 500. The
    // request keeps the seed of position 0.
    block.start = 500;
    // Up to last_index 2 there are fewer values than runs, so some run has to be empty.
    for (const std::int32_t last_index : {0, 1, 2, 3, 4, 5, 6, 7, 10, 9998, table_capacity - 1}) {
        fill_block(block, advance_seed_by(seed, 500), last_index);
        for (std::int32_t k = 0; k <= last_index; ++k)
            ASSERT_EQ(block.values[k], plain[static_cast<std::size_t>(k)]) << last_index << " " << k;
        // Position 10539 is index 10039 of plain, which holds table_capacity + 40 values, so this
        // lookup needs a capacity of at least 10000.
        for (const std::int64_t position : {500 + last_index + 1, 500 + last_index + 7, 10539})
            EXPECT_EQ(value_at(block, request, position), plain[static_cast<std::size_t>(position - 500)]) << position;
    }
}

}  // namespace
}  // namespace quillmarsh

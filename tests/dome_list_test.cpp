/*
 * Compares whole dome lists with literal CP932 lines, then tests the draw beneath them.
 * draw_dome_lineup turns six consecutive 32-bit values into six trainer numbers, taking each
 * trainer out of the pool once drawn, so the pool shrinks from 52 to 47. The last test checks the
 * names and that line-ups hold no repeats.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "core/cp932_literal.h"
#include "lists/dome_list.h"
#include "lists/lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::crlf_lines;
using testing::example_request;
using testing::list_bytes;

TEST(DomeList, Examples) {
    // A row starts one value after the row before, but is not simply that row shifted: a value
    // drawn fifth in row 1 is drawn fourth in row 2, from a pool one larger, and may pick another
    // trainer.
    EXPECT_SAME_LIST(
        list_bytes(dome_list, example_request(0x0123456789ABCDEF, 0, 0, 3)),
        crlf_lines({u8"消費数,1,2,3,4,5,6"_cp932,
                    u8"0,OLのアツコ,おぼっちゃまのアンソニー,ベーカリーのユリエ,ポケモンブリーダーのヒロユキ,ポケモンブリーダーのユキエ,パラソルおねえさんのヒヅキ"_cp932,
                    u8"1,おぼっちゃまのアンソニー,ベーカリーのユリエ,ポケモンブリーダーのヒロユキ,ポケモンブリーダーのユキエ,パラソルおねえさんのヒヅキ,ビジネスマンのトシオ"_cp932,
                    u8"2,ベーカリーのユリエ,ポケモンブリーダーのヒロユキ,ポケモンブリーダーのユキエ,バトルガールのユウキ,ビジネスマンのトシオ,エリートトレーナーのタツヤ"_cp932,
                    u8"3,ほいくしのナナコ,ポケモンブリーダーのヒロユキ,パラソルおねえさんのヒヅキ,ビジネスマンのトシオ,エリートトレーナーのタツヤ,OLのアツコ"_cp932}));
    EXPECT_SAME_LIST(
        list_bytes(dome_list, example_request(0x0123456789ABCDEF, 5, 0, 1)),
        crlf_lines({u8"消費数,1,2,3,4,5,6"_cp932,
                    u8"0,ビジネスマンのトシオ,ベーカリーのユリエ,エリートトレーナーのタツヤ,OLのアツコ,パラソルおねえさんのヒヅキ,やまおとこのダイサク"_cp932,
                    u8"1,ベーカリーのユリエ,エリートトレーナーのタツヤ,OLのアツコ,パラソルおねえさんのヒヅキ,やまおとこのダイサク,スキンヘッズのテツヤ"_cp932}));
    EXPECT_SAME_LIST(list_bytes(dome_list, example_request(0x0123456789ABCDEF, 0, 1, 0)),
                     crlf_lines({u8"消費数,1,2,3,4,5,6"_cp932}));
}

// The six values a line-up is drawn from, all one value.
std::array<std::uint32_t, 6> values_of(std::uint32_t value) {
    std::array<std::uint32_t, 6> values;
    values.fill(value);
    return values;
}

TEST(DrawDomeLineup, EndsOfTheValueRangeDrawTheEndsOfThePool) {
    // The remaining trainers keep their order: once 0 is gone, place 0 is trainer 1.
    EXPECT_EQ(draw_dome_lineup(values_of(0).data()), (DomeLineup{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(draw_dome_lineup(values_of(0xFFFFFFFF).data()), (DomeLineup{51, 50, 49, 48, 47, 46}));
}

TEST(DrawDomeLineup, EachPoolSizeSplitsTheRangeAtItsOwnValue) {
    // Smallest values that draw place 1 instead of place 0, for pools of 52 down to 47.
    const std::uint32_t first_of_place_one[] = {0x04EC4EC5, 0x05050506, 0x051EB852, 0x0539782A, 0x05555556, 0x0572620B};
    // Each edge is 2^32 divided by the pool size, rounded up: 2^32 / 52 is about 82595524.9,
    // giving 82595525, or 0x04EC4EC5.
    for (int j = 0; j < 6; ++j) {
        // Draw j meets the edge of its own pool; the draws before it take place 0 each.
        for (const bool at_edge : {false, true}) {
            std::array<std::uint32_t, 6> values = values_of(0);
            values[j] = first_of_place_one[j] - (at_edge ? 0 : 1);
            const DomeLineup lineup = draw_dome_lineup(values.data());
            // Places 0 .. j-1 took trainers 0 .. j-1; place 1 of the rest is trainer j + 1.
            EXPECT_EQ(lineup[j], at_edge ? j + 1 : j) << "draw " << j;
        }
    }
}

TEST(TrainerTable, SixDifferentNamesWithoutCommasInEveryRow) {
    for (std::string_view name : TrainerTable) {
        // A comma inside a name would split its column in the list.
        EXPECT_EQ(name.find(','), std::string_view::npos) << name;
        // Sizes are in bytes: in CP932, OLのアツコ takes 10 and ポケモンブリーダーのヒロユキ 28.
        EXPECT_GE(name.size(), 10u) << name;
        EXPECT_LE(name.size(), 28u) << name;
    }
    const auto values = testing::plain_values(0x9E3779B97F4A7C15, 0, 2000);
    // The last start, 1989, reads up to index 1994, within the 2000 values requested.
    for (int p = 0; p < 1990; ++p) {
        const DomeLineup lineup = draw_dome_lineup(values.data() + p);
        ASSERT_EQ(std::set<int>(lineup.begin(), lineup.end()).size(), 6u) << p;
    }
}

}  // namespace
}  // namespace quillmarsh

/*
 * Checks a table of successive 64-bit seeds and their 32-bit values, and the function that jumps
 * many steps at once. A table is used in a fixed order: reset sets position 0, a fill or extension
 * computes the later positions, and slide shifts what is there.
 */
#include <gtest/gtest.h>

#include "core/random_table.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

struct SeedCase {
    std::uint64_t initial;
    int position;
    std::uint64_t seed;
    std::uint32_t value;
};
// A value is the upper half of its seed: 0x1DB90D64B7ACC50E gives 0x1DB90D64, and 0x269EC3, which
// fits in the lower half, gives 0.
constexpr SeedCase seed_cases[] = {
    {0, 1, 0x0000000000269EC3, 0x00000000},
    {0, 2, 0x7188D00C55AE9CB2, 0x7188D00C},
    {0x0123456789ABCDEF, 0, 0x0123456789ABCDEF, 0x01234567},
    {0x0123456789ABCDEF, 1, 0x1DB90D64B7ACC50E, 0x1DB90D64},
    {0x0123456789ABCDEF, 2, 0xB66370693826DB49, 0xB6637069},
    {0xFFFFFFFFFFFFFFFF, 1, 0xA2A7749A941F155E, 0xA2A7749A},
    {1, 1, 0x5D588B656C2E2828, 0x5D588B65},
};

TEST(RandomTable, HoldsTheSeedsOfTheSequence) {
    RandomTable table;
    for (const SeedCase& c : seed_cases) {
        table.reset(c.initial);
        table.fill_through(2);
        EXPECT_EQ(table.seeds[c.position], c.seed) << std::hex << c.initial << " at " << c.position;
        EXPECT_EQ(table.values[c.position], c.value) << std::hex << c.initial << " at " << c.position;
    }
}

TEST(RandomTable, FillBelowOneKeepsPositionZeroOnly) {
    RandomTable table;
    for (int bound : {0, -1, -50}) {
        table.reset(0x0123456789ABCDEF);
        table.fill_through(bound);
        // A negative bound must not end up in filled_through, since position 0 is valid from reset
        // on.
        EXPECT_EQ(table.filled_through, 0);
        EXPECT_EQ(table.values[0], 0x01234567u);
    }
}

TEST(RandomTable, ExtendComputesOnlyWhatIsMissing) {
    RandomTable table;
    table.reset(0x0123456789ABCDEF);
    table.fill_through(5);
    table.values[5] = 0xDEADBEEF;  // recomputing index 5 would overwrite this
    table.extend_to(5);
    table.extend_to(3);
    EXPECT_EQ(table.filled_through, 5);
    EXPECT_EQ(table.values[5], 0xDEADBEEFu);
    // The marker sits only in values[5] and seeds[5] is intact, so position 7 must still hold the
    // sequence's own value.
    table.extend_to(7);
    EXPECT_EQ(table.filled_through, 7);
    EXPECT_EQ(table.values[7], 0x10DD2F32u);
}

TEST(RandomTable, SlideMovesTheWindowOnePosition) {
    RandomTable whole;
    whole.reset(0x0123456789ABCDEF);
    whole.fill_through(12);
    RandomTable window;
    window.reset(0x0123456789ABCDEF);
    window.fill_through(10);
    for (int i = 0; i < 3; ++i) window.slide();
    // After three slides position k holds what was at k + 3, so k = 9 needs whole filled through
    // 12.
    for (int k = 0; k <= 9; ++k) {
        EXPECT_EQ(window.seeds[k], whole.seeds[k + 3]) << k;
        EXPECT_EQ(window.values[k], whole.values[k + 3]) << k;
    }
}

TEST(RandomTable, FillStopsAtTheCapacity) {
    RandomTable table;
    table.reset(7);
    table.fill_through(table_capacity + 500);
    // A bound past the end is cut to the last index, not refused.
    EXPECT_EQ(table.filled_through, table_capacity - 1);
    table.extend_to(table_capacity * 3);
    EXPECT_EQ(table.filled_through, table_capacity - 1);
}

TEST(AdvanceSeedBy, EqualsSteppingOneAtATime) {
    for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{0x0123456789ABCDEF}, ~std::uint64_t{0}}) {
        std::uint64_t stepped = seed;
        for (std::uint64_t n = 0; n <= 1100; ++n) {
            // The check comes before the step, so n = 0 must return the seed unchanged.
            ASSERT_EQ(advance_seed_by(seed, n), stepped) << n;
            stepped = advance_seed(stepped);
        }
    }
    // Stepping is compared only up to 1100; this checks one far jump, by its upper half because
    // plain values carry no more.
    const auto far = testing::plain_values(0x0123456789ABCDEF, 99999999, 1);
    EXPECT_EQ(high_half(advance_seed_by(0x0123456789ABCDEF, 99999999)), far[0]);
}

}  // namespace
}  // namespace quillmarsh

/*
 * Checks the generator's jump and block fill against known seeds, then the jump against plain
 * stepping. Short distances are compared seed by seed, and one far position by its upper half with
 * the step-by-step values from the test support.
 */
#include <gtest/gtest.h>

#include "core/random_table.h"
#include "lists/table_blocks.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

struct SeedCase {
    std::uint64_t initial;
    int position;
    std::uint64_t seed;
    std::uint32_t value;
};
// The value is the upper 32 bits of the seed at that position, and position 0 is the initial seed
// itself, before any step.
constexpr SeedCase seed_cases[] = {
    {0, 1, 0x0000000000269EC3, 0x00000000},
    {0, 2, 0x7188D00C55AE9CB2, 0x7188D00C},
    {0x0123456789ABCDEF, 0, 0x0123456789ABCDEF, 0x01234567},
    {0x0123456789ABCDEF, 1, 0x1DB90D64B7ACC50E, 0x1DB90D64},
    {0x0123456789ABCDEF, 2, 0xB66370693826DB49, 0xB6637069},
    {0xFFFFFFFFFFFFFFFF, 1, 0xA2A7749A941F155E, 0xA2A7749A},
    {1, 1, 0x5D588B656C2E2828, 0x5D588B65},
};

// What every list reads: the seed at a position, by the jump to it, and the values of a
// block filled from the first seed.
TEST(Generator, GivesTheSeedsAndValuesOfTheSequence) {
    for (const SeedCase& c : seed_cases) {
        EXPECT_EQ(advance_seed_by(c.initial, static_cast<std::uint64_t>(c.position)), c.seed)
            << std::hex << c.initial << " at " << c.position;
        TableBlock block;
        fill_block(block, c.initial, 2);
        EXPECT_EQ(block.values[c.position], c.value) << std::hex << c.initial << " at " << c.position;
    }
}

TEST(AdvanceSeedBy, EqualsSteppingOneAtATime) {
    for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{0x0123456789ABCDEF}, ~std::uint64_t{0}}) {
        std::uint64_t stepped = seed;
        // Starting at 0 also requires a jump of no steps to return the seed unchanged; running
        // past 1024 brings in counts with bit 10 set.
        for (std::uint64_t n = 0; n <= 1100; ++n) {
            ASSERT_EQ(advance_seed_by(seed, n), stepped) << n;
            stepped = advance_seed(stepped);
        }
    }
    const auto far = testing::plain_values(0x0123456789ABCDEF, 99999999, 1);
    EXPECT_EQ(high_half(advance_seed_by(0x0123456789ABCDEF, 99999999)), far[0]);
}

}  // namespace
}  // namespace quillmarsh

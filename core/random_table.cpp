/*
 * Steps a 64-bit linear congruential generator, singly to fill a table or in one jump, keeping
 * each seed beside its upper 32 bits.
 */
#include "core/random_table.h"

#include <algorithm>

namespace quillmarsh {

std::uint64_t advance_seed_by(std::uint64_t seed, std::uint64_t steps) {
    std::uint64_t multiplier = seed_multiplier;
    std::uint64_t increment = seed_increment;
    while (steps != 0) {
        if (steps & 1) seed = seed * multiplier + increment;
        // Must precede the squaring: applying x*m+c twice gives x*m*m + (c*m+c), with the old m.
        increment = increment * multiplier + increment;
        multiplier *= multiplier;
        steps >>= 1;
    }
    return seed;
}

void RandomTable::reset(std::uint64_t initial_seed) {
    seeds[0] = initial_seed;
    values[0] = high_half(initial_seed);
    filled_through = 0;
}

void RandomTable::fill_through(std::int32_t n) {
    filled_through = 0;
    extend_to(n);
}

// Continues from the last filled entry, so reset must have set entry 0; a smaller n changes
// nothing.
void RandomTable::extend_to(std::int32_t n) {
    n = std::min(n, table_capacity - 1);
    for (std::int32_t k = filled_through + 1; k <= n; ++k) {
        seeds[k] = advance_seed(seeds[k - 1]);
        values[k] = high_half(seeds[k]);
    }
    filled_through = std::max(filled_through, n);
}

// Moves only entries 0 to 9.
void RandomTable::slide() {
    const std::uint64_t next = advance_seed(seeds[9]);
    for (int k = 0; k < 9; ++k) {
        seeds[k] = seeds[k + 1];
        values[k] = values[k + 1];
    }
    seeds[9] = next;
    values[9] = high_half(next);
}

}  // namespace quillmarsh

/*
 * Composes many generator steps into one by walking the bits of the count, lowest first.
 */
#include "core/random_table.h"

namespace quillmarsh {

SeedJump seed_jump(std::uint64_t steps) {
    SeedJump jump;
    std::uint64_t multiplier = seed_multiplier;
    std::uint64_t increment = seed_increment;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1) {
            jump.multiplier *= multiplier;
            jump.increment = jump.increment * multiplier + increment;
        }
        // Needs the old multiplier, so it comes before the squaring.
        increment = increment * multiplier + increment;
        multiplier *= multiplier;
    }
    return jump;
}

}  // namespace quillmarsh

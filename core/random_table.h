// The random core: the game's generator, its jumps over many steps, and the size of the
// table of values a list reads a block at a time.
// Plain logic on fixed-size data; it includes nothing from lists/, ui/ or any window library.
#pragma once

#include <cstdint>

namespace quillmarsh {

inline constexpr std::uint64_t seed_multiplier = 0x5D588B656C078965;
inline constexpr std::uint64_t seed_increment = 0x269EC3;

constexpr std::uint64_t advance_seed(std::uint64_t seed) {
    return seed * seed_multiplier + seed_increment;
}

// n steps of the generator as one step, seed * multiplier + increment: n steps of an LCG
// compose into one, by squaring, so far positions cost O(log n).
struct SeedJump {
    std::uint64_t multiplier = 1;
    std::uint64_t increment = 0;

    constexpr std::uint64_t from(std::uint64_t seed) const { return seed * multiplier + increment; }
};
SeedJump seed_jump(std::uint64_t steps);

inline std::uint64_t advance_seed_by(std::uint64_t seed, std::uint64_t steps) { return seed_jump(steps).from(seed); }

constexpr std::uint32_t high_half(std::uint64_t seed) {
    return static_cast<std::uint32_t>(seed >> 32);
}

// The values a list reads at a time: a block of positions (lists/table_blocks.h).
inline constexpr std::int32_t table_capacity = 10000;

}  // namespace quillmarsh

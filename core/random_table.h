// The random core: the game's generator and the table of its values.
// Plain logic on fixed-size data; it includes nothing from lists/, ui/ or any window library.
#pragma once

#include <cstdint>

namespace quillmarsh {

inline constexpr std::uint64_t seed_multiplier = 0x5D588B656C078965;
inline constexpr std::uint64_t seed_increment = 0x269EC3;

constexpr std::uint64_t advance_seed(std::uint64_t seed) {
    return seed * seed_multiplier + seed_increment;
}

// n steps at once: n steps of an LCG are one step with a composed multiplier and
// increment, composed by squaring, so far positions cost O(log n).
std::uint64_t advance_seed_by(std::uint64_t seed, std::uint64_t steps);

constexpr std::uint32_t high_half(std::uint64_t seed) {
    return static_cast<std::uint32_t>(seed >> 32);
}

inline constexpr std::int32_t table_capacity = 10000;

// Index k holds the seed k steps after the one given to reset (or, after slides,
// after the window's current position). Bounds past the capacity are cut to it.
struct RandomTable {
    std::uint64_t seeds[table_capacity];
    std::uint32_t values[table_capacity];
    std::int32_t filled_through;

    void reset(std::uint64_t initial_seed);
    void fill_through(std::int32_t n);
    void extend_to(std::int32_t n);
    void slide();
};

}  // namespace quillmarsh

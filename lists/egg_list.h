// The egg value rules, shared by the final-results and the per-step views.
#pragma once

#include <cstdint>

#include "core/natures.h"

namespace quillmarsh {

inline constexpr const char* StatLabelTable[6] = {"H-", "A-", "B-", "C-", "D-", "S-"};

struct InheritancePick {
    std::int32_t stat;    // index into StatLabelTable
    std::int32_t parent;  // 1: the later parent ("後"), 0: the first ("先")
};

constexpr bool kawarazu_test(std::uint32_t value) { return value >= 0x80000000u; }
constexpr bool dream_test(std::uint32_t value) { return scale_to(value, 5) >= 2; }
constexpr int stat_index(std::uint32_t value) { return static_cast<int>(scale_to(value, 6)); }
constexpr int later_parent(std::uint32_t value) { return static_cast<int>(value >> 31); }
constexpr std::uint32_t egg_personality_value(std::uint32_t value) { return value == 0 ? 0 : value - 1; }
constexpr int gender_value(std::uint32_t pv) { return static_cast<int>(pv & 0xFF); }
constexpr bool is_female(int gender) { return gender <= 126; }
constexpr int ability_number(std::uint32_t pv) { return static_cast<int>((pv >> 16) & 1) + 1; }

}  // namespace quillmarsh

// The egg value rules, shared by the final-results and the per-step views.
#pragma once

#include <cstdint>

#include "core/natures.h"

namespace quillmarsh {

inline constexpr const char* StatLabelTable[6] = {"H-", "A-", "B-", "C-", "D-", "S-"};

// What the 性格 column shows when the 変わらず parent passes its nature on: as wide as a
// nature.
inline constexpr std::string_view kawarazu_name = "変わらず　";
static_assert(kawarazu_name.size() == nature_name_bytes);

struct InheritancePick {
    std::int32_t stat;    // index into StatLabelTable
    std::int32_t parent;  // 1: the later parent ("後"), 0: the first ("先")
};

constexpr bool kawarazu_test(std::uint32_t value) { return has_bit31(value); }
constexpr bool dream_test(std::uint32_t value) { return scale_to(value, 5) >= 2; }
constexpr int stat_index(std::uint32_t value) { return static_cast<int>(scale_to(value, 6)); }
constexpr int later_parent(std::uint32_t value) { return has_bit31(value) ? 1 : 0; }
constexpr std::uint32_t egg_personality_value(std::uint32_t value) { return value == 0 ? 0 : value - 1; }
constexpr int gender_value(std::uint32_t pv) { return static_cast<int>(pv & 0xFF); }
constexpr bool is_female(int gender) { return gender <= 126; }
constexpr int ability_number(std::uint32_t pv) { return static_cast<int>((pv >> 16) & 1) + 1; }

// The final view's search by nature and inherited stats tests a block's values with the
// widest vectors the processor has, chosen when the program starts; the tests run each
// way on the same rows.
enum class BlockTest { plain, sse2, avx2 };
bool processor_runs(BlockTest way);
void use_block_test(BlockTest way);  // from the next block on, until the next call

}  // namespace quillmarsh

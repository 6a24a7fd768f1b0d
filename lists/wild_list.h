// The wild-encounter list's appearance slots, named by the user's yasei.txt.
#pragma once

#include <cstdint>

#include "core/natures.h"
#include "lists/slot_names.h"

namespace quillmarsh {

inline constexpr std::uint32_t slot_bounds[appearance_slot_count - 1] = {320, 640, 800, 960, 1120, 1280,
                                                                          1360, 1440, 1504, 1568, 1584};

inline constexpr std::uint32_t slot_scale = 1600;

// The slot of a step r of the scale: the first whose bound is at least r.
constexpr int slot_of_scale(std::uint32_t r) {
    int slot = 0;
    while (slot < appearance_slot_count - 1 && r > slot_bounds[slot]) ++slot;
    return slot;
}

constexpr int appearance_slot(std::uint32_t value) { return slot_of_scale(scale_to(value, slot_scale)); }

}  // namespace quillmarsh

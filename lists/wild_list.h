// The wild-encounter list's appearance slots, named by the user's yasei.txt.
#pragma once

#include <cstdint>

#include "core/natures.h"
#include "lists/slot_names.h"

namespace quillmarsh {

inline constexpr std::uint32_t slot_bounds[appearance_slot_count - 1] = {320, 640, 800, 960, 1120, 1280,
                                                                          1360, 1440, 1504, 1568, 1584};

constexpr int appearance_slot(std::uint32_t value) {
    const std::uint32_t r = scale_to(value, 1600);
    int slot = 0;
    while (slot < appearance_slot_count - 1 && r > slot_bounds[slot]) ++slot;
    return slot;
}

}  // namespace quillmarsh

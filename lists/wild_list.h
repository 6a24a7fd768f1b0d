// The wild-encounter list and its appearance slots, named by the user's yasei.txt.
#pragma once

#include <cstdint>

#include "lists/list_output.h"
#include "lists/list_request.h"

namespace quillmarsh {

inline constexpr int slot_count = 12;
inline constexpr std::uint32_t slot_bounds[slot_count - 1] = {320, 640, 800, 960, 1120, 1280,
                                                               1360, 1440, 1504, 1568, 1584};

constexpr int appearance_slot(std::uint32_t value) {
    const std::uint32_t r = static_cast<std::uint32_t>((static_cast<std::uint64_t>(value) * 1600) >> 32);
    int slot = 0;
    while (slot < slot_count - 1 && r > slot_bounds[slot]) ++slot;
    return slot;
}

// Names outlive a command: a load replaces only the slots the file has lines for.
struct SlotNameTable {
    char names[slot_count][256] = {};
};

// The table of this run of the program, shared by every wild-list command.
SlotNameTable& run_slot_names();

void load_slot_names(SlotNameTable& table, const char* path = "yasei.txt");
// The rows alone, with the given names; write_wild_header writes the header lines.
void write_wild_rows(const ListRequest& request, const SlotNameTable& names, ListOutput& out);

}  // namespace quillmarsh

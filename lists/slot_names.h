// The wild list's appearance-slot names, read from the user's yasei.txt. The program that
// runs the commands owns one table for its whole run and passes it to the list.
#pragma once

namespace quillmarsh {

inline constexpr int appearance_slot_count = 12;

// Names outlive a command: a load replaces only the slots the file has lines for.
struct SlotNameTable {
    char names[appearance_slot_count][256] = {};
};

void load_slot_names(SlotNameTable& table, const char* path = "yasei.txt");

}  // namespace quillmarsh

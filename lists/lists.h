// The five lists, one unit each, and the fields their rows share.
#pragma once

#include <cstdint>

#include "core/natures.h"
#include "lists/list_format.h"

namespace quillmarsh {

extern const ListFormat fixed_list;
extern const ListFormat wild_list;
extern const ListFormat egg_list;
extern const ListFormat delivery_list;
extern const ListFormat dome_list;

// The 性格 column: every name is as wide as the table's.
inline void write_nature(std::string_view name, ListOutput& out) {
    out.fixed_width<nature_name_bytes>(name.data());
}

// The 色違い column, always last in its row.
inline void write_colour_end(std::uint32_t pv, const ListRequest& request, ListOutput& out) {
    out.either(is_colour_variant(pv, request.omote_id, request.ura_id), ",★\r\n", ",\r\n");
}

constexpr int stat_value(std::uint32_t value) {
    return static_cast<int>(value >> 27);
}

}  // namespace quillmarsh

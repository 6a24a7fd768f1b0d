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

// A search's test of a fixed or wild encounter row, by the columns it shows: its
// シンクロ mark (○ or not), its personality value and the value its nature comes from.
inline bool keeps_encounter(const RowFilter& filter, const ListRequest& request, bool shows_sync, std::uint32_t pv,
                            std::uint32_t nature_value) {
    return (!filter.star || is_colour_variant(pv, request.omote_id, request.ura_id)) && (!filter.sync || shows_sync) &&
           filter.keeps_nature(nature_index(nature_value));
}

constexpr int stat_value(std::uint32_t value) {
    return static_cast<int>(value >> 27);
}

}  // namespace quillmarsh

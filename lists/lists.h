// The list generators (lists/): the request, the table of lists (list_kinds.h), the
// machinery a list is written through, and one unit per list's format; this header
// declares the formats and holds what their rows share. Uses core/ only; knows no window.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/cp932_literal.h"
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
    out.either(is_colour_variant(pv, request.omote_id, request.ura_id), u8",★\r\n"_cp932, ",\r\n");
}

// A search's test of a fixed or wild encounter row, by the columns it shows: its
// シンクロ mark (○ or not), its personality value and the value its nature comes from.
inline bool keeps_encounter(const RowFilter& filter, const ListRequest& request, bool shows_sync, std::uint32_t pv,
                            std::uint32_t nature_value) {
    return (!filter.star || is_colour_variant(pv, request.omote_id, request.ura_id)) && (!filter.sync || shows_sync) &&
           filter.keeps_nature(nature_index(nature_value));
}

// A search for ★ among fixed or wild encounters: marks[k] tells whether the personality
// value drawn `pv_offset` positions after row k is a colour variant. One row in 8192 is, so
// this loop over a block is nearly all of such a search.
inline void mark_colour_encounters(const ListRequest& request, int pv_offset, const std::uint32_t* values,
                                   std::int32_t count, std::uint8_t* marks) {
    const std::uint32_t* raw = values + pv_offset;
    for (std::int32_t k = 0; k < count; ++k)
        marks[k] = is_colour_variant(
            encounter_personality_value(raw[k], request.id_correction, request.omote_id, request.ura_id),
            request.omote_id, request.ura_id);
}

// The part of all rows that a set of choices keeps, to pick the test that rejects most.
inline double share_kept(const ChoiceRuns& runs, std::uint32_t choices) {
    return std::min(1.0, static_cast<double>(runs.size()) / choices);
}

// A search of fixed or wild encounters without ★ first tests every row of a block by the
// nature, or by the シンクロ mark when that keeps fewer; `nature_at` is where the row's
// nature value lies, its シンクロ value at the row's own position.
inline void mark_encounter_columns(const RowFilter& filter, const ChoiceRuns& natures, int nature_at,
                                   const std::uint32_t* values, std::int32_t count, std::uint8_t* marks) {
    if (filter.sync && share_kept(natures, 25) > 0.5) {
        for (std::int32_t k = 0; k < count; ++k) marks[k] = has_bit31(values[k]);
        return;
    }
    const std::uint32_t* nature_values = values + nature_at;
    mark_held_choices(natures, count, marks,
                      [=](std::int32_t k) { return static_cast<std::uint32_t>(nature_index(nature_values[k])); });
}

inline bool asks_encounter_columns(const RowFilter& filter) { return filter.star || filter.sync || filter.natures != 0; }

constexpr int stat_value(std::uint32_t value) {
    return static_cast<int>(value >> 27);
}

}  // namespace quillmarsh

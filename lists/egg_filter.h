// What a search of the egg list tests: a row's columns, and a whole block of rows at once
// before any row is formatted.
#pragma once

#include <array>
#include <cstdint>

#include "lists/egg_kernels.h"
#include "lists/egg_list.h"
#include "lists/row_filter.h"

namespace quillmarsh {

// The final view's rows read as far as their draws go; a block holds this much beyond its
// last row, and a row that goes further (after dozens of repeated stats) asks the generator.
inline constexpr std::int32_t final_view_reach = 64;

// The 特性 a row shows, as a bit of RowFilter::abilities: the per-step view writes the
// ability number alone, also where its 夢遺伝 column shows 夢.
inline unsigned ability_bit(std::uint32_t pv, bool dream_ability) {
    return dream_ability ? ability_dream_bit : ability_number(pv) == 1 ? ability_first_bit : ability_second_bit;
}

// A search's test of what an egg's personality value shows: 色違い, the gender, and the
// ability (`ability`, the bit of what the row writes in its 特性 column).
inline bool keeps_pv(const RowFilter& filter, const ListRequest& request, std::uint32_t pv, unsigned ability) {
    if (filter.star && !is_colour_variant(pv, request.omote_id, request.ura_id)) return false;
    if (filter.gender != EggGender::any && is_female(gender_value(pv)) != (filter.gender == EggGender::female))
        return false;
    return filter.keeps_ability(ability);
}

// A search's test of an egg row. The inherited stats are asked of the final view only,
// which the command line and the search window make sure of.
inline bool keeps_egg(const RowFilter& filter, const ListRequest& request, const EggOpening& egg, std::uint32_t pv,
                      unsigned ability) {
    return filter.keeps_nature(egg.nature_bit) && keeps_pv(filter, request, pv, ability);
}

// The picks as bits of the stats drawn and of those from the later parent, with no branch
// on which pick shows which: that is as random as the draws. The three stats differ, so
// the first parent's are the rest.
inline bool keeps_inherited(const RowFilter& filter, const std::array<InheritancePick, 3>& picks) {
    unsigned drawn = 0;
    unsigned later = 0;
    for (const InheritancePick& pick : picks) {
        drawn |= 1u << pick.stat;
        later |= static_cast<unsigned>(pick.parent) << pick.stat;
    }
    for (int wanted = 0; wanted < filter.inherited_count; ++wanted) {
        const InheritedStat& stat = filter.inherited[wanted];
        const unsigned shown = stat.parent == InheritParent::either ? drawn
                               : stat.parent == InheritParent::later ? later
                                                                     : drawn ^ later;
        if ((shown >> stat.stat & 1) == 0) return false;
    }
    return true;
}

// Whether the filter asks about anything a block can be tested for: else every row is
// formatted.
bool asks_egg_columns(const RowFilter* filter);

// marks[k] for the rows of a block (values from the first row's position on): 0 where
// the row cannot pass the filter, 1 where it may.
void mark_final_eggs(const RowFilter& filter, const ListRequest& request, const EggBlockKernel& kernel,
                     const std::uint32_t* values, std::int32_t count, std::uint8_t* marks);
void mark_per_step_eggs(const RowFilter& filter, const ListRequest& request, const std::uint32_t* values,
                        std::int32_t count, std::uint8_t* marks);

// What the final view's first block pass compares each value with.
ValueByteTest value_byte_test(const RowFilter& filter, bool with_kawarazu);

}  // namespace quillmarsh

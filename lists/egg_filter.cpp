#include "lists/egg_filter.h"

#include "lists/table_blocks.h"

namespace quillmarsh {

namespace {

bool asks_gender_or_ability(const RowFilter& filter) {
    return filter.gender != EggGender::any || filter.abilities != 0;
}

// Whether the egg whose personality value comes from `value` is a colour variant.
bool is_colour_egg(const ListRequest& request, std::uint32_t value) {
    return is_colour_variant(egg_personality_value(value), request.omote_id, request.ura_id);
}

// The stats the filter asks for, from either parent, as bits.
std::uint8_t asked_stats(const RowFilter& filter) {
    std::uint8_t asked = 0;
    for (int wanted = 0; wanted < filter.inherited_count; ++wanted)
        asked = static_cast<std::uint8_t>(asked | 1u << filter.inherited[wanted].stat);
    return asked;
}

// A search for ★ in the final view: marks the rows whose personality value is a colour
// variant, or whose draws go on past the pairs looked at. Where a row's personality value
// lies depends on its draws, so the stat and colour of every value are made once, then
// each row's masks of stats drawn tell which pair ends its draws.
void mark_colour_eggs(const ListRequest& request, const std::uint32_t* values, std::int32_t count,
                      std::uint8_t* marks) {
    const int opening = opening_length(request);
    const std::int32_t read = count + opening + 2 * pairs_looked_at + 1;
    std::uint8_t stat_bit[table_capacity + final_view_reach];
    std::uint8_t colour[table_capacity + final_view_reach];  // third_stat_flag for a colour variant
    for (std::int32_t k = 0; k < read; ++k) {
        stat_bit[k] = static_cast<std::uint8_t>(1u << stat_index(values[k]));
        colour[k] = static_cast<std::uint8_t>(is_colour_egg(request, values[k]) ? third_stat_flag : 0);
    }
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint8_t* bit = stat_bit + k + opening;
        const std::uint8_t* colour_at = colour + k + opening;
        std::uint8_t mark = 0;
        const std::uint8_t ended = scan_first_draws([bit](int pair) { return bit[2 * pair]; },
                                                    [&](int pair, std::uint8_t, std::uint8_t ends) {
                                                        mark = static_cast<std::uint8_t>(mark | (ends & colour_at[2 * pair]));
                                                    });
        marks[k] = mark_of_flag(static_cast<std::uint8_t>(mark | (ended ^ third_stat_flag)));
    }
}

// A search by nature first tests every row of a block by its first values alone.
void mark_egg_natures(const ListRequest& request, const ChoiceRuns& natures, const std::uint32_t* values,
                      std::int32_t count, std::uint8_t* marks) {
    const bool with_kawarazu = request.with_kawarazu;
    mark_held_choices(natures, count, marks, [=](std::int32_t k) {
        return static_cast<std::uint32_t>(egg_nature_bit(with_kawarazu, values[k], values[k + 1]));
    });
}

NatureValueRuns nature_value_runs(const RowFilter& filter) {
    constexpr std::uint32_t every_nature = (1u << kawarazu_nature_bit) - 1;
    const std::uint32_t natures = filter.natures == 0 ? every_nature : filter.natures & every_nature;
    NatureValueRuns values;
    if (natures == 0) return values;
    values.any = ~0u;
    const ChoiceRuns runs = choice_runs(natures);
    values.count = runs.count;
    for (int run = 0; run < ChoiceRuns::most; ++run) {
        const std::uint64_t low = least_value_of(runs.first[run], 25);
        const std::uint64_t high = least_value_of(runs.first[run] + runs.span[run] + 1, 25) - 1;
        values.first[run] = static_cast<std::uint32_t>(low);
        values.span[run] = static_cast<std::uint32_t>(high - low);
    }
    return values;
}

// A search of the final view by nature and inherited stats: the kernel's two passes. A
// row whose draws go on past the pairs looked at stays marked, for the full row to tell.
void mark_eggs_by_nature_and_stats(const RowFilter& filter, const ListRequest& request, const EggBlockKernel& kernel,
                                   const std::uint32_t* values, std::int32_t count, std::uint8_t* marks) {
    const int opening = opening_length(request);
    const std::int32_t read = count + opening + 2 * pairs_looked_at;
    std::uint8_t value_bytes[table_capacity + final_view_reach];
    kernel.value_bytes(value_byte_test(filter, request.with_kawarazu), values, read, value_bytes);
    kernel.mark_by_first_draws(value_bytes, opening, asked_stats(filter), count, marks);
}

// The three stats of an egg's first draws (from the value of its first draw on) and the
// pairs they take, found without a branch over the first pairs looked at; pairs is 0 when
// the draws go on past them. A loop of its own rather than scan_first_draws: on values
// one row at a time, a choice made by the first pair that holds three is a few percent
// faster than one made by the flag of the pair that ends the draws.
struct FirstDraws {
    std::uint8_t stats;
    int pairs;
};

FirstDraws first_draws(const std::uint32_t* draws) {
    auto drawn = static_cast<std::uint8_t>(1u << stat_index(draws[0]) | 1u << stat_index(draws[2]));
    FirstDraws first{0, 0};
    for (int pair = 3; pair <= pairs_looked_at; ++pair) {
        drawn = static_cast<std::uint8_t>(drawn | 1u << stat_index(draws[2 * (pair - 1)]));
        const bool ends_here = first.pairs == 0 && holds_three_stats(drawn) != 0;
        first.stats = ends_here ? drawn : first.stats;
        first.pairs = ends_here ? pair : first.pairs;
    }
    return first;
}

// The rows marked so far, tested further by what their first draws give: the inherited
// stats, and the colour, gender and ability of the value after them. A row whose draws go
// on past the pairs looked at stays marked, for the full row to tell.
void mark_eggs_by_draws(const RowFilter& filter, const ListRequest& request, const std::uint32_t* values,
                        std::int32_t count, std::uint8_t* marks) {
    const int opening = opening_length(request);
    const std::uint8_t asked = asked_stats(filter);
    for_each_mark(marks, count, [&](std::int32_t k) {
        const std::uint32_t* egg = values + k;
        const FirstDraws draws = first_draws(egg + opening);
        if (draws.pairs == 0) return;
        const std::uint32_t pv = egg_personality_value(egg[opening + 2 * draws.pairs]);
        const bool dream = open_egg(request, 0, [egg](std::int64_t p) { return egg[p]; }).dream;
        marks[k] = (draws.stats & asked) == asked && keeps_pv(filter, request, pv, ability_bit(pv, dream));
    });
}

}  // namespace

bool asks_egg_columns(const RowFilter* filter) {
    return filter != nullptr &&
           (filter->star || filter->natures != 0 || filter->inherited_count != 0 || asks_gender_or_ability(*filter));
}

ValueByteTest value_byte_test(const RowFilter& filter, bool with_kawarazu) {
    const std::uint32_t kawarazu_kept = filter.keeps_nature(kawarazu_nature_bit) ? nature_kept_flag : 0u;
    return {nature_value_runs(filter), kawarazu_kept, with_kawarazu};
}

void mark_final_eggs(const RowFilter& filter, const ListRequest& request, const EggBlockKernel& kernel,
                     const std::uint32_t* values, std::int32_t count, std::uint8_t* marks) {
    if (filter.star) return mark_colour_eggs(request, values, count, marks);
    mark_eggs_by_nature_and_stats(filter, request, kernel, values, count, marks);
    if (asks_gender_or_ability(filter)) mark_eggs_by_draws(filter, request, values, count, marks);
}

void mark_per_step_eggs(const RowFilter& filter, const ListRequest& request, const std::uint32_t* values,
                        std::int32_t count, std::uint8_t* marks) {
    const std::uint32_t* raw = values + per_step_pv_offset(request);
    if (filter.star) {
        for (std::int32_t k = 0; k < count; ++k) marks[k] = is_colour_egg(request, raw[k]);
        return;
    }
    mark_egg_natures(request, choice_runs(filter.natures), values, count, marks);
    if (!asks_gender_or_ability(filter)) return;
    for_each_mark(marks, count, [&](std::int32_t k) {
        const std::uint32_t pv = egg_personality_value(raw[k]);
        marks[k] = keeps_pv(filter, request, pv, ability_bit(pv, false));
    });
}

}  // namespace quillmarsh

/*
 * Reduces what a filter asks for to compact forms: a bit set becomes at most four runs of
 * consecutive numbers, and a whole filter one bit per field it asks about.
 */
#include "lists/row_filter.h"

#include <utility>

namespace quillmarsh {

ChoiceRuns choice_runs(std::uint32_t bits) {
    ChoiceRuns runs;
    if (bits == 0) {
        // With `first` left at 0, this span makes the one run hold every 32-bit number.
        runs.span.fill(UINT32_MAX);
        runs.count = 1;
        return runs;
    }
    for (std::uint32_t at = 0; at < 32; ++at) {
        if ((bits >> at & 1) == 0) continue;
        std::uint32_t end = at;
        while (end + 1 < 32 && (bits >> (end + 1) & 1) != 0) ++end;
        if (runs.count < ChoiceRuns::most) {
            runs.first[runs.count] = at;
            runs.span[runs.count++] = end - at;
        } else {  // the last run reaches over the rest
            // Bits 0, 2, 4, 6 and 8 give runs 0, 2, 4 and 6 to 8, so 7 is held though its bit is
            // clear.
            runs.span[ChoiceRuns::most - 1] = end - runs.first[ChoiceRuns::most - 1];
        }
        at = end;
    }
    // The tests compare all four runs: a spare one left at zero would wrongly hold choice 0.
    for (int run = runs.count; run < ChoiceRuns::most; ++run) {
        runs.first[run] = runs.first[0];
        runs.span[run] = runs.span[0];
    }
    return runs;
}

FieldSet asked_fields(const RowFilter& filter) {
    // One member may ask two fields: `ability_dream_bit` alone sets both `ability` and
    // `dream_ability`.
    const std::pair<bool, FilterField> asked[] = {
        {filter.star, FilterField::star},
        {filter.sync, FilterField::sync},
        {(filter.natures & ((1u << kawarazu_nature_bit) - 1)) != 0, FilterField::nature},
        {(filter.natures >> kawarazu_nature_bit & 1) != 0, FilterField::kawarazu_nature},
        {filter.slots != 0, FilterField::slot},
        {filter.bounds_stats(), FilterField::stats},
        {filter.gender != EggGender::any, FilterField::gender},
        {filter.abilities != 0, FilterField::ability},
        {(filter.abilities & ability_dream_bit) != 0, FilterField::dream_ability},
        {filter.inherited_count != 0, FilterField::inherit},
        {filter.lineup_length != 0, FilterField::lineup},
    };
    FieldSet fields = 0;
    for (const auto& [is_asked, field] : asked)
        if (is_asked) fields |= field_bit(field);
    return fields;
}

}  // namespace quillmarsh

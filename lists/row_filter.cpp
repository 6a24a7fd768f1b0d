/*
 * Checks a filter against the lists and packs choice sets for fast testing. first_misplaced_field
 * works out which fields a filter asks about and puts each to list_shows, which looks it up in
 * field_uses. choice_runs stands apart: it turns a bit set into at most four runs.
 */
#include "lists/row_filter.h"

#include <algorithm>
#include <initializer_list>

namespace quillmarsh {

namespace {

struct FieldUse {
    FilterField field;
    std::initializer_list<std::string_view> lists;
    bool final_view_only;  // the egg list's, with 最終結果のみを出力
};

// One row per field: list_shows stops at the first match, and a field with no row counts as shown
// by no list.
const FieldUse field_uses[] = {
    {FilterField::star, {"fixed", "wild", "egg"}, false},
    {FilterField::sync, {"fixed", "wild"}, false},
    {FilterField::nature, {"fixed", "wild", "egg", "delivery"}, false},
    {FilterField::kawarazu_nature, {"egg"}, false},
    {FilterField::slot, {"wild"}, false},
    {FilterField::stats, {"delivery"}, false},
    {FilterField::gender, {"egg"}, false},
    {FilterField::ability, {"egg"}, false},
    {FilterField::dream_ability, {"egg"}, true},
    {FilterField::inherit, {"egg"}, true},
    {FilterField::lineup, {"dome"}, false},
};

}  // namespace

// With bits 0, 2, 4, 6 and 9 set, the first four make runs of span 0, then bit 9 stretches the
// last to first 6, span 3, which also holds 7 and 8.
ChoiceRuns choice_runs(std::uint32_t bits) {
    ChoiceRuns runs;
    if (bits == 0) {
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
            runs.span[ChoiceRuns::most - 1] = end - runs.first[ChoiceRuns::most - 1];
        }
        at = end;
    }
    // holds() tests all four runs whatever the count, so a spare run left at first 0, span 0 would
    // let choice 0 through.
    for (int run = runs.count; run < ChoiceRuns::most; ++run) {
        runs.first[run] = runs.first[0];
        runs.span[run] = runs.span[0];
    }
    return runs;
}

bool list_shows(std::string_view list_name, bool final_only, FilterField field) {
    for (const FieldUse& use : field_uses)
        if (use.field == field)
            return std::find(use.lists.begin(), use.lists.end(), list_name) != use.lists.end() &&
                   (!use.final_view_only || final_only);
    return false;
}

// `field` is written only when the result is true.
bool first_misplaced_field(const RowFilter& filter, std::string_view list_name, bool final_only, FilterField& field) {
    // The order decides which field is reported: 夢特性 alone also counts as ability, so a list
    // without abilities reports that first.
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
    for (const auto& [is_asked, asked_field] : asked) {
        if (is_asked && !list_shows(list_name, final_only, asked_field)) {
            field = asked_field;
            return true;
        }
    }
    return false;
}

}  // namespace quillmarsh

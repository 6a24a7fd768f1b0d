#include "lists/filter_check.h"

namespace quillmarsh {

namespace {

FilterCheck never(FilterField field, NeverMatch why, int item = 0) {
    return {FilterVerdict::never_matches, field, why, item};
}

}  // namespace

FilterCheck check_filter(const ListKind& kind, const RowFilter& filter, const ListRequest& request) {
    const FieldSet misplaced = asked_fields(filter) & ~shown_fields(kind, request.final_only);
    for (int f = 0; f < filter_field_count; ++f)
        if (holds_field(misplaced, static_cast<FilterField>(f)))
            return {FilterVerdict::not_shown, static_cast<FilterField>(f)};

    for (int stat = 0; stat < stat_count; ++stat)
        if (filter.min_stats[stat] > filter.max_stats[stat])
            return never(FilterField::stats, NeverMatch::stat_bounds_crossed, stat);
    // An egg inherits a stat once, so from one parent.
    for (int i = 0; i < filter.inherited_count; ++i)
        for (int j = 0; j < i; ++j) {
            const InheritedStat &a = filter.inherited[i], &b = filter.inherited[j];
            if (a.stat == b.stat && a.parent != InheritParent::either && b.parent != InheritParent::either &&
                a.parent != b.parent)
                return never(FilterField::inherit, NeverMatch::inherited_from_both, a.stat);
        }
    // A line-up holds six different trainers.
    for (int i = 0; i < filter.lineup_length; ++i)
        for (int j = 0; j < i; ++j)
            if (filter.lineup[i] == filter.lineup[j])
                return never(FilterField::lineup, NeverMatch::trainer_twice, filter.lineup[i]);
    // 変わらず is drawn only for a parent that holds it; with メタモン no egg is drawn 夢特性.
    if (filter.natures == std::uint32_t{1} << kawarazu_nature_bit && !request.with_kawarazu)
        return never(FilterField::kawarazu_nature, NeverMatch::kawarazu_without_its_box);
    if (filter.abilities == ability_dream_bit && request.with_metamon)
        return never(FilterField::dream_ability, NeverMatch::dream_with_metamon);
    return {};
}

}  // namespace quillmarsh

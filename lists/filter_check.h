// The one check of a search's filter against its list, before anything is written: every
// door asks it and says its answer in its own words.
#pragma once

#include "lists/list_kinds.h"
#include "lists/list_request.h"
#include "lists/row_filter.h"

namespace quillmarsh {

enum class FilterVerdict {
    fine,
    not_shown,      // the list (in the request's view) has no column the field reads
    never_matches,  // no row of the list can pass
};

// Why a filter never matches.
enum class NeverMatch {
    none,
    stat_bounds_crossed,      // a stat's least above its most; `item` is the stat
    inherited_from_both,      // one stat asked of 先 and of 後; `item` is the stat
    trainer_twice,            // a line-up names a trainer twice; `item` is the trainer
    kawarazu_without_its_box, // only 変わらず asked, and the request has no 変わらず parent
    dream_with_metamon,       // only 夢特性 asked, and the request has the メタモン parent
};

struct FilterCheck {
    FilterVerdict verdict = FilterVerdict::fine;
    FilterField field{};  // the field the verdict is about, unless fine
    NeverMatch why = NeverMatch::none;
    int item = 0;
    bool fine() const { return verdict == FilterVerdict::fine; }
};

// A field the list does not show comes first (the first in FilterField's order), then the
// reasons in NeverMatch's order.
FilterCheck check_filter(const ListKind& kind, const RowFilter& filter, const ListRequest& request);

}  // namespace quillmarsh

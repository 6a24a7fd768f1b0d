/*
 * Writes the delivery list as comma-separated rows, each made from the values at its position: six
 * stats from the first six, the nature from the one ten further on. Without a filter every row is
 * written. With one, a cheap test of a single column marks rows block by block, and only the
 * marked rows are tested in full and written. A filter that bounds neither stats nor nature has no
 * column to mark by, so its rows go straight to the full test.
 */
#include "core/cp932_literal.h"
#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {
namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal(u8"消費数,性格,H,A,B,C,D,S"_cp932);
    out.line_end();
}

// The stats in the order they are drawn, then the nature, ten values on.
bool keeps(const RowFilter& filter, const TableBlock& t, std::int64_t p) {
    // Both bounds are inclusive, and the first stat outside its own ends the test before the
    // nature is looked at.
    for (int stat = 0; stat < stat_count; ++stat) {
        const int value = stat_value(t.value(p + stat));
        if (value < filter.min_stats[stat] || value > filter.max_stats[stat]) return false;
    }
    return filter.keeps_nature(nature_index(t.value(p + 10)));
}

void write_row(const ListRequest& request, const TableBlock& t, std::int64_t p, ListOutput& out) {
    // The count shown is relative to the offset: position 105 with offset 5 is shown as 100.
    out.count(p - request.offset);
    out.comma();
    write_nature(nature_name(t.value(p + 10)), out);
    for (int stat = 0; stat < 6; ++stat) {  // H, A, B, C, D, S
        out.comma();
        out.decimal(stat_value(t.value(p + stat)));
    }
    out.line_end();
}

// The one column a search tests every row of a block by: the stat, or the nature, whose
// bounds keep fewest; -1 for the nature.
int first_tested_column(const RowFilter& filter, const ChoiceRuns& natures) {
    int column = -1;
    double least = share_kept(natures, 25);
    for (int stat = 0; stat < stat_count; ++stat) {
        const double share = (filter.max_stats[stat] - filter.min_stats[stat] + 1) / 32.0;
        // A stat must keep strictly less to win, so a tie stays with the earlier choice. One
        // nature keeps 1 in 25, or 0.04: a stat held to 31 alone keeps 1/32 and takes over, one of
        // 30 to 31 keeps 2/32 and does not.
        if (share < least) {
            least = share;
            column = stat;
        }
    }
    return column;
}

void write_rows(const ListContext& context, ListOutput& out) {
    const ListRequest request = context.request;
    const auto row = [&](const TableBlock& t, std::int64_t p) { write_row(request, t, p, out); };
    if (context.filter == nullptr) return for_each_row(context, 10, row);
    const RowFilter filter = *context.filter;
    const auto search_row = [&](const TableBlock& t, std::int64_t p) {
        if (keeps(filter, t, p)) write_row(request, t, p, out);
    };
    if (!filter.bounds_stats() && filter.natures == 0) return for_each_row(context, 10, search_row);
    const ChoiceRuns natures = choice_runs(filter.natures);
    const int column = first_tested_column(filter, natures);
    ChoiceRuns bounds;  // the column's stat bounds, a single run
    if (column >= 0) {
        // Every slot gets the same run, so those past `count` hold no other bounds. The span is
        // the distance to the last value kept: 30 to 31 is first 30, span 1.
        bounds.first.fill(static_cast<std::uint32_t>(filter.min_stats[column]));
        bounds.span.fill(static_cast<std::uint32_t>(filter.max_stats[column] - filter.min_stats[column]));
        bounds.count = 1;
    }
    // The marks speak for one column only, so search_row still puts each marked row through the
    // whole filter. The 10 is the furthest value a row reads, and v[k + 10] below relies on it.
    for_each_marked_row(
        context, 10,
        [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
            if (column < 0)
                mark_held_choices(natures, count, marks,
                                  [=](std::int32_t k) { return static_cast<std::uint32_t>(nature_index(v[k + 10])); });
            else
                mark_held_choices(bounds, count, marks,
                                  [=](std::int32_t k) { return static_cast<std::uint32_t>(stat_value(v[k + column])); });
        },
        search_row);
}

}  // namespace

const ListFormat delivery_list{write_header, write_rows};

}  // namespace quillmarsh

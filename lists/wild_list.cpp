/*
 * Writes the wild-encounter list: each row is derived from five consecutive table values, from its
 * own position p to p + 4, and a filter may decide which rows are written. `load_slot_names` fills
 * the table of names that rows look up by slot number. `wild_list` hands the header and row
 * writers to the list code. Without a filter every row goes straight to `write_row`; with one,
 * `search_row` has the last word, even after a marking pass.
 */
#include "lists/wild_list.h"

#include "core/cp932_literal.h"
#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"
#include "lists/text_lines.h"

namespace quillmarsh {

// Line n of the file names slot n - 1. A file that ends early leaves the remaining names as they
// were.
void load_slot_names(SlotNameTable& table, const char* path) {
    TextLineReader reader(path);
    TextLine line;
    for (auto& name : table.names) {
        if (!reader.read_line(line)) return;
        copy_line_without_line_feed(line, name, sizeof name);
    }
}

namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal(u8"消費数,出現,性格,シンクロ,性格値,色違い"_cp932);
    out.line_end();
}

void write_row(const ListRequest& request, const SlotNameTable& names, const TableBlock& t, std::int64_t p,
               std::uint32_t pv, ListOutput& out) {
    // Counted from the request's offset, so the row at the offset itself shows 0.
    out.count(p - request.offset);
    out.comma();
    out.text(names.names[appearance_slot(t.value(p + 1))]);
    out.comma();
    write_nature(nature_name(t.value(p + 4)), out);
    out.comma();
    if (p == 0)
        out.comma();  // the first position has no synchronisation mark in this list
    else
        out.either(has_bit31(t.value(p)), u8"○,"_cp932, u8"×,"_cp932);
    out.hex8(pv);
    write_colour_end(pv, request, out);
}

// The filter's slots as runs of steps of the slot scale.
ChoiceRuns kept_slot_steps(const RowFilter& filter) {
    ChoiceRuns steps = choice_runs(filter.slots);
    if (filter.slots == 0) return steps;
    for (int run = 0; run < ChoiceRuns::most; ++run) {
        const auto first_slot = static_cast<int>(steps.first[run]);
        const auto last_slot = static_cast<int>(steps.first[run] + steps.span[run]);
        // Widest range first, then narrowed from both ends: slot 1 alone becomes steps 321 to 640,
        // a `first` of 321 and a `span` of 319, since the last step is included.
        std::uint32_t first = 0, last = slot_scale - 1;
        while (slot_of_scale(first) < first_slot) ++first;
        while (slot_of_scale(last) > last_slot) --last;
        steps.first[run] = first;
        steps.span[run] = last - first;
    }
    return steps;
}

void write_rows(const ListContext& context, ListOutput& out) {
    static const SlotNameTable no_names;
    // Copies, which no write of a row can touch: a search tests millions of rows for each it writes.
    const ListRequest request = context.request;
    const SlotNameTable& names = context.slot_names != nullptr ? *context.slot_names : no_names;
    const auto pv_at = [&](const TableBlock& t, std::int64_t p) {
        return encounter_personality_value(t.value(p + 3), request.id_correction, request.omote_id, request.ura_id);
    };
    if (context.filter == nullptr) {
        for_each_row(context, 4, [&](const TableBlock& t, std::int64_t p) { write_row(request, names, t, p, pv_at(t, p), out); });
        return;
    }
    const RowFilter filter = *context.filter;
    const auto search_row = [&](const TableBlock& t, std::int64_t p) {
        const std::uint32_t pv = pv_at(t, p);
        // Position 0 counts as unsynchronised whatever its bit 31 says, in keeping with the empty
        // column `write_row` gives it.
        if (keeps_encounter(filter, request, p != 0 && has_bit31(t.value(p)), pv, t.value(p + 4)) &&
            filter.keeps_slot(appearance_slot(t.value(p + 1))))
            write_row(request, names, t, p, pv, out);
    };
    if (!asks_encounter_columns(filter) && filter.slots == 0) return for_each_row(context, 4, search_row);
    const ChoiceRuns natures = choice_runs(filter.natures);
    const ChoiceRuns slot_steps = kept_slot_steps(filter);
    // Marks by whichever column keeps the smaller share of rows: slot 0 alone keeps 321 of 1600
    // steps, about 0.2, which beats the 0.5 of `sync` but not one nature's 1 in 25.
    const bool by_slot = filter.slots != 0 &&
                         share_kept(slot_steps, slot_scale) < std::min(share_kept(natures, 25), filter.sync ? 0.5 : 1.0);
    for_each_marked_row(
        context, 4,
        [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
            if (filter.star) {
                mark_colour_encounters(request, 3, v, count, marks);
            } else if (by_slot) {  // the slot comes from one value, the row's second
                // `k + 1` must stay the same value that `search_row` and `write_row` take the slot
                // from, or wanted rows would go unmarked.
                mark_held_choices(slot_steps, count, marks, [=](std::int32_t k) { return scale_to(v[k + 1], slot_scale); });
            } else {
                mark_encounter_columns(filter, natures, 4, v, count, marks);
            }
        },
        search_row);
}

}  // namespace

const ListFormat wild_list{write_header, write_rows};

}  // namespace quillmarsh

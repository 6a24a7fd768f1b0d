/*
 * Writes the fixed encounter list as comma-separated text, computing each row from three
 * neighbouring table values and the request's ids. Without a filter the rows go straight out. A
 * search tests them first and, when the filter asks encounter columns, marks candidates in batches
 * before testing them one by one.
 */
#include "core/cp932_literal.h"
#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {
namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal(u8"消費数,性格,シンクロ,性格値,色違い"_cp932);
    out.line_end();
}

void write_row(const ListRequest& request, const TableBlock& t, std::int64_t p, std::uint32_t pv, ListOutput& out) {
    // Rows are numbered from the request's offset: with offset 100, position 103 prints 3.
    out.count(p - request.offset);
    out.comma();
    write_nature(nature_name(t.value(p + 2)), out);
    out.comma();
    out.either(has_bit31(t.value(p)), u8"○,"_cp932, u8"×,"_cp932);
    out.hex8(pv);
    write_colour_end(pv, request, out);
}

void write_rows(const ListContext& context, ListOutput& out) {
    // Copies, which no write of a row can touch: a search tests millions of rows for each it writes.
    const ListRequest request = context.request;
    const auto pv_at = [&](const TableBlock& t, std::int64_t p) {
        return encounter_personality_value(t.value(p + 1), request.id_correction, request.omote_id, request.ura_id);
    };
    if (context.filter == nullptr) {
        // The 2 matches the furthest value a row reads, the one at p + 2.
        for_each_row(context, 2, [&](const TableBlock& t, std::int64_t p) { write_row(request, t, p, pv_at(t, p), out); });
        return;
    }
    const RowFilter filter = *context.filter;
    const auto search_row = [&](const TableBlock& t, std::int64_t p) {
        const std::uint32_t pv = pv_at(t, p);
        if (keeps_encounter(filter, request, has_bit31(t.value(p)), pv, t.value(p + 2))) write_row(request, t, p, pv, out);
    };
    if (!asks_encounter_columns(filter)) return for_each_row(context, 2, search_row);
    const ChoiceRuns natures = choice_runs(filter.natures);
    for_each_marked_row(
        context, 2,
        [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
            // With star asked, only colour is marked, from the value at p + 1. search_row still
            // applies the whole filter, so an extra mark costs time, but a missed one loses a row.
            if (filter.star)
                mark_colour_encounters(request, 1, v, count, marks);
            else
                mark_encounter_columns(filter, natures, 2, v, count, marks);
        },
        search_row);
}

}  // namespace

const ListFormat fixed_list{write_header, write_rows};

}  // namespace quillmarsh

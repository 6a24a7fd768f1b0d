#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {
namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal("消費数,性格,シンクロ,性格値,色違い");
    out.line_end();
}

bool keeps(const RowFilter& filter, const ListRequest& request, std::uint32_t sync_value, std::uint32_t pv,
           std::uint32_t nature_value) {
    return (!filter.star || is_colour_variant(pv, request.omote_id, request.ura_id)) &&
           (!filter.sync || has_bit31(sync_value)) && filter.keeps_nature(nature_index(nature_value));
}

void write_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    for_each_row(request, 2, [&](const TableBlock& t, std::int64_t p) {
        const std::uint32_t pv =
            encounter_personality_value(t.value(p + 1), request.id_correction, request.omote_id, request.ura_id);
        if (context.filter != nullptr && !keeps(*context.filter, request, t.value(p), pv, t.value(p + 2))) return;
        out.count(p - request.offset);
        out.comma();
        write_nature(nature_name(t.value(p + 2)), out);
        out.comma();
        out.either(has_bit31(t.value(p)), "○,", "×,");
        out.hex8(pv);
        write_colour_end(pv, request, out);
    });
}

}  // namespace

const ListFormat fixed_list{write_header, write_rows};

}  // namespace quillmarsh

#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {
namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal("消費数,性格,シンクロ,性格値,色違い");
    out.line_end();
}

void write_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    for_each_row(context, 2, [&](const TableBlock& t, std::int64_t p) {
        const std::uint32_t pv =
            encounter_personality_value(t.value(p + 1), request.id_correction, request.omote_id, request.ura_id);
        if (context.filter != nullptr &&
            !keeps_encounter(*context.filter, request, has_bit31(t.value(p)), pv, t.value(p + 2)))
            return;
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

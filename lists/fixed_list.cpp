#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

void write_fixed_header(const ListRequest&, ListOutput& out) {
    out.literal("消費数,性格,シンクロ,性格値,色違い");
    out.line_end();
}

void write_fixed_rows(const ListRequest& request, ListOutput& out) {
    for_each_row(request, 2, [&](const TableBlock& t, std::int64_t p) {
        const std::uint32_t pv =
            encounter_personality_value(t.value(p + 1), request.id_correction, request.omote_id, request.ura_id);
        out.count(p - request.offset);
        out.comma();
        out.nature(nature_name(t.value(p + 2)));
        out.comma();
        out.either(t.value(p) >= 0x80000000u, "○,", "×,");
        out.hex8(pv);
        out.colour_end(pv, request);
    });
}

ListResult write_fixed_list(const ListRequest& request, const char* path) {
    return write_list_file(path, request, fixed_list);
}

}  // namespace quillmarsh

#include "lists/wild_list.h"

#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"
#include "lists/text_lines.h"

namespace quillmarsh {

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
    out.literal("消費数,出現,性格,シンクロ,性格値,色違い");
    out.line_end();
}

void write_rows(const ListContext& context, ListOutput& out) {
    static const SlotNameTable no_names;
    const ListRequest& request = context.request;
    const SlotNameTable& names = context.slot_names != nullptr ? *context.slot_names : no_names;
    for_each_row(context, 4, [&](const TableBlock& t, std::int64_t p) {
        const std::uint32_t pv =
            encounter_personality_value(t.value(p + 3), request.id_correction, request.omote_id, request.ura_id);
        if (context.filter != nullptr &&
            !(keeps_encounter(*context.filter, request, p != 0 && has_bit31(t.value(p)), pv, t.value(p + 4)) &&
              context.filter->keeps_slot(appearance_slot(t.value(p + 1)))))
            return;
        out.count(p - request.offset);
        out.comma();
        out.text(names.names[appearance_slot(t.value(p + 1))]);
        out.comma();
        write_nature(nature_name(t.value(p + 4)), out);
        out.comma();
        if (p == 0)
            out.comma();  // the first position has no synchronisation mark in this list
        else
            out.either(has_bit31(t.value(p)), "○,", "×,");
        out.hex8(pv);
        write_colour_end(pv, request, out);
    });
}

}  // namespace

const ListFormat wild_list{write_header, write_rows};

}  // namespace quillmarsh

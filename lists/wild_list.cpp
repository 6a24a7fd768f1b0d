#include "lists/wild_list.h"

#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"
#include "lists/text_lines.h"

namespace quillmarsh {

SlotNameTable& run_slot_names() {
    static SlotNameTable table;
    return table;
}

void load_slot_names(SlotNameTable& table, const char* path) {
    TextLineReader reader(path);
    TextLine line;
    for (auto& name : table.names) {
        if (!reader.read_line(line)) return;
        copy_line_less_last_byte(line, name, sizeof name);
    }
}

void write_wild_header(const ListRequest&, ListOutput& out) {
    out.literal("消費数,出現,性格,シンクロ,性格値,色違い");
    out.line_end();
}

void write_wild_rows(const ListRequest& request, const SlotNameTable& names, ListOutput& out) {
    for_each_row(request, 4, [&](const TableBlock& t, std::int64_t p) {
        const std::uint32_t pv =
            encounter_personality_value(t.value(p + 3), request.id_correction, request.omote_id, request.ura_id);
        out.count(p - request.offset);
        out.comma();
        out.text(names.names[appearance_slot(t.value(p + 1))]);
        out.comma();
        out.nature(nature_name(t.value(p + 4)));
        out.comma();
        if (p == 0)
            out.comma();  // the first position has no synchronisation mark in this list
        else
            out.either(t.value(p) >= 0x80000000u, "○,", "×,");
        out.hex8(pv);
        out.colour_end(pv, request);
    });
}

void write_wild_rows(const ListRequest& request, ListOutput& out) {
    write_wild_rows(request, run_slot_names(), out);
}

ListResult write_wild_list(const ListRequest& request, const char* path) {
    load_slot_names(run_slot_names());
    return write_list_file(path, request, wild_list);
}

}  // namespace quillmarsh

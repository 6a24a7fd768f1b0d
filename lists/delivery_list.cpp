#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {
namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal("消費数,性格,H,A,B,C,D,S");
    out.line_end();
}

bool keeps(const RowFilter& filter, const TableBlock& t, std::int64_t p) {
    if (!filter.keeps_nature(nature_index(t.value(p + 10)))) return false;
    for (int stat = 0; stat < stat_count; ++stat) {
        const int value = stat_value(t.value(p + stat));
        if (value < filter.min_stats[stat] || value > filter.max_stats[stat]) return false;
    }
    return true;
}

void write_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    for_each_row(context, 10, [&](const TableBlock& t, std::int64_t p) {
        if (context.filter != nullptr && !keeps(*context.filter, t, p)) return;
        out.count(p - request.offset);
        out.comma();
        write_nature(nature_name(t.value(p + 10)), out);
        for (int stat = 0; stat < 6; ++stat) {  // H, A, B, C, D, S
            out.comma();
            out.decimal(stat_value(t.value(p + stat)));
        }
        out.line_end();
    });
}

}  // namespace

const ListFormat delivery_list{write_header, write_rows};

}  // namespace quillmarsh

#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

void write_delivery_header(const ListRequest&, ListOutput& out) {
    out.literal("消費数,性格,H,A,B,C,D,S");
    out.line_end();
}

void write_delivery_rows(const ListRequest& request, ListOutput& out) {
    for_each_row(request, 10, [&](const TableBlock& t, std::int64_t p) {
        out.count(p - request.offset);
        out.comma();
        out.nature(nature_name(t.value(p + 10)));
        for (int stat = 0; stat < 6; ++stat) {  // H, A, B, C, D, S
            out.comma();
            out.decimal(stat_value(t.value(p + stat)));
        }
        out.line_end();
    });
}

ListResult write_delivery_list(const ListRequest& request, const char* path) {
    return write_list_file(path, request, delivery_list);
}

}  // namespace quillmarsh

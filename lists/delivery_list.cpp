#include "core/natures.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {
namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal("消費数,性格,H,A,B,C,D,S");
    out.line_end();
}

void write_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    for_each_row(request, 10, [&](const TableBlock& t, std::int64_t p) {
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

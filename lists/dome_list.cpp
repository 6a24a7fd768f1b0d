#include "lists/dome_list.h"

#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

void copy_trainer_name(int index, TextBuffer& buffer) {
    if (index < 0 || index >= trainer_count) return;
    copy_name(TrainerTable[index], buffer);
}

DomeLineup draw_dome_lineup(const RandomTable& table, std::int32_t index) {
    int trainer_pool[trainer_count];
    for (int i = 0; i < trainer_count; ++i) trainer_pool[i] = i;
    DomeLineup lineup;
    for (int j = 0; j < 6; ++j) {
        const int n = trainer_count - j;
        const int r = static_cast<int>(scale_to(table.values[index + j], static_cast<std::uint32_t>(n)));
        lineup[j] = trainer_pool[r];
        for (int k = r; k < n - 1; ++k) trainer_pool[k] = trainer_pool[k + 1];
    }
    return lineup;
}

void write_dome_rows(const ListRequest& request, ListOutput& out) {
    out.literal("消費数,1,2,3,4,5,6");
    out.line_end();
    TextBuffer buffer;
    for_each_row(request, 5, [&](const TableBlock& t, std::int64_t p) {
        out.decimal(p - request.offset);
        for (int trainer : draw_dome_lineup(t.table, static_cast<std::int32_t>(p - t.start))) {
            copy_trainer_name(trainer, buffer);
            out.comma();
            out.text(buffer);
        }
        out.line_end();
    });
}

ListResult write_dome_list(const ListRequest& request, const char* path) {
    return write_list_file(path, request, write_dome_rows);
}

}  // namespace quillmarsh

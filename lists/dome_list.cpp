#include "lists/dome_list.h"

#include <cstring>

#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

void copy_trainer_name(int index, TextBuffer& buffer) {
    if (index < 0 || index >= trainer_count) return;
    copy_name(TrainerTable[index], buffer);
}

namespace {

constexpr std::array<int, trainer_count> full_pool = [] {
    std::array<int, trainer_count> pool{};
    for (int i = 0; i < trainer_count; ++i) pool[i] = i;
    return pool;
}();

}  // namespace

DomeLineup draw_dome_lineup(const RandomTable& table, std::int32_t index) {
    std::array<int, trainer_count> trainer_pool = full_pool;
    DomeLineup lineup;
    for (int j = 0; j < 6; ++j) {
        const int n = trainer_count - j;
        const int r = static_cast<int>(scale_to(table.values[index + j], static_cast<std::uint32_t>(n)));
        lineup[j] = trainer_pool[r];
        // The rest close up in order, so the pool stays ascending.
        std::memmove(&trainer_pool[r], &trainer_pool[r + 1], static_cast<std::size_t>(n - 1 - r) * sizeof(int));
    }
    return lineup;
}

void write_dome_header(const ListRequest&, ListOutput& out) {
    out.literal("消費数,1,2,3,4,5,6");
    out.line_end();
}

void write_dome_rows(const ListRequest& request, ListOutput& out) {
    for_each_row(request, 5, [&](const TableBlock& t, std::int64_t p) {
        out.count(p - request.offset);
        for (int trainer : draw_dome_lineup(t.table, static_cast<std::int32_t>(p - t.start))) {
            out.comma();
            out.text(TrainerTable[trainer]);  // straight from the table: the names are the list's bulk
        }
        out.line_end();
    });
}

ListResult write_dome_list(const ListRequest& request, const char* path) {
    return write_list_file(path, request, dome_list);
}

}  // namespace quillmarsh

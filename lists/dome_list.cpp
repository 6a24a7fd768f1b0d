#include "lists/dome_list.h"

#include <algorithm>
#include <cstring>

#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

namespace {

constexpr std::array<int, trainer_count> full_pool = [] {
    std::array<int, trainer_count> pool{};
    for (int i = 0; i < trainer_count; ++i) pool[i] = i;
    return pool;
}();

}  // namespace

DomeLineup draw_dome_lineup(const std::uint32_t* values) {
    std::array<int, trainer_count> trainer_pool = full_pool;
    DomeLineup lineup;
    for (int j = 0; j < 6; ++j) {
        const int n = trainer_count - j;
        const int r = static_cast<int>(scale_to(values[j], static_cast<std::uint32_t>(n)));
        lineup[j] = trainer_pool[r];
        // The rest close up in order, so the pool stays ascending.
        std::memmove(&trainer_pool[r], &trainer_pool[r + 1], static_cast<std::size_t>(n - 1 - r) * sizeof(int));
    }
    return lineup;
}

namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal("消費数,1,2,3,4,5,6");
    out.line_end();
}

bool keeps(const RowFilter& filter, const DomeLineup& lineup) {
    return std::equal(filter.lineup.begin(), filter.lineup.begin() + filter.lineup_length, lineup.begin());
}

void write_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    for_each_row(context, 5, [&](const TableBlock& t, std::int64_t p) {
        const DomeLineup lineup = draw_dome_lineup(&t.values[p - t.start]);
        if (context.filter != nullptr && !keeps(*context.filter, lineup)) return;
        out.count(p - request.offset);
        for (int trainer : lineup) {
            out.comma();
            out.text(TrainerTable[trainer]);  // straight from the table: the names are the list's bulk
        }
        out.line_end();
    });
}

}  // namespace

const ListFormat dome_list{write_header, write_rows};

}  // namespace quillmarsh

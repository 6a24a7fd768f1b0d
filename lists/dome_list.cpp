#include "lists/dome_list.h"

#include <algorithm>
#include <cstring>

#include "core/cp932_literal.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

namespace {

// The trainers not drawn yet, in ascending order.
struct TrainerPool {
    std::array<int, trainer_count> trainers = [] {
        std::array<int, trainer_count> pool{};
        for (int i = 0; i < trainer_count; ++i) pool[i] = i;
        return pool;
    }();
    int size = trainer_count;

    // The rest close up in order, so the pool stays ascending.
    int take(int place) {
        const int trainer = trainers[place];
        --size;
        std::memmove(&trainers[place], &trainers[place + 1], static_cast<std::size_t>(size - place) * sizeof(int));
        return trainer;
    }
};

}  // namespace

DomeLineup draw_dome_lineup(const std::uint32_t* values) {
    TrainerPool pool;
    DomeLineup lineup;
    for (int j = 0; j < 6; ++j)
        lineup[j] = pool.take(static_cast<int>(scale_to(values[j], static_cast<std::uint32_t>(pool.size))));
    return lineup;
}

namespace {

void write_header(const ListContext&, ListOutput& out) {
    out.literal(u8"消費数,1,2,3,4,5,6"_cp932);
    out.line_end();
}

void write_row(const ListRequest& request, std::int64_t p, const DomeLineup& lineup, ListOutput& out) {
    out.count(p - request.offset);
    for (int trainer : lineup) {
        out.comma();
        out.text(TrainerTable[trainer]);  // straight from the table: the names are the list's bulk
    }
    out.line_end();
}

bool keeps(const RowFilter& filter, const DomeLineup& lineup) {
    return std::equal(filter.lineup.begin(), filter.lineup.begin() + filter.lineup_length, lineup.begin());
}

// The values v whose scale_to(v, n) is `place`: first to first + size - 1.
struct ValueRun {
    std::uint32_t first = 0;
    std::uint32_t size = 0;
};
constexpr ValueRun values_drawing(int place, int n) {
    const auto start = [n](int p) { return ((std::uint64_t{static_cast<std::uint32_t>(p)} << 32) + n - 1) / n; };
    return {static_cast<std::uint32_t>(start(place)), static_cast<std::uint32_t>(start(place + 1) - start(place))};
}
static_assert(values_drawing(0, 52).first == 0 && values_drawing(51, 52).first + values_drawing(51, 52).size == 0);
static_assert(scale_to(values_drawing(7, 52).first - 1, 52) == 6 && scale_to(values_drawing(7, 52).first, 52) == 7);

// The places of the pool that the filter's trainers are drawn from, draw by draw: a row
// shows them exactly when its j-th value draws place j of 52 - j. False when no row can
// (a trainer twice).
bool lineup_places(const RowFilter& filter, DomeLineup& places) {
    TrainerPool pool;
    for (int j = 0; j < filter.lineup_length; ++j) {
        const int* at = std::find(pool.trainers.begin(), pool.trainers.begin() + pool.size, filter.lineup[j]);
        places[j] = static_cast<int>(at - pool.trainers.begin());
        if (places[j] == pool.size) return false;
        pool.take(places[j]);
    }
    return true;
}

void write_rows(const ListContext& context, ListOutput& out) {
    const ListRequest request = context.request;
    if (context.filter == nullptr || context.filter->lineup_length == 0) {
        for_each_row(context, 5, [&](const TableBlock& t, std::int64_t p) {
            write_row(request, p, draw_dome_lineup(&t.values[p - t.start]), out);
        });
        return;
    }
    const RowFilter filter = *context.filter;
    DomeLineup places{};
    const bool possible = lineup_places(filter, places);
    const auto draws_place = [](std::uint32_t value, int draw, int place) {
        return scale_to(value, static_cast<std::uint32_t>(trainer_count - draw)) == static_cast<std::uint32_t>(place);
    };
    for_each_marked_row(
        context, 5,
        // The first trainer comes from one value: 51 of 52 positions end here.
        // The values that draw that place are one run: one comparison, in any vector lanes
        // (WebAssembly's have no multiply of 32 by 32 bits into 64).
        [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
            const ValueRun run = possible ? values_drawing(places[0], trainer_count) : ValueRun{};
            for (std::int32_t k = 0; k < count; ++k) marks[k] = v[k] - run.first < run.size;
        },
        [&](const TableBlock& t, std::int64_t p) {
            const std::uint32_t* v = &t.values[p - t.start];
            for (int j = 1; j < filter.lineup_length; ++j)
                if (!draws_place(v[j], j, places[j])) return;
            const DomeLineup lineup = draw_dome_lineup(v);
            if (keeps(filter, lineup)) write_row(request, p, lineup, out);
        });
}

}  // namespace

const ListFormat dome_list{write_header, write_rows};

}  // namespace quillmarsh

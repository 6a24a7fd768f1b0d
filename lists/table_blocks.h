// Reading a request's positions through the fixed-size table, however far they lie.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/random_table.h"
#include "lists/list_request.h"

namespace quillmarsh {

// A RandomTable standing at `start`: its index k holds position start + k.
struct TableBlock {
    RandomTable table;
    std::int64_t start;

    std::uint32_t value(std::int64_t position) const { return table.values[position - start]; }
};

inline std::uint64_t seed_at(const ListRequest& request, std::int64_t position) {
    return advance_seed_by(request.initial_seed, static_cast<std::uint64_t>(position));
}

// Calls row(block, p) for every row position of the request, in order, where each row
// reads positions p to p + reach. Rows are taken in blocks; each block's table is reset
// to the seed at the block's first row, so memory stays one table and a far offset costs
// one jump per block instead of a step per position.
template <class Row>
void for_each_row(const ListRequest& request, std::int32_t reach, Row&& row) {
    const PositionRange rows = row_positions(request);
    const std::int64_t rows_per_block = table_capacity - reach;
    TableBlock block;
    for (std::int64_t start = rows.first; start <= rows.last; start += rows_per_block) {
        const std::int64_t end = std::min(rows.last, start + rows_per_block - 1);
        block.start = start;
        block.table.reset(seed_at(request, start));
        block.table.fill_through(static_cast<std::int32_t>(end - start + reach));
        for (std::int64_t p = start; p <= end; ++p) row(block, p);
    }
}

}  // namespace quillmarsh

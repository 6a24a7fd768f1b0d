// Reading a request's positions through a block of values of the table's size, however
// far they lie.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/random_table.h"
#include "lists/list_format.h"

namespace quillmarsh {

// The values of positions start to start + table_capacity - 1, and a few beyond that the
// fill may write.
struct TableBlock {
    static constexpr std::int32_t lanes = 4;
    std::int64_t start = 0;
    std::uint32_t values[table_capacity + lanes];

    std::uint32_t value(std::int64_t position) const { return values[position - start]; }
};

inline std::uint64_t seed_at(const ListRequest& request, std::int64_t position) {
    return advance_seed_by(request.initial_seed, static_cast<std::uint64_t>(position));
}

// values[0] to values[last_index] from the seed of the block's start: the same values as
// stepping the generator one position at a time.
void fill_block(TableBlock& block, std::uint64_t seed, std::int32_t last_index);

// Calls row(block, p) for every row position of the context's request, in order, where
// each row reads positions p to p + reach. Rows are taken in blocks; each block is filled
// from the seed at its first row, so memory stays one table and a far offset costs one
// jump per block instead of a step per position. Between blocks the rows are counted as
// searched, and a list that is stopping takes no more.
template <class Row>
void for_each_row(const ListContext& context, std::int32_t reach, Row&& row) {
    const PositionRange rows = row_positions(context.request);
    const std::int64_t rows_per_block = table_capacity - reach;
    TableBlock block;
    for (std::int64_t start = rows.first; start <= rows.last && !context.stopping(); start += rows_per_block) {
        const std::int64_t end = std::min(rows.last, start + rows_per_block - 1);
        block.start = start;
        fill_block(block, seed_at(context.request, start), static_cast<std::int32_t>(end - start + reach));
        for (std::int64_t p = start; p <= end; ++p) row(block, p);
        context.searched(end - start + 1);
    }
}

}  // namespace quillmarsh

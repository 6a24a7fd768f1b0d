// Reading a request's positions through a block of values of the table's size, however
// far they lie.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>

#include "core/random_table.h"
#include "lists/list_format.h"

namespace quillmarsh {

// The values of positions start to start + table_capacity - 1, and a few beyond that the
// fill may write.
struct TableBlock {
    static constexpr std::int32_t lanes = 4;
    std::int64_t start = 0;
    std::int32_t last_index = -1;  // the last index filled
    std::uint32_t values[table_capacity + lanes];

    std::uint32_t value(std::int64_t position) const { return values[position - start]; }
};

inline std::uint64_t seed_at(const ListRequest& request, std::int64_t position) {
    return advance_seed_by(request.initial_seed, static_cast<std::uint64_t>(position));
}

// The value at any position: from the block where it holds it, else from the generator.
inline std::uint32_t value_at(const TableBlock& block, const ListRequest& request, std::int64_t position) {
    const std::int64_t index = position - block.start;
    return index <= block.last_index ? block.values[index] : high_half(seed_at(request, position));
}

// values[0] to values[last_index] from the seed of the block's start: the same values as
// stepping the generator one position at a time.
void fill_block(TableBlock& block, std::uint64_t seed, std::int32_t last_index);

// Calls on_block(block, count) for the rows of the context's request, in order, a block at
// a time: the block's rows are the positions block.start to block.start + count - 1, and
// it holds the values each of them reads, up to reach positions further. Each block is
// filled from the seed at its first row, so memory stays one table and a far offset costs
// one jump per block instead of a step per position. Between blocks the rows are counted
// as searched, and a list that is stopping takes no more.
template <class OnBlock>
void for_each_block(const ListContext& context, std::int32_t reach, OnBlock&& on_block) {
    const PositionRange rows = row_positions(context.request);
    const std::int64_t rows_per_block = table_capacity - reach;
    TableBlock block;
    for (std::int64_t start = rows.first; start <= rows.last && !context.stopping(); start += rows_per_block) {
        const auto count =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(rows.last - start + 1, 1, rows_per_block));
        block.start = start;
        fill_block(block, seed_at(context.request, start), count - 1 + reach);
        on_block(static_cast<const TableBlock&>(block), count);
        context.searched(count);
    }
}

// Calls row(block, p) for every row position of the context's request, in order, where
// each row reads positions p to p + reach.
template <class Row>
void for_each_row(const ListContext& context, std::int32_t reach, Row&& row) {
    for_each_block(context, reach, [&](const TableBlock& block, std::int32_t count) {
        for (std::int64_t p = block.start; p < block.start + count; ++p) row(block, p);
    });
}

// Calls at(k) for each k below count whose marks[k] is 1, in order; marks must hold 8 bytes
// past count, all 0.
template <class AtMark>
void for_each_mark(const std::uint8_t* marks, std::int32_t count, AtMark&& at) {
    for (std::int32_t k = 0; k < count; k += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, marks + k, 8);
        for (; eight != 0; eight &= eight - 1) at(k + std::countr_zero(eight) / 8);
    }
}

// for_each_row for a search whose rows all pass one cheap test first, which `mark_rows`
// applies to a whole block in loops the compiler can spread over vector lanes:
// mark_rows(values, count, marks) sets marks[k] to 1 when the row at the block's index k
// may pass (it may read values[0] to values[count - 1 + reach]) and to 0 when it cannot.
// Only the rows marked go on to row(block, p).
template <class MarkRows, class Row>
void for_each_marked_row(const ListContext& context, std::int32_t reach, MarkRows&& mark_rows, Row&& row) {
    alignas(8) std::uint8_t marks[table_capacity + 8];
    for_each_block(context, reach, [&](const TableBlock& block, std::int32_t count) {
        std::memset(marks + count, 0, 8);
        mark_rows(static_cast<const std::uint32_t*>(block.values), count, marks);
        for_each_mark(marks, count, [&](std::int32_t k) { row(block, block.start + k); });
    });
}

}  // namespace quillmarsh

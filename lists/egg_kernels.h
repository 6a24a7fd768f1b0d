// The final view's search by nature and inherited stats tests every row of a block in two
// passes, each a kernel. The plain kernel is the reference; the vector ones (SSE2, AVX2)
// give the same bytes faster. The widest the processor runs is chosen once, when the
// program starts, and passed to the rows; the tests call each kernel.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "lists/egg_list.h"
#include "lists/row_filter.h"

namespace quillmarsh {

// The first pass makes a byte of each value: its stat's bit, and nature_kept_flag when the
// row it opens keeps its nature. The second tests, in bytes alone (16 or 32 rows to a
// vector), whether the three stats of a row's first pairs hold the stats asked for.
inline constexpr std::uint8_t nature_kept_flag = third_stat_flag;

// A flag as the 1 or 0 of a block's marks.
constexpr std::uint8_t mark_of_flag(std::uint8_t flag) { return static_cast<std::uint8_t>(flag >> 6); }
static_assert(mark_of_flag(third_stat_flag) == 1);

// Pairs of draws looked at without a branch; rows whose draws take more are marked for
// the full row, which counts them.
inline constexpr int pairs_looked_at = 8;

// The least value that scale_to(value, n) turns into `choice`, as a 64-bit number: for
// choice n it is 2^32, past every value. Block loops compare values with these instead of
// scaling them, a multiply of 64 bits and a shift by a lane's own count that SSE2 has not.
constexpr std::uint64_t least_value_of(std::uint32_t choice, std::uint32_t n) {
    return ((std::uint64_t{choice} << 32) + n - 1) / n;
}

// The natures 0 to 24 a filter keeps as up to four ranges of the values they come from; a
// set of more runs is held as a larger one, which the full row then tells.
struct NatureValueRuns {
    std::array<std::uint32_t, ChoiceRuns::most> first{};
    std::array<std::uint32_t, ChoiceRuns::most> span{};
    std::uint32_t any = 0;  // all ones when a nature 0 to 24 is kept at all
    int count = 1;          // runs that differ; the others repeat the first
};

// What the first pass compares every value with.
struct ValueByteTest {
    NatureValueRuns runs;
    std::uint32_t kawarazu_kept = 0;  // nature_kept_flag when the filter keeps 変わらず
    bool with_kawarazu = false;       // the request's box: the next value may replace the nature
};

struct EggBlockKernel {
    const char* name;
    // bytes[k] for k below read, from values[k] and, with 変わらず, values[k + 1].
    void (*value_bytes)(const ValueByteTest& test, const std::uint32_t* values, std::int32_t read,
                        std::uint8_t* bytes);
    // marks[k] for k below count: 1 when the row at k keeps its nature and its first draws,
    // from bytes[k + opening] on, hold every stat of `asked` (bits) or go on past the pairs
    // looked at; else 0.
    void (*mark_by_first_draws)(const std::uint8_t* bytes, int opening, std::uint8_t asked, std::int32_t count,
                                std::uint8_t* marks);
};

// The kernels the processor runs, the plain one first and the widest last.
std::span<const EggBlockKernel> egg_block_kernels();
// The widest, chosen when the program starts.
const EggBlockKernel& chosen_egg_block_kernel();

// The first draws of an egg, with no branch on them: stat_bit(j) is the bit of the stat of
// its pair j (0 first). For each pair from the third to the last looked at, calls
// ends_at(pair, drawn, ends): the pairs taken so far, the stats they drew, and
// third_stat_flag when this pair draws the third different stat, else 0. Returns
// third_stat_flag when the draws end within the pairs looked at.
template <class StatBit, class EndsAt>
[[gnu::always_inline]] inline std::uint8_t scan_first_draws(StatBit&& stat_bit, EndsAt&& ends_at) {
    auto drawn = static_cast<std::uint8_t>(stat_bit(0) | stat_bit(1));  // two pairs hold two stats at most
    std::uint8_t had_three = 0;
    for (int pair = 3; pair <= pairs_looked_at; ++pair) {
        drawn = static_cast<std::uint8_t>(drawn | stat_bit(pair - 1));
        const std::uint8_t has_three = holds_three_stats(drawn);
        ends_at(pair, drawn, static_cast<std::uint8_t>(has_three & ~had_three));
        had_three = has_three;
    }
    return had_three;
}

}  // namespace quillmarsh

#include "lists/table_blocks.h"

namespace quillmarsh {

// One chain of steps is as slow as its multiplies one after another; the block is cut into
// four runs, each from its own seed, whose steps overlap.
void fill_block(TableBlock& block, std::uint64_t seed, std::int32_t last_index) {
    constexpr int lanes = TableBlock::lanes;
    const std::int32_t run = (last_index + lanes) / lanes;  // ceil((last_index + 1) / lanes)
    const SeedJump to_next_run = seed_jump(static_cast<std::uint64_t>(run));
    std::uint64_t seeds[lanes];
    seeds[0] = seed;
    for (int lane = 1; lane < lanes; ++lane) seeds[lane] = to_next_run.from(seeds[lane - 1]);
    block.last_index = last_index;
    std::uint32_t* values = block.values;
    for (std::int32_t i = 0; i < run; ++i) {
        for (int lane = 0; lane < lanes; ++lane) {
            values[lane * run + i] = high_half(seeds[lane]);
            seeds[lane] = advance_seed(seeds[lane]);
        }
    }
}

}  // namespace quillmarsh

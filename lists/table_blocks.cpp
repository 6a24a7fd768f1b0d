#include "lists/table_blocks.h"

namespace quillmarsh {

namespace {

// n steps of the generator as one step: a multiplier and an increment.
struct Jump {
    std::uint64_t multiplier = 1;
    std::uint64_t increment = 0;
};

Jump jump_of(std::uint64_t steps) {
    Jump jump;
    std::uint64_t multiplier = seed_multiplier;
    std::uint64_t increment = seed_increment;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1) {
            jump.multiplier *= multiplier;
            jump.increment = jump.increment * multiplier + increment;
        }
        increment = increment * multiplier + increment;
        multiplier *= multiplier;
    }
    return jump;
}

}  // namespace

// One chain of steps is as slow as its multiplies one after another; the block is cut into
// four runs, each from its own seed, whose steps overlap.
void fill_block(TableBlock& block, std::uint64_t seed, std::int32_t last_index) {
    constexpr int lanes = TableBlock::lanes;
    const std::int32_t run = (last_index + lanes) / lanes;  // ceil((last_index + 1) / lanes)
    const Jump to_next_run = jump_of(static_cast<std::uint64_t>(run));
    std::uint64_t seeds[lanes];
    seeds[0] = seed;
    for (int lane = 1; lane < lanes; ++lane)
        seeds[lane] = seeds[lane - 1] * to_next_run.multiplier + to_next_run.increment;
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

// What a search keeps: a row passes when it shows everything the filter asks for. Each
// list tests the columns it has; the command line refuses a filter a list does not have.
#pragma once

#include <array>
#include <cstdint>

namespace quillmarsh {

// The 性格 column's choices: the 25 natures, and the egg list's "変わらず　".
inline constexpr int kawarazu_nature_bit = 25;

enum class EggGender { any, male, female };
enum class EggAbility { any, first, second, dream };

struct RowFilter {
    bool star = false;                // 色違い is ★
    bool sync = false;                // シンクロ is ○
    std::uint32_t natures = 0;        // bit i: nature i (or 変わらず) kept; 0 keeps every nature
    bool has_min_stats = false;       // the delivery list's six stats H, A, B, C, D, S
    std::array<int, 6> min_stats{};
    EggGender gender = EggGender::any;
    EggAbility ability = EggAbility::any;

    bool keeps_nature(int bit) const { return natures == 0 || ((natures >> bit) & 1) != 0; }
};

}  // namespace quillmarsh

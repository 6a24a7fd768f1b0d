// What a search keeps: a row passes when it shows everything the filter asks for. Each
// list tests the columns it has. The command line fills a filter from its options, the
// search window from its controls; neither hands the other text to parse.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace quillmarsh {

// The 性格 column's choices: the 25 natures, and the egg list's "変わらず　".
inline constexpr int kawarazu_nature_bit = 25;

enum class EggGender { any, male, female };

// The 特性 column's choices, as bits of RowFilter::abilities.
inline constexpr unsigned ability_first_bit = 1;   // 特性1
inline constexpr unsigned ability_second_bit = 2;  // 特性2
inline constexpr unsigned ability_dream_bit = 4;   // 夢特性

// An inherited stat a row must show among 遺伝1 to 遺伝3: a stat (0 to 5, H to S) from
// either parent, or from the one the list writes 先 or 後.
enum class InheritParent { either, first, later };
struct InheritedStat {
    int stat = 0;
    InheritParent parent = InheritParent::either;
};

inline constexpr int stat_count = 6;
// The stats by their letters, in the lists' order: H is stat 0, S stat 5.
inline constexpr std::string_view stat_letters = "HABCDS";
static_assert(stat_letters.size() == stat_count);
inline constexpr int lowest_stat = 0;
inline constexpr int highest_stat = 31;

struct RowFilter {
    bool star = false;          // 色違い is ★
    bool sync = false;          // シンクロ is ○
    std::uint32_t natures = 0;  // bit i: nature i (or 変わらず) kept; 0 keeps every nature
    std::uint32_t slots = 0;    // bit i: 出現 slot i (line i + 1 of yasei.txt) kept; 0 keeps every slot
    // The delivery list's six stats H, A, B, C, D, S, each within its bounds.
    std::array<int, stat_count> min_stats{lowest_stat, lowest_stat, lowest_stat, lowest_stat, lowest_stat, lowest_stat};
    std::array<int, stat_count> max_stats{highest_stat, highest_stat, highest_stat,
                                          highest_stat, highest_stat, highest_stat};
    EggGender gender = EggGender::any;
    unsigned abilities = 0;  // ability_*_bit; 0 keeps every ability
    std::array<InheritedStat, 3> inherited{};  // the first inherited_count must all be shown
    int inherited_count = 0;
    std::array<int, 6> lineup{};  // the dome line-up begins with these trainers, in order
    int lineup_length = 0;
    std::int64_t limit = 0;  // keep at most this many rows, the first ones; 0 keeps all

    bool keeps_nature(int bit) const { return natures == 0 || ((natures >> bit) & 1) != 0; }
    bool keeps_slot(int slot) const { return slots == 0 || ((slots >> slot) & 1) != 0; }
    bool keeps_ability(unsigned bit) const { return abilities == 0 || (abilities & bit) != 0; }
    bool bounds_stats() const {
        for (int stat = 0; stat < stat_count; ++stat)
            if (min_stats[stat] != lowest_stat || max_stats[stat] != highest_stat) return true;
        return false;
    }
};

// A set of choices (natures, slots, ...) as a few runs of consecutive numbers, for the early
// test a loop over a block makes without a branch: exact for a set of up to `most` runs;
// a set of more is held as a larger one, and the row's own test then tells.
struct ChoiceRuns {
    static constexpr int most = 4;
    std::array<std::uint32_t, most> first{};
    std::array<std::uint32_t, most> span{};  // a run holds first to first + span
    int count = 0;                            // runs of the set; the others repeat the first

    bool holds(std::uint32_t choice) const {
        bool held = false;
        for (int run = 0; run < most; ++run) held |= choice - first[run] <= span[run];
        return held;
    }
    // How many choices the runs hold.
    std::uint64_t size() const {
        std::uint64_t held = 0;
        for (int run = 0; run < count; ++run) held += std::uint64_t{span[run]} + 1;
        return held;
    }
};

// The runs of a set of bits; no bit, as a filter's "every choice", holds every number.
ChoiceRuns choice_runs(std::uint32_t bits);

// marks[k] = whether the runs hold choice_of(k), for k below count: one loop the compiler
// spreads over vector lanes, and for a single run (most filters) one comparison.
template <class ChoiceOf>
void mark_held_choices(const ChoiceRuns& runs, std::int32_t count, std::uint8_t* marks, const ChoiceOf& choice) {
    static_assert(ChoiceRuns::most == 4);
    // Copies in locals, which no store to the marks can change: the loops keep them in registers.
    const ChoiceOf choice_of = choice;
    const auto [f0, f1, f2, f3] = runs.first;
    const auto [s0, s1, s2, s3] = runs.span;
    if (runs.count == 1) {
        for (std::int32_t k = 0; k < count; ++k) marks[k] = choice_of(k) - f0 <= s0;
    } else {
        for (std::int32_t k = 0; k < count; ++k) {
            const std::uint32_t c = choice_of(k);
            marks[k] = static_cast<std::uint8_t>((c - f0 <= s0) | (c - f1 <= s1) | (c - f2 <= s2) | (c - f3 <= s3));
        }
    }
}

// A ★ search with both identifiers 0 judges the marks for ID 0, which is seldom the
// player's own: the search still runs, and its end says so.
inline bool judges_star_for_ids_zero(const RowFilter& filter, std::int32_t omote_id, std::int32_t ura_id) {
    return filter.star && omote_id == 0 && ura_id == 0;
}

// What each filter looks at, to tell whether a list shows it (the table of lists,
// lists/list_kinds.h, says which list shows which). `ability` is the 特性 column's 1 and 2,
// which both egg views show; `dream_ability` its 夢特性, which only the final view writes.
enum class FilterField { star, sync, nature, kawarazu_nature, slot, stats, gender, ability, dream_ability, inherit, lineup };
inline constexpr int filter_field_count = static_cast<int>(FilterField::lineup) + 1;

// A set of fields, one bit each.
using FieldSet = std::uint32_t;
constexpr FieldSet field_bit(FilterField field) { return FieldSet{1} << static_cast<int>(field); }
template <class... Fields>
constexpr FieldSet field_set(Fields... fields) {
    return (FieldSet{0} | ... | field_bit(fields));
}
constexpr bool holds_field(FieldSet set, FilterField field) { return (set & field_bit(field)) != 0; }

// The fields the filter asks about.
FieldSet asked_fields(const RowFilter& filter);

// Shared by whoever runs a search and the pieces that do it: the pieces add the positions
// they have searched and the rows written so far, and stop soon after `stop` is set (by
// 中止, a closing window or a signal). A stopped list fails with ECANCELED.
struct SearchProgress {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> rows{0};
    std::atomic<bool> stop{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets SearchProgress::stop");

}  // namespace quillmarsh

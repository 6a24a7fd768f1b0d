#include "lists/egg_list.h"

#include <algorithm>
#include <array>

#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

void DrawTable::rebase(std::uint64_t seed, std::int64_t position, std::int64_t eager_bound) {
    start_ = position;
    table_.reset(seed);
    table_.fill_through(static_cast<std::int32_t>(std::min<std::int64_t>(eager_bound, table_capacity - 1)));
    stream_position_ = -1;
}

std::uint32_t DrawTable::value_beyond_fill(std::int64_t position) {
    const std::int64_t index = position - start_;
    if (index < table_capacity) {
        table_.extend_to(static_cast<std::int32_t>(index));
        return table_.values[index];
    }
    if (stream_position_ < 0 || position < stream_position_) {
        table_.extend_to(table_capacity - 1);
        stream_seed_ = table_.seeds[table_capacity - 1];
        stream_position_ = start_ + table_capacity - 1;
    }
    for (; stream_position_ < position; ++stream_position_) stream_seed_ = advance_seed(stream_seed_);
    return high_half(stream_seed_);
}

namespace {

void write_header(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    out.either(request.with_metamon, "＜メタモン有り・", "＜メタモン無し・");
    out.either(request.with_kawarazu, "変わらず有り＞", "変わらず無し＞");
    out.line_end();
    if (request.final_only)
        out.literal("消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値");
    else if (request.with_metamon)
        out.literal("消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値");
    else
        out.literal("消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値");
    out.literal(",色違い");
    out.line_end();
}

// 性格値, 性別値 and 色違い, the end of a row in both views.
void write_pv_to_row_end(std::uint32_t pv, const ListRequest& request, ListOutput& out) {
    out.hex8(pv);
    out.comma();
    out.decimal(gender_value(pv));
    write_colour_end(pv, request, out);
}

// The draws that open every egg, in both views: the nature, the 変わらず test when the
// parent holds one, then the dream test, or with メタモン two values passed over.
struct EggOpening {
    std::string_view nature;
    int nature_bit;  // the nature's index, or kawarazu_nature_bit
    bool dream_drawn;  // false with メタモン
    bool dream;
    std::int64_t next;  // the position of the first inheritance draw
};

template <class Value>
EggOpening open_egg(const ListRequest& request, std::int64_t position, Value&& value) {
    const std::uint32_t nature_value = value(position);
    EggOpening egg{nature_name(nature_value), nature_index(nature_value), false, false, position + 1};
    if (request.with_kawarazu) {
        if (kawarazu_test(value(position + 1))) {
            egg.nature = kawarazu_name;
            egg.nature_bit = kawarazu_nature_bit;
        }
        egg.next = position + 2;
    }
    if (request.with_metamon) {
        egg.next += 2;
    } else {
        egg.dream_drawn = true;
        egg.dream = dream_test(value(egg.next));
        egg.next += 1;
    }
    return egg;
}

// The inheritance draws after the opening: pairs of values, a stat and its parent, until
// three different stats are drawn; a stat drawn again is passed over.
constexpr std::array<std::uint8_t, 64> stats_in_mask = [] {
    std::array<std::uint8_t, 64> counts{};
    for (unsigned mask = 0; mask < 64; ++mask)
        for (unsigned bits = mask; bits != 0; bits &= bits - 1) ++counts[mask];
    return counts;
}();

// How many pairs from position r it takes.
template <class Value>
std::int64_t inheritance_pairs(Value&& value, std::int64_t r) {
    unsigned seen = 0;
    for (std::int64_t j = 0;; ++j) {
        seen |= 1u << stat_index(value(r + 2 * j));
        if (stats_in_mask[seen] == 3) return j + 1;
    }
}

// The three stats in the order drawn, each with the parent drawn after it.
template <class Value>
std::array<InheritancePick, 3> inheritance_picks(Value&& value, std::int64_t r, std::int64_t pairs) {
    std::array<InheritancePick, 3> picks{};
    unsigned seen = 0;
    int k = 0;
    for (std::int64_t j = 0; j < pairs; ++j) {
        const int stat = stat_index(value(r + 2 * j));
        if ((seen >> stat & 1) != 0) continue;
        seen |= 1u << stat;
        picks[k++] = {stat, later_parent(value(r + 2 * j + 1))};
    }
    return picks;
}

// Rows this close to the block's end start a new block, so that ordinary rows never
// leave the table.
constexpr std::int64_t rebase_margin = 256;

// A search's test of an egg row. Gender, ability and the inherited stats are asked of the
// final view only, which the command line and the search window make sure of.
bool keeps_egg(const RowFilter& filter, const ListRequest& request, const EggOpening& egg, std::uint32_t pv) {
    if (filter.star && !is_colour_variant(pv, request.omote_id, request.ura_id)) return false;
    if (!filter.keeps_nature(egg.nature_bit)) return false;
    if (filter.gender != EggGender::any && is_female(gender_value(pv)) != (filter.gender == EggGender::female))
        return false;
    const unsigned ability =
        egg.dream ? ability_dream_bit : ability_number(pv) == 1 ? ability_first_bit : ability_second_bit;
    return filter.keeps_ability(ability);
}

bool shows_inherited(const InheritedStat& wanted, const std::array<InheritancePick, 3>& picks) {
    return std::any_of(picks.begin(), picks.end(), [&](const InheritancePick& pick) {
        return pick.stat == wanted.stat && (wanted.parent == InheritParent::either ||
                                            (wanted.parent == InheritParent::later) == (pick.parent == 1));
    });
}

bool keeps_inherited(const RowFilter& filter, const std::array<InheritancePick, 3>& picks) {
    return std::all_of(filter.inherited.begin(), filter.inherited.begin() + filter.inherited_count,
                       [&](const InheritedStat& wanted) { return shows_inherited(wanted, picks); });
}

void write_final_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    const PositionRange rows = row_positions(request);
    if (rows.first > rows.last) return;
    DrawTable t;
    t.rebase(seed_at(request, rows.first), rows.first, rows.last + 10 - rows.first);
    for (std::int64_t i = rows.first; i <= rows.last; ++i) {
        if (i - t.start() > table_capacity - rebase_margin) {
            context.searched(i - t.start());
            if (context.stopping()) return;
            t.rebase(seed_at(request, i), i, rows.last + 10 - i);
        }
        const auto value = [&](std::int64_t p) { return t.value(p); };
        const EggOpening egg = open_egg(request, i, value);
        const std::int64_t pairs = inheritance_pairs(value, egg.next);
        const std::uint32_t pv = egg_personality_value(t.value(egg.next + 2 * pairs));
        if (context.filter != nullptr && !keeps_egg(*context.filter, request, egg, pv)) continue;
        const std::array<InheritancePick, 3> picks = inheritance_picks(value, egg.next, pairs);
        if (context.filter != nullptr && !keeps_inherited(*context.filter, picks)) continue;
        out.count(i - request.offset);
        out.comma();
        write_nature(egg.nature, out);
        out.comma();
        for (const InheritancePick& pick : picks) {
            out.text(StatLabelTable[pick.stat]);
            out.either(pick.parent == 1, "後,", "先,");
        }
        out.either(is_female(gender_value(pv)), "♀,", "♂,");
        if (egg.dream) {
            out.literal("夢特性,");
        } else {
            out.literal("特性");
            out.decimal(ability_number(pv));
            out.comma();
        }
        write_pv_to_row_end(pv, request, out);
    }
    context.searched(rows.last + 1 - t.start());
}

// Rows of the per-step view between looks at whether the list is stopping.
constexpr std::int64_t per_step_rows_between_looks = 1 << 13;

// The per-step view reads a fixed pattern through a ten-entry window that slides one
// position per row. It starts at the first row: the rows are the same as if it had
// stepped there from position 0.
void write_per_step_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    const PositionRange rows = row_positions(request);
    if (rows.first > rows.last) return;
    RandomTable window;
    window.reset(seed_at(request, rows.first));
    window.fill_through(10);
    for (std::int64_t s = rows.first; s <= rows.last; ++s, window.slide()) {
        if ((s - rows.first) % per_step_rows_between_looks == 0 && s != rows.first) {
            context.searched(per_step_rows_between_looks);
            if (context.stopping()) return;
        }
        const std::uint32_t* v = window.values;
        const EggOpening egg = open_egg(request, 0, [v](std::int64_t p) { return v[p]; });
        const std::int64_t r = egg.next;
        const std::uint32_t pv = egg_personality_value(v[r + 2]);
        if (context.filter != nullptr && !keeps_egg(*context.filter, request, egg, pv)) continue;
        out.count(s - request.offset);
        out.comma();
        out.hex8(v[0]);
        out.comma();
        write_nature(egg.nature, out);
        out.comma();
        if (egg.dream_drawn) out.either(egg.dream, "夢,", "×,");
        out.text(StatLabelTable[stat_index(v[r])]);
        out.either(later_parent(v[r + 1]) == 1, "後,", "先,");
        out.either(is_female(gender_value(pv)), "♀-", "♂-");
        out.decimal(ability_number(pv));
        out.comma();
        write_pv_to_row_end(pv, request, out);
    }
    context.searched((rows.last - rows.first) % per_step_rows_between_looks + 1);
}

void write_rows(const ListContext& context, ListOutput& out) {
    if (context.request.final_only)
        write_final_rows(context, out);
    else
        write_per_step_rows(context, out);
}

}  // namespace

const ListFormat egg_list{write_header, write_rows};

}  // namespace quillmarsh

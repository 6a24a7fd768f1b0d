#include "lists/egg_list.h"

#include <array>

#include "core/cp932_literal.h"
#include "lists/egg_filter.h"
#include "lists/lists.h"
#include "lists/table_blocks.h"

namespace quillmarsh {

namespace {

void write_header(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    out.either(request.with_metamon, u8"＜メタモン有り・"_cp932, u8"＜メタモン無し・"_cp932);
    out.either(request.with_kawarazu, u8"変わらず有り＞"_cp932, u8"変わらず無し＞"_cp932);
    out.line_end();
    if (request.final_only)
        out.literal(u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値"_cp932);
    else if (request.with_metamon)
        out.literal(u8"消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値"_cp932);
    else
        out.literal(u8"消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値"_cp932);
    out.literal(u8",色違い"_cp932);
    out.line_end();
}

// 性格値, 性別値 and 色違い, the end of a row in both views.
void write_pv_to_row_end(std::uint32_t pv, const ListRequest& request, ListOutput& out) {
    out.hex8(pv);
    out.comma();
    out.byte_decimal(static_cast<std::uint8_t>(gender_value(pv)));
    write_colour_end(pv, request, out);
}

// The inheritance draws after the opening: pairs of values, a stat and its parent, until
// three different stats are drawn; a stat drawn again is passed over. The three stats from
// position r in the order drawn, each with the parent drawn after it, and how many pairs
// they take.
struct InheritanceDraws {
    std::array<InheritancePick, 3> picks{};
    std::int64_t pairs = 0;
};

template <class Value>
InheritanceDraws inheritance_draws(Value&& value, std::int64_t r) {
    InheritanceDraws draws;
    unsigned seen = 0;
    // A stat drawn again is written over: no branch on it. The count of picks, not
    // holds_three_stats, ends the loop: it keeps the loop's chain of steps short.
    for (int k = 0; k < static_cast<int>(draws.picks.size()); ++draws.pairs) {
        const std::int64_t at = r + 2 * draws.pairs;
        const int stat = stat_index(value(at));
        draws.picks[k] = {stat, later_parent(value(at + 1))};
        k += static_cast<int>((seen >> stat & 1) ^ 1);
        seen |= 1u << stat;
    }
    return draws;
}

// The fields from 遺伝 to 特性 come from tables, each moved at once without a branch: a
// row's stats, parents, gender and ability are as random as its values.
constexpr std::size_t parent_mark_bytes = sizeof u8"後,"_cp932 - 1;
static_assert(sizeof u8"先,"_cp932 - 1 == parent_mark_bytes);
constexpr std::size_t inherited_text_bytes = 2 + parent_mark_bytes;

// A 遺伝 field and its comma, by stat and parent (先 0, 後 1).
constexpr auto inherited_texts = [] {
    std::array<std::array<std::array<char, inherited_text_bytes>, 2>, 6> texts{};
    constexpr const char* marks[2] = {u8"先,"_cp932, u8"後,"_cp932};
    for (int stat = 0; stat < 6; ++stat) {
        for (int parent = 0; parent < 2; ++parent) {
            std::array<char, inherited_text_bytes>& text = texts[stat][parent];
            text[0] = StatLabelTable[stat][0];
            text[1] = StatLabelTable[stat][1];
            for (std::size_t b = 0; b < parent_mark_bytes; ++b) text[2 + b] = marks[parent][b];
        }
    }
    return texts;
}();

// 性別 and 特性 with their commas, by gender (♂ 0, ♀ 1) and ability (夢特性 0, then its number).
constexpr std::array<char, 16> gender_ability_texts[2][3] = {
    {padded_bytes<16>(u8"♂,夢特性,"_cp932), padded_bytes<16>(u8"♂,特性1,"_cp932), padded_bytes<16>(u8"♂,特性2,"_cp932)},
    {padded_bytes<16>(u8"♀,夢特性,"_cp932), padded_bytes<16>(u8"♀,特性1,"_cp932), padded_bytes<16>(u8"♀,特性2,"_cp932)}};
constexpr std::size_t gender_ability_bytes[3] = {sizeof u8"♂,夢特性,"_cp932 - 1, sizeof u8"♂,特性1,"_cp932 - 1,
                                                 sizeof u8"♂,特性2,"_cp932 - 1};
static_assert(sizeof u8"♀,"_cp932 == sizeof u8"♂,"_cp932);

void write_final_row(const ListContext& context, const TableBlock& t, std::int64_t i, ListOutput& out) {
    const ListRequest& request = context.request;
    const auto value = [&](std::int64_t p) { return value_at(t, request, p); };
    const RowFilter* filter = context.filter;
    const EggOpening egg = open_egg(request, i, value);
    // The nature comes from the first values, before any draw.
    if (filter != nullptr && !filter->keeps_nature(egg.nature_bit)) return;
    const InheritanceDraws draws = inheritance_draws(value, egg.next);
    const std::uint32_t pv = egg_personality_value(value(egg.next + 2 * draws.pairs));
    if (filter != nullptr &&
        !(keeps_egg(*filter, request, egg, pv, ability_bit(pv, egg.dream)) && keeps_inherited(*filter, draws.picks)))
        return;
    out.count(i - request.offset);
    out.comma();
    write_nature(egg.nature, out);
    out.comma();
    for (const InheritancePick& pick : draws.picks)
        out.fixed_width<inherited_text_bytes>(inherited_texts[pick.stat][pick.parent].data());
    const int ability = egg.dream ? 0 : ability_number(pv);
    out.padded<sizeof gender_ability_texts[0][0]>(gender_ability_texts[is_female(gender_value(pv))][ability].data(),
                                                  gender_ability_bytes[ability]);
    write_pv_to_row_end(pv, request, out);
}

// The per-step view reads a fixed pattern of positions from each row's own.
void write_per_step_row(const ListContext& context, const TableBlock& t, std::int64_t s, ListOutput& out) {
    const ListRequest& request = context.request;
    const std::uint32_t* v = &t.values[s - t.start];
    const EggOpening egg = open_egg(request, 0, [v](std::int64_t p) { return v[p]; });
    const std::int64_t r = egg.next;
    const std::uint32_t pv = egg_personality_value(v[r + 2]);
    if (context.filter != nullptr && !keeps_egg(*context.filter, request, egg, pv, ability_bit(pv, false))) return;
    out.count(s - request.offset);
    out.comma();
    out.hex8(v[0]);
    out.comma();
    write_nature(egg.nature, out);
    out.comma();
    if (!request.with_metamon) out.either(egg.dream, u8"夢,"_cp932, u8"×,"_cp932);
    out.fixed_width<inherited_text_bytes>(inherited_texts[stat_index(v[r])][later_parent(v[r + 1])].data());
    out.either(is_female(gender_value(pv)), u8"♀-"_cp932, u8"♂-"_cp932);
    out.decimal(ability_number(pv));
    out.comma();
    write_pv_to_row_end(pv, request, out);
}

// A view's rows, each written by row(block, position); for a search that asks what a
// block can be tested for, only those mark_rows (as for_each_marked_row) lets through.
template <class Row, class MarkRows>
void write_view_rows(const ListContext& context, std::int32_t reach, Row&& row, MarkRows&& mark_rows) {
    if (!asks_egg_columns(context.filter)) return for_each_row(context, reach, row);
    for_each_marked_row(context, reach, mark_rows, row);
}

void write_rows(const ListContext& context, ListOutput& out) { write_egg_rows(context, chosen_egg_block_kernel(), out); }

}  // namespace

const ListFormat egg_list{write_header, write_rows};

void write_egg_rows(const ListContext& context, const EggBlockKernel& kernel, ListOutput& out) {
    const ListRequest& request = context.request;
    if (request.final_only) {
        write_view_rows(
            context, final_view_reach, [&](const TableBlock& t, std::int64_t i) { write_final_row(context, t, i, out); },
            [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
                mark_final_eggs(*context.filter, request, kernel, v, count, marks);
            });
    } else {
        write_view_rows(
            context, per_step_pv_offset(request),
            [&](const TableBlock& t, std::int64_t s) { write_per_step_row(context, t, s, out); },
            [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
                mark_per_step_eggs(*context.filter, request, v, count, marks);
            });
    }
}

}  // namespace quillmarsh

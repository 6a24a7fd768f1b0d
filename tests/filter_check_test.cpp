/*
 * Checks what check_filter says of a filter: that it is fine, that it asks for something the list
 * does not show, or that no row can meet it. One table pairs a list, box settings and a filter
 * with the verdict, the field it names and the reason. A second table backs the fine verdict for
 * filters with a dead part, by formatting the egg list with and without that part and comparing
 * bytes. The builders start from a default RowFilter and set just what a case is about.
 */
#include "lists/filter_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/cp932_literal.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

// Filled by position in the constants and cases below: {true, false, true} is the final view with
// メタモン. Reordering the members would change those settings without a compile error, since all
// three are bool.
struct Boxes {
    bool final_only = false, kawarazu = false, metamon = false;
};

// The range runs to row 20000 so that narrow filters still keep more than the ten rows the twin
// test asks for.
ListRequest request_with(Boxes boxes) {
    ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 20000);
    request.omote_id = 12345;
    request.ura_id = 54321;
    request.final_only = boxes.final_only;
    request.with_kawarazu = boxes.kawarazu;
    request.with_metamon = boxes.metamon;
    return request;
}

// Trainers go in as given, repeats included, which the case of a trainer named twice relies on.
RowFilter lineup(std::initializer_list<int> trainers) {
    RowFilter filter;
    for (int trainer : trainers) filter.lineup[filter.lineup_length++] = trainer;
    return filter;
}
// Order and repeats are kept, so a case can ask for one stat twice with different parents.
RowFilter inherited(std::initializer_list<InheritedStat> stats) {
    RowFilter filter;
    for (InheritedStat stat : stats) filter.inherited[filter.inherited_count++] = stat;
    return filter;
}
RowFilter natures(std::uint32_t bits) {
    RowFilter filter;
    filter.natures = bits;
    return filter;
}
RowFilter abilities(unsigned bits) {
    RowFilter filter;
    filter.abilities = bits;
    return filter;
}
// For parts that have no builder of their own, and for cases that set several parts at once.
RowFilter with(std::function<void(RowFilter&)> set) {
    RowFilter filter;
    set(filter);
    return filter;
}

// 変わらず is one more bit in the mask of natures. The bits are alternatives: kawarazu | 1 keeps rows
// with either 変わらず or nature 0.
constexpr std::uint32_t kawarazu = std::uint32_t{1} << kawarazu_nature_bit;
constexpr InheritParent either = InheritParent::either, first = InheritParent::first, later = InheritParent::later;
constexpr Boxes per_step{}, final_view{true}, final_with_metamon{true, false, true}, with_kawarazu{false, true};

// The defaults suit cases that leave the last members out: a fine verdict has none of them
// compared, and a not_shown verdict is expected with no reason and item 0.
struct CheckCase {
    const char* what;
    const char* list;
    Boxes boxes;
    RowFilter filter;
    FilterVerdict verdict;
    FilterField field = FilterField::star;
    NeverMatch why = NeverMatch::none;
    int item = 0;
};

// Grouped by verdict: fine, not_shown, never_matches. Some cases fix which answer wins. Bounds of
// 20 and 19 on a list without stats give not_shown, not crossed bounds, and a filter with both ★
// and a nature names ★ though the nature is set first. item says which stat or trainer is to
// blame: 4 for D, 5 for S even with stat 1 asked between its two entries, and 0 for the trainer in
// {0, 3, 0}.
const CheckCase check_cases[] = {
    {"no filter", "fixed", per_step, {}, FilterVerdict::fine},
    {"what the list shows", "wild", per_step, with([](RowFilter& f) { f.star = f.sync = true; f.slots = 3; f.natures = 5; }),
     FilterVerdict::fine},
    {u8"a stat from either parent and from 先"_cp932, "egg", final_view, inherited({{0, either}, {0, first}}), FilterVerdict::fine},
    {"two stats, each from its parent", "egg", final_view, inherited({{0, first}, {1, later}}), FilterVerdict::fine},
    {u8"変わらず and a nature without its box"_cp932, "egg", per_step, natures(kawarazu | 1), FilterVerdict::fine},
    {u8"変わらず alone with its box"_cp932, "egg", with_kawarazu, natures(kawarazu), FilterVerdict::fine},
    {u8"夢特性 and 特性1 with メタモン"_cp932, "egg", final_with_metamon, abilities(ability_first_bit | ability_dream_bit),
     FilterVerdict::fine},
    {u8"夢特性 alone without メタモン"_cp932, "egg", final_view, abilities(ability_dream_bit), FilterVerdict::fine},
    {"a stat held at one value", "delivery", per_step, with([](RowFilter& f) { f.min_stats[0] = f.max_stats[0] = 31; }),
     FilterVerdict::fine},
    {"a line-up of different trainers", "dome", per_step, lineup({0, 1, 51}), FilterVerdict::fine},

    {u8"★ of the dome"_cp932, "dome", per_step, with([](RowFilter& f) { f.star = true; }), FilterVerdict::not_shown,
     FilterField::star},
    {"the first field asked is named", "dome", per_step, with([](RowFilter& f) { f.natures = 1; f.star = true; }),
     FilterVerdict::not_shown, FilterField::star},
    {u8"○ of an egg"_cp932, "egg", final_view, with([](RowFilter& f) { f.sync = true; }), FilterVerdict::not_shown,
     FilterField::sync},
    {"a nature of the dome", "dome", per_step, natures(1), FilterVerdict::not_shown, FilterField::nature},
    {u8"変わらず of a fixed encounter"_cp932, "fixed", per_step, natures(kawarazu | 1), FilterVerdict::not_shown,
     FilterField::kawarazu_nature},
    {"a slot of a fixed encounter", "fixed", per_step, with([](RowFilter& f) { f.slots = 1; }), FilterVerdict::not_shown,
     FilterField::slot},
    {"stats of a wild encounter", "wild", per_step, with([](RowFilter& f) { f.max_stats[2] = 3; }),
     FilterVerdict::not_shown, FilterField::stats},
    {"crossed stats of another list", "fixed", per_step,
     with([](RowFilter& f) { f.min_stats[0] = 20; f.max_stats[0] = 19; }), FilterVerdict::not_shown, FilterField::stats},
    {"a gender of a fixed encounter", "fixed", per_step, with([](RowFilter& f) { f.gender = EggGender::male; }),
     FilterVerdict::not_shown, FilterField::gender},
    {"an ability of a wild encounter", "wild", per_step, abilities(ability_first_bit), FilterVerdict::not_shown,
     FilterField::ability},
    {u8"夢特性 per step"_cp932, "egg", per_step, abilities(ability_first_bit | ability_dream_bit), FilterVerdict::not_shown,
     FilterField::dream_ability},
    {"an inherited stat per step", "egg", per_step, inherited({{0, either}}), FilterVerdict::not_shown,
     FilterField::inherit},
    {"a line-up of eggs", "egg", final_view, lineup({1}), FilterVerdict::not_shown, FilterField::lineup},

    {"D at least 20 and at most 19", "delivery", per_step,
     with([](RowFilter& f) { f.min_stats[4] = 20; f.max_stats[4] = 19; }), FilterVerdict::never_matches,
     FilterField::stats, NeverMatch::stat_bounds_crossed, 4},
    {u8"S from 後 and from 先"_cp932, "egg", final_view, inherited({{5, later}, {1, either}, {5, first}}),
     FilterVerdict::never_matches, FilterField::inherit, NeverMatch::inherited_from_both, 5},
    {"a trainer twice", "dome", per_step, lineup({0, 3, 0}), FilterVerdict::never_matches, FilterField::lineup,
     NeverMatch::trainer_twice, 0},
    {u8"変わらず alone without its box"_cp932, "egg", final_view, natures(kawarazu), FilterVerdict::never_matches,
     FilterField::kawarazu_nature, NeverMatch::kawarazu_without_its_box},
    {u8"夢特性 alone with メタモン"_cp932, "egg", final_with_metamon, abilities(ability_dream_bit), FilterVerdict::never_matches,
     FilterField::dream_ability, NeverMatch::dream_with_metamon},
};

TEST(CheckFilter, SaysWhetherAListShowsTheFilterAndWhetherAnyRowCanPass) {
    for (const CheckCase& c : check_cases) {
        // The list's name must be one find_list_kind knows, as its result is dereferenced at once.
        const FilterCheck check = check_filter(*find_list_kind(c.list), c.filter, request_with(c.boxes));
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        // A fine verdict has no field, reason or item to compare, and the case holds only defaults
        // there.
        if (c.verdict == FilterVerdict::fine) continue;
        EXPECT_EQ(check.field, c.field) << c.what;
        EXPECT_EQ(check.why, c.why) << c.what;
        EXPECT_EQ(check.item, c.item) << c.what;
    }
}

// A filter with a part no row shows can still match: it keeps the rows of its shorter
// twin, the same filter without that part, to the byte.
struct TwinCase {
    const char* what;
    Boxes boxes;
    // The twin is the filter less its dead part. Asking for H from 先 already implies H from either
    // parent, so {0, either} adds nothing.
    RowFilter filter, twin;
};
// Two kinds of dead part appear: a looser demand on a stat that a stricter one covers, and an
// alternative that cannot occur, such as 変わらず without its box or 夢特性 with メタモン. Dropping an
// alternative keeps the rows only because another bit remains; alone, the same bits are
// never_matches cases above.
const TwinCase twin_cases[] = {
    {u8"H from either parent and from 先"_cp932, final_view, inherited({{0, either}, {0, first}}), inherited({{0, first}})},
    {u8"S from 後 and from either"_cp932, final_view, inherited({{5, later}, {5, either}}), inherited({{5, later}})},
    {u8"変わらず and a nature without its box, per step"_cp932, per_step, natures(kawarazu | 1), natures(1)},
    {u8"変わらず and a nature without its box, final view"_cp932, final_view, natures(kawarazu | 1u << 7), natures(1u << 7)},
    {u8"夢特性 and 特性1 with メタモン"_cp932, final_with_metamon, abilities(ability_first_bit | ability_dream_bit),
     abilities(ability_first_bit)},
    {u8"夢特性 and 特性2 with メタモン"_cp932, final_with_metamon, abilities(ability_second_bit | ability_dream_bit),
     abilities(ability_second_bit)},
};

TEST(CheckFilter, AFilterThatCanMatchKeepsTheRowsOfItsShorterTwin) {
    const ListKind& egg = *find_list_kind("egg");
    for (const TwinCase& c : twin_cases) {
        const ListRequest request = request_with(c.boxes);
        EXPECT_TRUE(check_filter(egg, c.filter, request).fine()) << c.what;
        const std::string kept = testing::list_bytes(*egg.format, request, nullptr, &c.filter);
        // Two lists without rows would also be equal, so the filter must first keep more than the
        // two header lines and ten rows.
        EXPECT_GT(testing::split_crlf(kept).size(), 2u + 10u) << c.what << ": too few rows to tell";
        // Both runs share one request, so a difference can come only from the filters. Equal bytes
        // show that the dead part neither drops a row nor lets in another.
        EXPECT_SAME_LIST(kept, testing::list_bytes(*egg.format, request, nullptr, &c.twin)) << c.what;
    }
}

}  // namespace
}  // namespace quillmarsh

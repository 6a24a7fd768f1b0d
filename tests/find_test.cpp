// A search keeps exactly the rows of the plain list that show what its filter asks for:
// each filter on each list it applies to, against the plain reference lists, with the
// rows picked by their own columns.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/cp932_literal.h"
#include "core/random_table.h"
#include "lists/dome_list.h"
#include "lists/egg_kernels.h"
#include "lists/egg_list.h"
#include "lists/list_pieces.h"
#include "lists/lists.h"
#include "lists/row_filter.h"
#include "reference_lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

std::vector<std::string> fields_of(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (std::size_t comma; (comma = row.find(',', begin)) != std::string::npos; begin = comma + 1)
        fields.push_back(row.substr(begin, comma - begin));
    fields.push_back(row.substr(begin));
    return fields;
}

// A plain list, line by line and field by field.
struct PlainRows {
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> fields;
};

PlainRows plain_rows(std::string bytes) {
    PlainRows rows{std::move(bytes), {}, {}};
    rows.lines = testing::split_crlf(rows.bytes);
    for (const std::string& line : rows.lines) rows.fields.push_back(fields_of(line));
    return rows;
}

// The plain list's header lines, then only the rows whose fields pass.
std::string kept_rows(const PlainRows& plain, int header_lines, const std::function<bool(const std::vector<std::string>&)>& keep) {
    std::string kept;
    for (std::size_t line = 0; line < plain.lines.size(); ++line)
        if (static_cast<int>(line) < header_lines || keep(plain.fields[line])) kept += plain.lines[line] + "\r\n";
    return kept;
}

enum class List { fixed, wild, egg_per_step, egg_final, delivery, dome };

struct FindCase {
    const char* what;
    List list;
    RowFilter filter;
    std::function<bool(const std::vector<std::string>&)> keep;  // by what the row shows
};

RowFilter star() { RowFilter f; f.star = true; return f; }
RowFilter sync() { RowFilter f; f.sync = true; return f; }
RowFilter natures(std::initializer_list<int> bits) {
    RowFilter f;
    for (int bit : bits) f.natures |= 1u << bit;
    return f;
}
RowFilter min_stats(std::array<int, 6> stats) { RowFilter f; f.min_stats = stats; return f; }
RowFilter max_stats(std::array<int, 6> stats) { RowFilter f; f.max_stats = stats; return f; }
RowFilter stat_bounds(std::array<int, 6> low, std::array<int, 6> high) { RowFilter f = min_stats(low); f.max_stats = high; return f; }
RowFilter gender(EggGender g) { RowFilter f; f.gender = g; return f; }
RowFilter abilities(unsigned bits) { RowFilter f; f.abilities = bits; return f; }
RowFilter slots(std::initializer_list<int> numbers) {
    RowFilter f;
    for (int slot : numbers) f.slots |= 1u << slot;
    return f;
}
RowFilter inherited(std::initializer_list<InheritedStat> stats) {
    RowFilter f;
    for (const InheritedStat& stat : stats) f.inherited[f.inherited_count++] = stat;
    return f;
}
RowFilter lineup(std::initializer_list<int> trainers) {
    RowFilter f;
    for (int trainer : trainers) f.lineup[f.lineup_length++] = trainer;
    return f;
}
RowFilter star_and_natures(std::initializer_list<int> bits) { RowFilter f = natures(bits); f.star = true; return f; }
RowFilter sync_and_nature(int bit) { RowFilter f = natures({bit}); f.sync = true; return f; }

bool is(const std::vector<std::string>& fields, std::size_t at, const char* text) { return fields.at(at) == text; }
bool is_nature(const std::string& field, std::initializer_list<int> indices) {
    for (int i : indices)
        if (field == testing::reference::natures[i]) return true;
    return false;
}

const FindCase find_cases[] = {
    {"fixed --star", List::fixed, star(), [](auto& f) { return is(f, 4, u8"★"_cp932); }},
    {"fixed --sync", List::fixed, sync(), [](auto& f) { return is(f, 2, u8"○"_cp932); }},
    {"fixed --nature", List::fixed, natures({0, 24}), [](auto& f) { return is_nature(f[1], {0, 24}); }},
    {"fixed --sync --nature", List::fixed, sync_and_nature(3), [](auto& f) { return is(f, 2, u8"○"_cp932) && is_nature(f[1], {3}); }},
    {"wild --star", List::wild, star(), [](auto& f) { return is(f, 5, u8"★"_cp932); }},
    {"wild --sync", List::wild, sync(), [](auto& f) { return is(f, 3, u8"○"_cp932); }},
    {"wild --nature", List::wild, natures({6}), [](auto& f) { return is_nature(f[2], {6}); }},
    {"egg --star", List::egg_per_step, star(), [](auto& f) { return is(f, 8, u8"★"_cp932); }},
    {"egg --nature", List::egg_per_step, natures({10, 11}), [](auto& f) { return is_nature(f[2], {10, 11}); }},
    {"egg --nature=kawarazu", List::egg_per_step, natures({kawarazu_nature_bit}), [](auto& f) { return f[2] == u8"変わらず　"_cp932; }},
    // The per-step view's 性別特性 column: gender and ability number in one field, and the
    // number also where 夢遺伝 shows 夢.
    {"egg --gender=female", List::egg_per_step, gender(EggGender::female), [](auto& f) { return f[5].rfind(u8"♀-"_cp932, 0) == 0; }},
    {"egg --gender=male", List::egg_per_step, gender(EggGender::male), [](auto& f) { return f[5].rfind(u8"♂-"_cp932, 0) == 0; }},
    {"egg --ability=1", List::egg_per_step, abilities(ability_first_bit), [](auto& f) { return f[5].back() == '1'; }},
    {"egg --ability=2", List::egg_per_step, abilities(ability_second_bit), [](auto& f) { return f[5].back() == '2'; }},
    {"egg --gender=male --ability=2 --nature", List::egg_per_step,
     [] { RowFilter f = natures({kawarazu_nature_bit, 7}); f.gender = EggGender::male; f.abilities = ability_second_bit; return f; }(),
     [](auto& f) { return is(f, 5, u8"♂-2"_cp932) && (f[2] == u8"変わらず　"_cp932 || is_nature(f[2], {7})); }},
    {"egg --star --gender=female --ability=1", List::egg_per_step,
     [] { RowFilter f = star(); f.gender = EggGender::female; f.abilities = ability_first_bit; return f; }(),
     [](auto& f) { return is(f, 5, u8"♀-1"_cp932) && is(f, 8, u8"★"_cp932); }},
    {"egg --final-only --star", List::egg_final, star(), [](auto& f) { return is(f, 9, u8"★"_cp932); }},
    {"egg --final-only --star --nature", List::egg_final, star_and_natures({0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}),
     [](auto& f) { return is(f, 9, u8"★"_cp932) && is_nature(f[1], {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}); }},
    {"egg --final-only --nature=kawarazu", List::egg_final, natures({kawarazu_nature_bit, 2}),
     [](auto& f) { return f[1] == u8"変わらず　"_cp932 || is_nature(f[1], {2}); }},
    {"egg --gender=female", List::egg_final, gender(EggGender::female), [](auto& f) { return is(f, 5, u8"♀"_cp932); }},
    {"egg --gender=male", List::egg_final, gender(EggGender::male), [](auto& f) { return is(f, 5, u8"♂"_cp932); }},
    {"egg --ability=1", List::egg_final, abilities(ability_first_bit), [](auto& f) { return is(f, 6, u8"特性1"_cp932); }},
    {"egg --ability=2", List::egg_final, abilities(ability_second_bit), [](auto& f) { return is(f, 6, u8"特性2"_cp932); }},
    {"egg --ability=dream", List::egg_final, abilities(ability_dream_bit), [](auto& f) { return is(f, 6, u8"夢特性"_cp932); }},
    {"egg --ability=1,2", List::egg_final, abilities(ability_first_bit | ability_second_bit),
     [](auto& f) { return !is(f, 6, u8"夢特性"_cp932); }},
    {"egg --inherit=H", List::egg_final, inherited({{0, InheritParent::either}}),
     [](auto& f) { return f[2][0] == 'H' || f[3][0] == 'H' || f[4][0] == 'H'; }},
    {u8"egg --inherit=S-後,A-先"_cp932, List::egg_final, inherited({{5, InheritParent::later}, {1, InheritParent::first}}),
     [](auto& f) {
         auto shows = [&](const char* pick) { return is(f, 2, pick) || is(f, 3, pick) || is(f, 4, pick); };
         return shows(u8"S-後"_cp932) && shows(u8"A-先"_cp932);
     }},
    {"egg --inherit --gender --nature", List::egg_final,
     [] { RowFilter f = inherited({{4, InheritParent::either}}); f.gender = EggGender::female; f.natures = 1u << 3 | 1u << kawarazu_nature_bit; return f; }(),
     [](auto& f) { return (f[2][0] == 'D' || f[3][0] == 'D' || f[4][0] == 'D') && is(f, 5, u8"♀"_cp932) && (is_nature(f[1], {3}) || f[1] == u8"変わらず　"_cp932); }},
    {"delivery --min", List::delivery, min_stats({20, 0, 25, 0, 0, 10}),
     [](auto& f) { return std::stoi(f[2]) >= 20 && std::stoi(f[4]) >= 25 && std::stoi(f[7]) >= 10; }},
    {"delivery --max", List::delivery, max_stats({31, 0, 31, 31, 31, 31}), [](auto& f) { return is(f, 3, "0"); }},
    {"delivery --min --max", List::delivery, stat_bounds({25, 0, 0, 0, 0, 0}, {31, 31, 31, 31, 31, 3}),
     [](auto& f) { return std::stoi(f[2]) >= 25 && std::stoi(f[7]) <= 3; }},
    {"delivery --nature", List::delivery, natures({12}), [](auto& f) { return is_nature(f[1], {12}); }},
    {"wild --slot=12", List::wild, slots({11}), [](auto& f) { return is(f, 1, "slot11"); }},
    {"wild --slot=1,5 --sync", List::wild, [] { RowFilter f = slots({0, 4}); f.sync = true; return f; }(),
     [](auto& f) { return (is(f, 1, "slot0") || is(f, 1, "slot4")) && is(f, 3, u8"○"_cp932); }},
    {"dome --lineup=one", List::dome, lineup({7}), [](auto& f) { return f[1] == testing::reference::trainers[7]; }},
    {"dome --lineup=two", List::dome, lineup({51, 0}),
     [](auto& f) { return f[1] == testing::reference::trainers[51] && f[2] == testing::reference::trainers[0]; }},
    // Filters together, and sets of choices that are not one run.
    {"fixed --star --nature", List::fixed, star_and_natures({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}),
     [](auto& f) { return is(f, 4, u8"★"_cp932) && is_nature(f[1], {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}); }},
    {"fixed --star --sync", List::fixed, [] { RowFilter f = star(); f.sync = true; return f; }(),
     [](auto& f) { return is(f, 4, u8"★"_cp932) && is(f, 2, u8"○"_cp932); }},
    {"wild --slot=1", List::wild, slots({0}), [](auto& f) { return is(f, 1, "slot0"); }},
    {"wild --slot=6,7", List::wild, slots({5, 6}), [](auto& f) { return is(f, 1, "slot5") || is(f, 1, "slot6"); }},
    {"wild --slot=1,6,12 --nature=0,12,24", List::wild, [] { RowFilter f = natures({0, 12, 24}); f.slots = slots({0, 5, 11}).slots; return f; }(),
     [](auto& f) { return (is(f, 1, "slot0") || is(f, 1, "slot5") || is(f, 1, "slot11")) && is_nature(f[2], {0, 12, 24}); }},
    {"wild --slot=12 --nature=3 --sync", List::wild, [] { RowFilter f = sync_and_nature(3); f.slots = 1u << 11; return f; }(),
     [](auto& f) { return is(f, 1, "slot11") && is_nature(f[2], {3}) && is(f, 3, u8"○"_cp932); }},
    {"wild --star --slot=1-6", List::wild, [] { RowFilter f = star(); f.slots = 0x3F; return f; }(),
     [](auto& f) { return is(f, 5, u8"★"_cp932) && f[1] <= "slot5" && f[1].size() == 5; }},
    {"wild --star --sync --nature", List::wild, [] { RowFilter f = star_and_natures({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}); f.sync = true; return f; }(),
     [](auto& f) { return is(f, 5, u8"★"_cp932) && is(f, 3, u8"○"_cp932) && is_nature(f[2], {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}); }},
    {"egg --star --nature", List::egg_per_step, star_and_natures({kawarazu_nature_bit, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
     [](auto& f) { return is(f, 8, u8"★"_cp932) && (f[2] == u8"変わらず　"_cp932 || is_nature(f[2], {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); }},
    {"egg --final-only --nature=3,10 --inherit=S,A", List::egg_final,
     [] { RowFilter f = inherited({{5, InheritParent::either}, {1, InheritParent::either}}); f.natures = 1u << 3 | 1u << 10; return f; }(),
     [](auto& f) {
         auto shows = [&](char stat) { return f[2][0] == stat || f[3][0] == stat || f[4][0] == stat; };
         return is_nature(f[1], {3, 10}) && shows('S') && shows('A');
     }},
    {"egg --final-only --nature of more runs than a block's test holds --inherit=C", List::egg_final,
     [] { RowFilter f = inherited({{3, InheritParent::either}}); f.natures = natures({0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, kawarazu_nature_bit}).natures; return f; }(),
     [](auto& f) {
         return (f[2][0] == 'C' || f[3][0] == 'C' || f[4][0] == 'C') &&
                (f[1] == u8"変わらず　"_cp932 || is_nature(f[1], {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}));
     }},
    {u8"egg --final-only --gender=male --ability=dream --inherit=B-先"_cp932, List::egg_final,
     [] { RowFilter f = inherited({{2, InheritParent::first}}); f.gender = EggGender::male; f.abilities = ability_dream_bit; return f; }(),
     [](auto& f) { return is(f, 5, u8"♂"_cp932) && is(f, 6, u8"夢特性"_cp932) && (is(f, 2, u8"B-先"_cp932) || is(f, 3, u8"B-先"_cp932) || is(f, 4, u8"B-先"_cp932)); }},
    {"egg --final-only --star --gender=female --ability=1,dream", List::egg_final,
     [] { RowFilter f = star(); f.gender = EggGender::female; f.abilities = ability_first_bit | ability_dream_bit; return f; }(),
     [](auto& f) { return is(f, 9, u8"★"_cp932) && is(f, 5, u8"♀"_cp932) && !is(f, 6, u8"特性2"_cp932); }},
    {"delivery --min=31,0,0,0,0,31", List::delivery, min_stats({31, 0, 0, 0, 0, 31}),
     [](auto& f) { return is(f, 2, "31") && is(f, 7, "31"); }},
    {"delivery --max=15,15,15,15,15,15", List::delivery, max_stats({15, 15, 15, 15, 15, 15}),
     [](auto& f) { for (int stat = 2; stat < 8; ++stat) if (std::stoi(f[stat]) > 15) return false; return true; }},
    {"delivery --min --max --nature", List::delivery,
     [] { RowFilter f = stat_bounds({25, 0, 0, 0, 0, 0}, {31, 31, 31, 31, 31, 3}); f.natures = 1u << 3 | 1u << 10; return f; }(),
     [](auto& f) { return std::stoi(f[2]) >= 25 && std::stoi(f[7]) <= 3 && is_nature(f[1], {3, 10}); }},
};

struct FindRange {
    const char* what;
    std::int32_t offset, first, last;
    // ID補正 changes the personality values of the fixed and wild lists, and only theirs: a
    // range with it ticked runs their cases alone.
    bool id_correction = false;
    std::int32_t ura_id = 54321;  // with 12345: of equal parity, where ID補正 changes nothing
};
const FindRange find_ranges[] = {
    {"across position 0", -30, 0, 80000},
    {"past 9990, in several pieces", 0, 9000, 130000},
    {"far behind an offset", 5000000, -60000, 20000},
    {u8"ID補正 ticked, identifiers of unequal parity"_cp932, 0, 0, 100000, true, 54320},
};

SlotNameTable numbered_slot_names() {
    SlotNameTable names;
    for (int slot = 0; slot < appearance_slot_count; ++slot) std::snprintf(names.names[slot], 256, "slot%d", slot);
    return names;
}

// The find cases' form: 変わらず ticked for the egg lists, the final view for its own.
ListRequest find_request(List list, std::int32_t offset, std::int32_t first, std::int32_t last) {
    ListRequest request = testing::example_request(0x0123456789ABCDEF, offset, first, last);
    request.omote_id = 12345;
    request.ura_id = 54321;
    request.with_kawarazu = list == List::egg_per_step || list == List::egg_final;
    request.final_only = list == List::egg_final;
    return request;
}

const char* name_of(List list) {
    const char* const names[] = {"fixed", "wild", "egg", "egg --final-only", "delivery", "dome"};
    return names[static_cast<int>(list)];
}

int header_lines_of(List list) { return list == List::egg_per_step || list == List::egg_final ? 2 : 1; }

const ListFormat& format_of(List list) {
    const ListFormat* const formats[] = {&fixed_list, &wild_list, &egg_list, &egg_list, &delivery_list, &dome_list};
    return *formats[static_cast<int>(list)];
}

std::string plain_list_of(List list, const ListRequest& request, const SlotNameTable& names) {
    switch (list) {
        case List::fixed: return testing::plain_fixed_list(request);
        case List::wild: return testing::plain_wild_list(request, names);
        case List::egg_per_step: return testing::plain_per_step_egg_list(request);
        case List::egg_final: return testing::plain_final_egg_list(request);
        case List::delivery: return testing::plain_delivery_list(request);
        case List::dome: return testing::plain_dome_list(request);
    }
    return {};
}

TEST(Find, KeepsExactlyThePlainRowsThatShowWhatTheFilterAsks) {
    const SlotNameTable names = numbered_slot_names();
    for (const FindRange& range : find_ranges) {
        std::map<List, PlainRows> plain_lists;  // each made once: the plain writer is slow
        for (const FindCase& c : find_cases) {
            if (range.id_correction && c.list != List::fixed && c.list != List::wild) continue;
            ListRequest request = find_request(c.list, range.offset, range.first, range.last);
            request.id_correction = range.id_correction;
            request.ura_id = range.ura_id;
            PlainRows& plain = plain_lists[c.list];
            if (plain.bytes.empty()) plain = plain_rows(plain_list_of(c.list, request, names));
            const int header_lines = header_lines_of(c.list);
            const std::string expected = kept_rows(plain, header_lines, c.keep);
            ASSERT_GT(testing::split_crlf(expected).size(), static_cast<std::size_t>(header_lines)) << c.what << ": keeps nothing";
            ASSERT_LT(expected.size(), plain.bytes.size()) << c.what << ": keeps everything";
            EXPECT_SAME_LIST(testing::list_bytes(format_of(c.list), request, &names, &c.filter), expected)
                << c.what << ", " << range.what;
        }
    }
}

TEST(Find, NoFilterGivesThePlainList) {
    const ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 20000);
    const RowFilter none;
    EXPECT_SAME_LIST(testing::list_bytes(dome_list, request, nullptr, &none), testing::plain_dome_list(request));
    EXPECT_SAME_LIST(testing::list_bytes(fixed_list, request, nullptr, &none), testing::plain_fixed_list(request));
}

// The slot is judged, not its name: without yasei.txt the same rows are kept, with an
// empty 出現 column.
TEST(Find, SlotsWithoutNamesKeepTheSameRows) {
    const SlotNameTable names = numbered_slot_names();
    const SlotNameTable no_names;
    const ListRequest request = testing::example_request(0x0123456789ABCDEF, -3, 0, 200000);
    const RowFilter rare = slots({11, 10});
    std::string expected;
    for (const std::string& line : testing::split_crlf(testing::list_bytes(wild_list, request, &names, &rare))) {
        const std::size_t name_end = line.find(',', line.find(',') + 1);
        expected += line.find(',') == name_end ? line : line.substr(0, line.find(',') + 1) + line.substr(name_end);
        expected += "\r\n";
    }
    // The header has no slot name to empty; put it back.
    expected.replace(0, expected.find('\n') + 1, testing::split_crlf(testing::list_bytes(wild_list, request))[0] + "\r\n");
    EXPECT_GT(testing::split_crlf(expected).size(), 100u);
    EXPECT_SAME_LIST(testing::list_bytes(wild_list, request, &no_names, &rare), expected);
}

// A set of choices held as runs, the form a block's first test takes: exactly the set for
// up to four runs, the set and more (never less) beyond; no choice at all holds every one.
TEST(ChoiceRuns, HoldTheSetExactlyUpToFourRunsAndNeverLessBeyond) {
    struct RunsCase {
        std::uint32_t bits;
        bool exact;
    };
    const RunsCase cases[] = {
        {1u << 0, true}, {1u << 31, true}, {1u << 3 | 1u << 10, true}, {0x0000FF00, true}, {0x80000001, true},
        {0x55, true}, {0x155, false}, {0xAAAAAAAA, false}, {0xFFFFFFFF, true}, {1u << 25 | 0x1FF, true},
    };
    for (const RunsCase& c : cases) {
        const ChoiceRuns runs = choice_runs(c.bits);
        std::uint8_t marks[40];
        std::uint32_t choices[40];
        for (std::uint32_t choice = 0; choice < 40; ++choice) choices[choice] = choice;
        mark_held_choices(runs, 40, marks, [&](std::int32_t k) { return choices[k]; });
        for (std::uint32_t choice = 0; choice < 40; ++choice) {
            const bool in_set = choice < 32 && (c.bits >> choice & 1) != 0;
            EXPECT_EQ(marks[choice] != 0, runs.holds(choice)) << std::hex << c.bits << ": choice " << std::dec << choice;
            if (c.exact) {
                EXPECT_EQ(runs.holds(choice), in_set) << std::hex << c.bits << ": choice " << std::dec << choice;
            } else if (in_set) {
                EXPECT_TRUE(runs.holds(choice)) << std::hex << c.bits << ": choice " << std::dec << choice;
            }
        }
    }
    const ChoiceRuns every = choice_runs(0);
    for (const std::uint32_t choice : {0u, 24u, 1599u, UINT32_MAX}) EXPECT_TRUE(every.holds(choice)) << choice;
}

// The initial seed whose value at `position` is `value`: the generator stepped back.
std::uint64_t seed_giving(std::uint32_t value, std::int64_t position) {
    std::uint64_t inverse = seed_multiplier;  // Newton's iteration doubles the correct low bits each time
    for (int i = 0; i < 6; ++i) inverse *= 2 - seed_multiplier * inverse;
    std::uint64_t seed = std::uint64_t{value} << 32 | 0x9E3779B9u;
    for (std::int64_t p = 0; p < position; ++p) seed = (seed - seed_increment) * inverse;
    return seed;
}

// A search tests a column from the value it comes from; a value at the very edge of what the
// filter keeps, and the one just past it, put the test's bounds to the proof.
TEST(Find, ValuesAtTheEdgeOfWhatAFilterKeeps) {
    struct EdgeCase {
        const char* what;
        List list;
        RowFilter filter;
        int value_at;  // which of the row's values, counted from the row's position
        std::uint32_t inside, outside;
        std::function<bool(const std::vector<std::string>&)> keep;
        bool with_kawarazu = true;  // clear: the egg's next value cannot hide its nature
    };
    const EdgeCase edges[] = {
        {"fixed --sync", List::fixed, sync(), 0, 0x80000000, 0x7FFFFFFF, [](auto& f) { return is(f, 2, u8"○"_cp932); }},
        {"fixed --nature=0", List::fixed, natures({0}), 2, 0x0A3D70A3, 0x0A3D70A4, [](auto& f) { return is_nature(f[1], {0}); }},
        {"fixed --nature=24", List::fixed, natures({24}), 2, 0xF5C28F5D, 0xF5C28F5C, [](auto& f) { return is_nature(f[1], {24}); }},
        {"fixed --nature=1,3", List::fixed, natures({1, 3}), 2, 0x0A3D70A4, 0x0A3D70A3, [](auto& f) { return is_nature(f[1], {1, 3}); }},
        {"wild --slot=1", List::wild, slots({0}), 1, 0x335C28F5, 0x335C28F6, [](auto& f) { return is(f, 1, "slot0"); }},
        {"wild --slot=2", List::wild, slots({1}), 1, 0x335C28F6, 0x335C28F5, [](auto& f) { return is(f, 1, "slot1"); }},
        {"wild --slot=6", List::wild, slots({5}), 1, 0xCCF5C28F, 0xCCF5C290, [](auto& f) { return is(f, 1, "slot5"); }},
        {"wild --slot=11", List::wild, slots({10}), 1, 0xFD999999, 0xFD99999A, [](auto& f) { return is(f, 1, "slot10"); }},
        {"wild --slot=11 from below", List::wild, slots({10}), 1, 0xFB0A3D71, 0xFB0A3D70, [](auto& f) { return is(f, 1, "slot10"); }},
        {"wild --slot=12", List::wild, slots({11}), 1, 0xFD99999A, 0xFD999999, [](auto& f) { return is(f, 1, "slot11"); }},
        {"wild --slot=1,12", List::wild, slots({0, 11}), 1, 0xFFFFFFFF, 0xFD999999, [](auto& f) { return is(f, 1, "slot0") || is(f, 1, "slot11"); }},
        {"wild --nature=12", List::wild, natures({12}), 4, 0x7AE147AF, 0x7AE147AE, [](auto& f) { return is_nature(f[2], {12}); }},
        {"wild --sync", List::wild, sync(), 0, 0xFFFFFFFF, 0x7FFFFFFF, [](auto& f) { return is(f, 3, u8"○"_cp932); }},
        {"delivery --min=0,0,0,0,0,10", List::delivery, min_stats({0, 0, 0, 0, 0, 10}), 5, 0x50000000, 0x4FFFFFFF,
         [](auto& f) { return std::stoi(f[7]) >= 10; }},
        {"delivery --max=3,31,31,31,31,31", List::delivery, max_stats({3, 31, 31, 31, 31, 31}), 0, 0x1FFFFFFF, 0x20000000,
         [](auto& f) { return std::stoi(f[2]) <= 3; }},
        {"delivery --min=31,...", List::delivery, min_stats({0, 0, 31, 0, 0, 0}), 2, 0xF8000000, 0xF7FFFFFF,
         [](auto& f) { return is(f, 4, "31"); }},
        {"delivery --nature=9", List::delivery, natures({9}), 10, 0x5C28F5C3, 0x5C28F5C2, [](auto& f) { return is_nature(f[1], {9}); }},
        {"dome --lineup=1", List::dome, lineup({1}), 0, 0x04EC4EC5, 0x04EC4EC4, [](auto& f) { return f[1] == testing::reference::trainers[1]; }},
        {"dome --lineup=51", List::dome, lineup({51}), 0, 0xFB13B13C, 0xFB13B13B, [](auto& f) { return f[1] == testing::reference::trainers[51]; }},
        {"egg --nature=0", List::egg_per_step, natures({0}), 0, 0x0A3D70A3, 0x0A3D70A4, [](auto& f) { return is_nature(f[2], {0}); }, false},
        {"egg --nature=kawarazu", List::egg_per_step, natures({kawarazu_nature_bit}), 1, 0x80000000, 0x7FFFFFFF,
         [](auto& f) { return f[2] == u8"変わらず　"_cp932; }},
        {"egg --final-only --nature=kawarazu", List::egg_final, natures({kawarazu_nature_bit}), 1, 0x80000000, 0x7FFFFFFF,
         [](auto& f) { return f[1] == u8"変わらず　"_cp932; }},
        {"egg --final-only --nature=24", List::egg_final, natures({24}), 0, 0xF5C28F5D, 0xF5C28F5C, [](auto& f) { return is_nature(f[1], {24}); }, false},
        // The dream test's value with 変わらず ticked: 夢特性 from 0x66666667 on.
        {"egg --final-only --ability=dream", List::egg_final, abilities(ability_dream_bit), 2, 0x66666667, 0x66666666,
         [](auto& f) { return is(f, 6, u8"夢特性"_cp932); }},
        {"egg --final-only --ability=1,2", List::egg_final, abilities(ability_first_bit | ability_second_bit), 2, 0x66666666, 0x66666667,
         [](auto& f) { return !is(f, 6, u8"夢特性"_cp932); }},
    };
    const SlotNameTable names = numbered_slot_names();
    constexpr std::int64_t row = 4;  // the row whose value is set; its neighbours read it elsewhere
    for (const EdgeCase& c : edges) {
        for (const bool inside : {true, false}) {
            ListRequest request = find_request(c.list, 0, 0, 12);
            request.with_kawarazu = request.with_kawarazu && c.with_kawarazu;
            request.initial_seed = seed_giving(inside ? c.inside : c.outside, row + c.value_at);
            const PlainRows plain = plain_rows(plain_list_of(c.list, request, names));
            const int header_lines = header_lines_of(c.list);
            ASSERT_EQ(c.keep(plain.fields.at(header_lines + row)), inside)
                << c.what << ": the value " << std::hex << (inside ? c.inside : c.outside) << " is not where the case says";
            EXPECT_SAME_LIST(testing::list_bytes(format_of(c.list), request, &names, &c.filter),
                             kept_rows(plain, header_lines, c.keep))
                << c.what << " with " << std::hex << (inside ? c.inside : c.outside);
        }
    }
}


// The smallest value that draws place r of n, counted plainly.
std::uint32_t first_value_of_place(std::uint32_t r, std::uint32_t n) {
    return static_cast<std::uint32_t>(((std::uint64_t{r} << 32) + n - 1) / n);
}

// The egg list, its final-view searches testing their blocks with one kernel.
std::string egg_list_bytes(const EggBlockKernel& kernel, const ListRequest& request, const RowFilter& filter) {
    std::string bytes;
    ListOutput out(testing::append_to_string, &bytes);
    const ListContext context{request, nullptr, &filter};
    egg_list.header(context, out);
    write_egg_rows(context, kernel, out);
    EXPECT_EQ(out.flush(), 0) << "a memory sink cannot fail";
    return bytes;
}

// The final view's search by nature and inherited stats tests a block with a kernel; each
// kernel the processor runs keeps the same rows: the filter cases over the ranges, every box
// of the parents, and values at the edge of a stat or a nature.
TEST(Find, EveryWayOfTestingAFinalViewBlockKeepsTheSameRows) {
    const auto stat_of = [](const std::string& pick) {
        return static_cast<int>(stat_letters.find(pick.at(0)));
    };
    const auto own_stats = [&](const std::vector<std::string>& row) {
        RowFilter f;
        for (int pick = 2; pick <= 4; ++pick) f.inherited[f.inherited_count++] = {stat_of(row.at(pick)), InheritParent::either};
        return f;
    };
    for (const EggBlockKernel& kernel : egg_block_kernels()) {
        const std::string how = std::string("kernel ") + kernel.name;
        for (const FindRange& range : find_ranges) {
            if (range.id_correction) continue;
            const ListRequest request = find_request(List::egg_final, range.offset, range.first, range.last);
            const PlainRows plain = plain_rows(testing::plain_final_egg_list(request));
            for (const FindCase& c : find_cases) {
                if (c.list != List::egg_final || c.filter.star) continue;
                EXPECT_SAME_LIST(egg_list_bytes(kernel, request, c.filter), kept_rows(plain, 2, c.keep))
                    << c.what << ", " << range.what << ", " << how;
            }
        }
        // Each box changes where a row's draws begin.
        for (const bool metamon : {false, true}) {
            for (const bool kawarazu : {false, true}) {
                ListRequest request = find_request(List::egg_final, 0, 0, 12000);
                request.with_metamon = metamon;
                request.with_kawarazu = kawarazu;
                const PlainRows plain = plain_rows(testing::plain_final_egg_list(request));
                for (const FindCase& c : find_cases) {
                    if (c.list != List::egg_final || c.filter.star) continue;
                    EXPECT_SAME_LIST(egg_list_bytes(kernel, request, c.filter), kept_rows(plain, 2, c.keep))
                        << c.what << u8", メタモン "_cp932 << metamon << u8", 変わらず "_cp932 << kawarazu << ", " << how;
                }
            }
        }
        // A row's first draw on either side of each stat's first value, asked for its own three
        // stats; its nature on either side of the runs of 3 and 10, asked for those.
        constexpr std::int64_t row = 4;
        struct Edge {
            bool by_stats;
            std::uint32_t value;
            int shows;  // the stat of the row's first pick, or whether its nature is 3 or 10
        };
        std::vector<Edge> edges;
        for (std::uint32_t stat = 1; stat < 6; ++stat) {
            edges.push_back({true, first_value_of_place(stat, 6) - 1, static_cast<int>(stat) - 1});
            edges.push_back({true, first_value_of_place(stat, 6), static_cast<int>(stat)});
        }
        for (const std::uint32_t nature : {3u, 11u}) {
            edges.push_back({false, first_value_of_place(nature, 25) - 1, nature == 11});
            edges.push_back({false, first_value_of_place(nature, 25), nature == 3});
        }
        for (const Edge& edge : edges) {
            ListRequest request = find_request(List::egg_final, 0, 0, 20);  // the widest vectors' first 32 values
            request.with_kawarazu = edge.by_stats;  // clear for the nature: the next value cannot hide it
            request.initial_seed = seed_giving(edge.value, row + (edge.by_stats ? 3 : 0));
            const PlainRows plain = plain_rows(testing::plain_final_egg_list(request));
            const std::vector<std::string>& own = plain.fields.at(2 + row);
            const RowFilter filter = edge.by_stats ? own_stats(own) : natures({3, 10});
            const auto keep = [&](const std::vector<std::string>& f) {
                if (!edge.by_stats) return is_nature(f[1], {3, 10});
                for (int wanted = 0; wanted < filter.inherited_count; ++wanted) {
                    bool shown = false;
                    for (int pick = 2; pick <= 4; ++pick) shown |= stat_of(f.at(pick)) == filter.inherited[wanted].stat;
                    if (!shown) return false;
                }
                return true;
            };
            ASSERT_EQ(edge.by_stats ? stat_of(own.at(2)) : static_cast<int>(keep(own)), edge.shows)
                << "the value " << std::hex << edge.value << " is not where the case says";
            EXPECT_SAME_LIST(egg_list_bytes(kernel, request, filter), kept_rows(plain, 2, keep))
                << "the value " << std::hex << edge.value << (edge.by_stats ? " drawn first, " : " for the nature, ") << how;
        }
    }
}

// A line-up filter names the trainers the row shows, not the places they are drawn from:
// each draw's pool lacks the trainers drawn before it. Line-ups taken from rows of the list,
// rows that share the first trainers and part after them, draws at the edge of a place, and
// line-ups no row can show (a trainer twice).
TEST(Find, DomeLineupsAsTheRowsShowThem) {
    const ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 60000);
    const PlainRows plain = plain_rows(testing::plain_dome_list(request));
    const auto trainer_index = [](const std::string& name) {
        for (int i = 0; i < trainer_count; ++i)
            if (name == testing::reference::trainers[i]) return i;
        return -1;
    };
    const auto lineup_of_row = [&](std::size_t line, int length) {
        RowFilter f;
        for (int j = 0; j < length; ++j) f.lineup[f.lineup_length++] = trainer_index(plain.fields.at(line).at(1 + j));
        return f;
    };
    const auto shows = [](const RowFilter& f) {
        return [f](const std::vector<std::string>& fields) {
            for (int j = 0; j < f.lineup_length; ++j)
                if (fields.at(1 + j) != testing::reference::trainers[f.lineup[j]]) return false;
            return true;
        };
    };
    // Two rows whose first two trainers are the same and whose third differs.
    std::size_t twin = 0, other = 0;
    for (std::size_t a = 1; a < plain.lines.size() && twin == 0; ++a)
        for (std::size_t b = a + 1; b < plain.lines.size() && twin == 0; ++b)
            if (plain.fields[a][1] == plain.fields[b][1] && plain.fields[a][2] == plain.fields[b][2] &&
                plain.fields[a][3] != plain.fields[b][3]) {
                twin = a;
                other = b;
            }
    ASSERT_NE(twin, 0u) << "no two rows share their first two trainers";
    std::vector<std::pair<std::string, RowFilter>> cases;
    for (int length = 2; length <= 6; ++length)
        cases.emplace_back("the first " + std::to_string(length) + " of row " + plain.fields[twin][0], lineup_of_row(twin, length));
    cases.emplace_back("the whole line-up of row " + plain.fields[other][0], lineup_of_row(other, 6));
    cases.emplace_back("row 0's last trainers", lineup_of_row(1, 6));
    for (const auto& [what, filter] : cases) {
        const std::string expected = kept_rows(plain, 1, shows(filter));
        ASSERT_GT(testing::split_crlf(expected).size(), 1u) << what;
        EXPECT_SAME_LIST(testing::list_bytes(dome_list, request, nullptr, &filter), expected) << what;
    }
    const std::string header_only = kept_rows(plain, 1, [](auto&) { return false; });
    for (const RowFilter& twice : {lineup({3, 3}), lineup({0, 5, 0}), lineup({1, 2, 3, 4, 5, 5})})
        EXPECT_SAME_LIST(testing::list_bytes(dome_list, request, nullptr, &twice), header_only)
            << "a line-up with a trainer twice, beginning " << twice.lineup[0];

    // Each later draw at the first value of a place and just below it: the filter is the
    // row's own line-up, so the value just below draws another trainer and is not kept.
    constexpr std::int64_t row = 3;
    for (int draw = 1; draw < 6; ++draw) {
        const std::uint32_t n = static_cast<std::uint32_t>(trainer_count - draw);
        for (const std::uint32_t place : {1u, n / 2, n - 1}) {
            const std::uint32_t first = first_value_of_place(place, n);
            ASSERT_EQ(testing::reference::upper(first, n), place);
            ASSERT_EQ(testing::reference::upper(first - 1, n), place - 1);
            ListRequest at_edge = testing::example_request(seed_giving(first, row + draw), 0, 0, 10);
            const PlainRows edge_rows = plain_rows(testing::plain_dome_list(at_edge));
            const RowFilter filter = [&] {
                RowFilter f;
                for (int j = 0; j <= draw; ++j) f.lineup[f.lineup_length++] = trainer_index(edge_rows.fields.at(1 + row).at(1 + j));
                return f;
            }();
            for (const std::uint32_t value : {first, first - 1}) {
                at_edge.initial_seed = seed_giving(value, row + draw);
                const PlainRows rows = plain_rows(testing::plain_dome_list(at_edge));
                ASSERT_EQ(shows(filter)(rows.fields.at(1 + row)), value == first) << "draw " << draw + 1 << ", place " << place;
                EXPECT_SAME_LIST(testing::list_bytes(dome_list, at_edge, nullptr, &filter), kept_rows(rows, 1, shows(filter)))
                    << "draw " << draw + 1 << " at " << std::hex << value;
            }
        }
    }
}

// The rows of a list format written straight into memory, one call over the whole range:
// the blocks of positions start at the range's first row.
std::string rows_in_one_call(const ListFormat& format, const ListContext& context) {
    std::string bytes;
    const auto out = std::make_unique<ListOutput>(testing::append_to_string, &bytes);
    format.rows(context, *out);
    EXPECT_EQ(out->flush(), 0);
    return bytes;
}

std::string without_header(const std::string& list, int header_lines) {
    std::size_t end = 0;
    for (int line = 0; line < header_lines; ++line) end = list.find('\n', end) + 1;
    return list.substr(end);
}

std::uint32_t pv_field(const std::string& field) { return static_cast<std::uint32_t>(std::stoul(field, nullptr, 16)); }

// The identifiers that make this personality value a colour variant, with omote_id as it is.
void make_colour_variant(std::uint32_t pv, ListRequest& request) {
    const std::uint32_t omote = static_cast<std::uint32_t>(request.omote_id) & 0xFFFF;
    request.ura_id = static_cast<std::int32_t>(((pv >> 16 ^ pv) & 0xFFFF) ^ omote);
}

// A search for ★ looks at the rows of a block of positions eight at a time: a ★ row among
// the last few of a range, or of a block, is kept all the same. The ★ row is put where the
// test wants it by choosing the identifiers.
TEST(Find, AStarRowAtTheEndOfTheRangeOrOfABlockIsKept) {
    struct StarList {
        const char* what;
        List list;
        int pv_from_end;  // where 性格値 stands, counted from the row's end
    };
    const StarList star_lists[] = {
        {"fixed --star", List::fixed, 2},
        {"wild --star", List::wild, 2},
        {"egg --star", List::egg_per_step, 3},
        {"egg --final-only --star", List::egg_final, 3},
    };
    const SlotNameTable names = numbered_slot_names();
    const RowFilter filter = star();
    constexpr std::int32_t star_count = 12000;
    for (const StarList& s : star_lists) {
        ListRequest request = find_request(s.list, 0, 0, star_count + 40);
        const int header_lines = header_lines_of(s.list);
        const std::vector<std::string> star_row =
            plain_rows(plain_list_of(s.list, request, names)).fields.at(header_lines + star_count);
        make_colour_variant(pv_field(star_row.at(star_row.size() - s.pv_from_end)), request);
        const PlainRows plain = plain_rows(plain_list_of(s.list, request, names));
        ASSERT_EQ(plain.fields.at(header_lines + star_count).back(), u8"★"_cp932) << s.what;
        const auto kept_between = [&](std::int32_t first, std::int32_t last) {
            return kept_rows(plain, header_lines, [&](const std::vector<std::string>& f) {
                const int count = std::stoi(f[0]);
                return count >= first && count <= last && f.back() == u8"★"_cp932;
            });
        };
        for (const std::int32_t length : {1, 2, 3, 5, 7, 8, 9, 255, 256, 257, 8191, 9999, 10000}) {
            request.first = star_count - length + 1;
            request.last = star_count;
            EXPECT_SAME_LIST(testing::list_bytes(format_of(s.list), request, &names, &filter),
                             kept_between(request.first, request.last))
                << s.what << " over the " << length << u8" counts up to its ★ row"_cp932;
        }
        // A block holds a table's worth of positions, less those its last rows read beyond it.
        for (std::int32_t before_star = table_capacity - 72; before_star < table_capacity; ++before_star) {
            request.first = star_count - before_star;
            request.last = star_count + 30;
            EXPECT_SAME_LIST(rows_in_one_call(format_of(s.list), ListContext{request, &names, &filter}),
                             without_header(kept_between(request.first, request.last), header_lines))
                << s.what << " with " << before_star << u8" counts before its ★ row"_cp932;
        }
    }
}

// Pairs of values the egg at position i draws until it has three different stats, counted
// plainly: a stat is value × 6 >> 32.
int inheritance_pairs(const testing::PlainValues& values, const ListRequest& request, std::int64_t i) {
    std::int64_t at = i + 1 + (request.with_kawarazu ? 1 : 0) + (request.with_metamon ? 2 : 1);
    unsigned seen = 0;
    for (int pairs = 1;; ++pairs, at += 2) {
        seen |= 1u << ((std::uint64_t{values.at(at)} * 6) >> 32);
        if (std::popcount(seen) == 3) return pairs;
    }
}

// Most eggs have their three stats within a few pairs; one in a few hundred draws more than
// eight. The ★ search keeps those too, in every box setting, just past eight pairs and at the
// most pairs of the range.
TEST(Find, AStarEggThatDrawsManyPairsIsKept) {
    const RowFilter filter = star();
    for (int boxes = 0; boxes < 4; ++boxes) {
        ListRequest request = find_request(List::egg_final, 0, 0, 20000);
        request.with_metamon = boxes & 1;
        request.with_kawarazu = boxes & 2;
        const testing::PlainValues values = testing::values_for(request, 400);
        std::int64_t just_past_eight = -1, most = 0;
        int most_pairs = 0;
        for (std::int64_t i = 0; i <= request.last; ++i) {
            const int pairs = inheritance_pairs(values, request, i);
            if (pairs == 9 && just_past_eight < 0) just_past_eight = i;
            if (pairs > most_pairs) {
                most = i;
                most_pairs = pairs;
            }
        }
        ASSERT_GE(just_past_eight, 0) << "boxes " << boxes << ": no egg of nine pairs in the range";
        // Counts are positions here, and the final view's header is two lines.
        const PlainRows unmarked = plain_rows(testing::plain_final_egg_list(request));
        for (const std::int64_t egg : {just_past_eight, most}) {
            ListRequest star_request = request;
            make_colour_variant(pv_field(unmarked.fields.at(2 + egg).at(7)), star_request);
            const PlainRows plain = plain_rows(testing::plain_final_egg_list(star_request));
            ASSERT_EQ(plain.fields.at(2 + egg).back(), u8"★"_cp932) << "boxes " << boxes << ", count " << egg;
            EXPECT_SAME_LIST(testing::list_bytes(egg_list, star_request, nullptr, &filter),
                             kept_rows(plain, 2, [](const std::vector<std::string>& f) { return f.back() == u8"★"_cp932; }))
                << "boxes " << boxes << ", the egg at count " << egg << ", of " << inheritance_pairs(values, request, egg)
                << " pairs";
            // The egg's own gender, ability and inherited stats, from its row, over the counts around it.
            const std::vector<std::string>& own = unmarked.fields.at(2 + egg);
            RowFilter filter_of_own = inherited({});
            filter_of_own.gender = own[5] == u8"♀"_cp932 ? EggGender::female : EggGender::male;
            filter_of_own.abilities = own[6] == u8"夢特性"_cp932 ? ability_dream_bit : own[6] == u8"特性1"_cp932 ? ability_first_bit : ability_second_bit;
            for (int pick = 0; pick < 3; ++pick)
                filter_of_own.inherited[filter_of_own.inherited_count++] = {
                    static_cast<int>(stat_letters.find(own[2 + pick][0])),
                    own[2 + pick].substr(2) == u8"後"_cp932 ? InheritParent::later : InheritParent::first};
            ListRequest around = request;
            around.first = static_cast<std::int32_t>(std::max<std::int64_t>(0, egg - 300));
            around.last = static_cast<std::int32_t>(egg + 300);
            const auto shows_own = [&](const std::vector<std::string>& f) {
                const auto picked = [&](const std::string& pick) { return f[2] == pick || f[3] == pick || f[4] == pick; };
                return f[5] == own[5] && f[6] == own[6] && picked(own[2]) && picked(own[3]) && picked(own[4]);
            };
            EXPECT_SAME_LIST(testing::list_bytes(egg_list, around, nullptr, &filter_of_own),
                             kept_rows(plain_rows(testing::plain_final_egg_list(around)), 2, shows_own))
                << "boxes " << boxes << ", the gender, ability and stats of the egg at count " << egg;
        }
    }
}

// The first `rows` rows after the header of a list in memory.
std::string head_of(const std::string& list, int header_lines, std::int64_t rows) {
    std::size_t end = 0;
    for (std::int64_t line = 0; line < header_lines + rows && end < list.size(); ++line) end = list.find('\n', end) + 1;
    return list.substr(0, end);
}

ListOutcome search_in_memory(const ListFormat& format, const ListRequest& request, const RowFilter& filter,
                            std::string& bytes, SearchProgress* progress = nullptr,
                            ListThreads threads = ListThreads::all) {
    bytes.clear();
    return write_list(format, ListContext{request, nullptr, &filter, progress}, testing::append_to_string, &bytes,
                      threads);
}

TEST(FindLimit, KeepsTheHeadOfTheSearchWithoutALimitAndSaysWhereItStopped) {
    struct LimitCase {
        const char* what;
        const ListFormat* format;
        bool final_only;
        RowFilter filter;
        std::int32_t offset, first, last;
    };
    RowFilter every_row;  // a limit alone: matches at every piece edge
    const LimitCase cases[] = {
        {"fixed --star", &fixed_list, false, star(), 0, -5, 3000000},
        {"egg --final-only --star", &egg_list, true, star(), 0, 0, 1000000},
        {"delivery, every row", &delivery_list, false, every_row, 0, 0, 400000},
        {"dome, every row", &dome_list, false, every_row, 0, -100, 70000},
        // The limit's last row, and so where the search ended, below count 0.
        {"dome, every row, far behind an offset", &dome_list, false, every_row, 5000000, -60000, 20000},
    };
    for (const LimitCase& c : cases) {
        ListRequest request = testing::example_request(0x0123456789ABCDEF, c.offset, c.first, c.last);
        request.omote_id = 12345;
        request.ura_id = 54321;
        request.final_only = c.final_only;
        const int header_lines = c.format == &egg_list ? 2 : 1;
        std::string whole;
        const ListOutcome unlimited = search_in_memory(*c.format, request, c.filter, whole);
        ASSERT_GT(unlimited.rows, 100) << c.what;
        // On one thread, every piece but the first is cut as it is formatted.
        for (const ListThreads threads : {ListThreads::all, ListThreads::one})
        for (const std::int64_t limit : {std::int64_t{1}, std::int64_t{7}, std::int64_t{57}, unlimited.rows - 1,
                                         unlimited.rows, unlimited.rows + 5}) {
            const std::string what = std::string(c.what) + (threads == ListThreads::one ? ", one thread" : "") +
                                     ", limit " + std::to_string(limit);
            RowFilter limited = c.filter;
            limited.limit = limit;
            std::string bytes;
            const ListOutcome result = search_in_memory(*c.format, request, limited, bytes, nullptr, threads);
            const std::int64_t kept = std::min(limit, unlimited.rows);
            EXPECT_SAME_LIST(bytes, head_of(whole, header_lines, kept)) << what;
            EXPECT_EQ(result.rows, kept) << what;
            // The limit ends a search at its last row, unless that row ends the range anyway.
            const std::string last_count = fields_of(testing::split_crlf(bytes).back())[0];
            EXPECT_EQ(result.limit_reached, limit <= unlimited.rows && last_count != std::to_string(c.last)) << what;
            if (result.limit_reached) {
                EXPECT_EQ(std::to_string(result.limit_count), last_count) << what;
            }
        }
    }
}

int discard(void*, const char*, std::size_t) { return 0; }

// A long search stopped from another thread ends soon, as ECANCELED, having counted what it
// searched; one left alone counts every position of its range. Long by construction: every
// row of two billion counts, a hundred gigabytes to format, however fast the search.
TEST(FindProgress, AnotherThreadFollowsAndStopsASearch) {
    ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 2000000000);
    request.final_only = true;
    const RowFilter every_row;
    SearchProgress progress;
    ListOutcome result;
    std::thread search([&] {
        result = write_list(egg_list, ListContext{request, nullptr, &every_row, &progress}, discard, nullptr);
    });
    testing::wait_until([&] { return progress.done.load() > 0; }, "position searched");
    progress.stop = true;
    search.join();
    EXPECT_EQ(result.error, ECANCELED);
    EXPECT_LT(progress.done.load(), 2000000000);

}

// The progress counts the positions searched, however few rows are kept and however early
// the rows are rejected.
TEST(FindProgress, CountsEveryPositionSearched) {
    RowFilter star_and_nature = star_and_natures({0});
    RowFilter wild_rare = sync_and_nature(3);
    wild_rare.slots = 1u << 11;
    RowFilter egg_rare = inherited({{5, InheritParent::either}, {1, InheritParent::either}});
    egg_rare.natures = 1u << 3 | 1u << 10;
    egg_rare.gender = EggGender::male;
    const struct {
        List list;
        RowFilter filter;
    } rare[] = {
        {List::fixed, star_and_nature},
        {List::wild, wild_rare},
        {List::egg_per_step, star_and_nature},
        {List::egg_final, star_and_nature},
        {List::egg_final, egg_rare},
        {List::delivery, min_stats({31, 0, 31, 31, 31, 31})},
        {List::dome, lineup({0, 1, 2})},
    };
    for (const auto& c : rare) {
        // Rows exist from position 0 on.
        const ListRequest request = find_request(c.list, 0, -10, 123456);
        std::string bytes;
        SearchProgress progress;
        EXPECT_EQ(search_in_memory(format_of(c.list), request, c.filter, bytes, &progress).error, 0) << name_of(c.list);
        EXPECT_EQ(progress.done.load(), 123457) << name_of(c.list);
    }
}

// Sets a flag the first time the rows reach it, as 中止 or a limit met elsewhere would,
// and notes how far the rows had searched then.
struct FlagAtFirstFlush {
    std::atomic<bool>* flag;
    const SearchProgress* progress;
    std::int64_t done_then = -1;
};

int set_flag(void* context, const char*, std::size_t) {
    auto& sink = *static_cast<FlagAtFirstFlush*>(context);
    if (sink.done_then < 0) sink.done_then = sink.progress->done.load();
    sink.flag->store(true);
    return 0;
}

// Rows look at the caller's stop, and at a limit's "enough", between blocks of positions:
// once either is set, at most the block under way is searched, however long the range; also
// where a search first tests whole blocks (a filter that keeps most rows, so that they reach
// the output soon).
TEST(FindProgress, AStopOrAMetLimitEndsTheRowsWithinABlock) {
    RowFilter most_natures = natures({});
    most_natures.natures = (1u << 25) - 1 - (1u << 7);
    RowFilter wild_most = most_natures;
    wild_most.slots = 0xFFF - (1u << 3);
    RowFilter egg_most = most_natures;
    egg_most.gender = EggGender::male;
    const struct {
        List list;
        RowFilter filter;
    } loose[] = {
        {List::fixed, most_natures}, {List::wild, wild_most},         {List::egg_per_step, egg_most},
        {List::egg_final, egg_most}, {List::delivery, min_stats({1, 0, 0, 0, 0, 0})}, {List::dome, lineup({5})},
    };
    for (const auto& c : loose) {
        for (const bool by_stop : {true, false}) {
            for (const RowFilter* filter : {static_cast<const RowFilter*>(nullptr), &c.filter}) {
                const ListRequest request = find_request(c.list, 0, 0, 20000000);
                SearchProgress progress;
                std::atomic<bool> enough{false};
                const ListContext context{request, nullptr, filter, &progress, &enough};
                FlagAtFirstFlush sink{by_stop ? &progress.stop : &enough, &progress};
                const auto out = std::make_unique<ListOutput>(set_flag, &sink);
                format_of(c.list).rows(context, *out);
                const char* what = by_stop ? "a stop" : "enough rows";
                const char* how = filter == nullptr ? "" : ", searching";
                ASSERT_GE(sink.done_then, 0) << name_of(c.list) << how << ": the rows never reached their output";
                EXPECT_LE(progress.done.load() - sink.done_then, table_capacity)
                    << name_of(c.list) << how << ": positions searched after " << what;
            }
        }
    }
}

}  // namespace
}  // namespace quillmarsh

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

#include "core/random_table.h"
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
    {"fixed --star", List::fixed, star(), [](auto& f) { return is(f, 4, "★"); }},
    {"fixed --sync", List::fixed, sync(), [](auto& f) { return is(f, 2, "○"); }},
    {"fixed --nature", List::fixed, natures({0, 24}), [](auto& f) { return is_nature(f[1], {0, 24}); }},
    {"fixed --sync --nature", List::fixed, sync_and_nature(3), [](auto& f) { return is(f, 2, "○") && is_nature(f[1], {3}); }},
    {"wild --star", List::wild, star(), [](auto& f) { return is(f, 5, "★"); }},
    {"wild --sync", List::wild, sync(), [](auto& f) { return is(f, 3, "○"); }},
    {"wild --nature", List::wild, natures({6}), [](auto& f) { return is_nature(f[2], {6}); }},
    {"egg --star", List::egg_per_step, star(), [](auto& f) { return is(f, 8, "★"); }},
    {"egg --nature", List::egg_per_step, natures({10, 11}), [](auto& f) { return is_nature(f[2], {10, 11}); }},
    {"egg --nature=kawarazu", List::egg_per_step, natures({kawarazu_nature_bit}), [](auto& f) { return f[2] == "変わらず　"; }},
    {"egg --final-only --star", List::egg_final, star(), [](auto& f) { return is(f, 9, "★"); }},
    {"egg --final-only --star --nature", List::egg_final, star_and_natures({0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}),
     [](auto& f) { return is(f, 9, "★") && is_nature(f[1], {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}); }},
    {"egg --final-only --nature=kawarazu", List::egg_final, natures({kawarazu_nature_bit, 2}),
     [](auto& f) { return f[1] == "変わらず　" || is_nature(f[1], {2}); }},
    {"egg --gender=female", List::egg_final, gender(EggGender::female), [](auto& f) { return is(f, 5, "♀"); }},
    {"egg --gender=male", List::egg_final, gender(EggGender::male), [](auto& f) { return is(f, 5, "♂"); }},
    {"egg --ability=1", List::egg_final, abilities(ability_first_bit), [](auto& f) { return is(f, 6, "特性1"); }},
    {"egg --ability=2", List::egg_final, abilities(ability_second_bit), [](auto& f) { return is(f, 6, "特性2"); }},
    {"egg --ability=dream", List::egg_final, abilities(ability_dream_bit), [](auto& f) { return is(f, 6, "夢特性"); }},
    {"egg --ability=1,2", List::egg_final, abilities(ability_first_bit | ability_second_bit),
     [](auto& f) { return !is(f, 6, "夢特性"); }},
    {"egg --inherit=H", List::egg_final, inherited({{0, InheritParent::either}}),
     [](auto& f) { return f[2][0] == 'H' || f[3][0] == 'H' || f[4][0] == 'H'; }},
    {"egg --inherit=S-後,A-先", List::egg_final, inherited({{5, InheritParent::later}, {1, InheritParent::first}}),
     [](auto& f) {
         auto shows = [&](const char* pick) { return is(f, 2, pick) || is(f, 3, pick) || is(f, 4, pick); };
         return shows("S-後") && shows("A-先");
     }},
    {"egg --inherit --gender --nature", List::egg_final,
     [] { RowFilter f = inherited({{4, InheritParent::either}}); f.gender = EggGender::female; f.natures = 1u << 3 | 1u << kawarazu_nature_bit; return f; }(),
     [](auto& f) { return (f[2][0] == 'D' || f[3][0] == 'D' || f[4][0] == 'D') && is(f, 5, "♀") && (is_nature(f[1], {3}) || f[1] == "変わらず　"); }},
    {"delivery --min", List::delivery, min_stats({20, 0, 25, 0, 0, 10}),
     [](auto& f) { return std::stoi(f[2]) >= 20 && std::stoi(f[4]) >= 25 && std::stoi(f[7]) >= 10; }},
    {"delivery --max", List::delivery, max_stats({31, 0, 31, 31, 31, 31}), [](auto& f) { return is(f, 3, "0"); }},
    {"delivery --min --max", List::delivery, stat_bounds({25, 0, 0, 0, 0, 0}, {31, 31, 31, 31, 31, 3}),
     [](auto& f) { return std::stoi(f[2]) >= 25 && std::stoi(f[7]) <= 3; }},
    {"delivery --nature", List::delivery, natures({12}), [](auto& f) { return is_nature(f[1], {12}); }},
    {"wild --slot=12", List::wild, slots({11}), [](auto& f) { return is(f, 1, "slot11"); }},
    {"wild --slot=1,5 --sync", List::wild, [] { RowFilter f = slots({0, 4}); f.sync = true; return f; }(),
     [](auto& f) { return (is(f, 1, "slot0") || is(f, 1, "slot4")) && is(f, 3, "○"); }},
    {"dome --lineup=one", List::dome, lineup({7}), [](auto& f) { return f[1] == testing::reference::trainers[7]; }},
    {"dome --lineup=two", List::dome, lineup({51, 0}),
     [](auto& f) { return f[1] == testing::reference::trainers[51] && f[2] == testing::reference::trainers[0]; }},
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
    {"ID補正 ticked, identifiers of unequal parity", 0, 0, 100000, true, 54320},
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
        ASSERT_EQ(plain.fields.at(header_lines + star_count).back(), "★") << s.what;
        const auto kept_between = [&](std::int32_t first, std::int32_t last) {
            return kept_rows(plain, header_lines, [&](const std::vector<std::string>& f) {
                const int count = std::stoi(f[0]);
                return count >= first && count <= last && f.back() == "★";
            });
        };
        for (const std::int32_t length : {1, 2, 3, 5, 7, 8, 9, 255, 256, 257, 8191, 9999, 10000}) {
            request.first = star_count - length + 1;
            request.last = star_count;
            EXPECT_SAME_LIST(testing::list_bytes(format_of(s.list), request, &names, &filter),
                             kept_between(request.first, request.last))
                << s.what << " over the " << length << " counts up to its ★ row";
        }
        // A block holds a table's worth of positions, less those its last rows read beyond it.
        for (std::int32_t before_star = table_capacity - 72; before_star < table_capacity; ++before_star) {
            request.first = star_count - before_star;
            request.last = star_count + 30;
            EXPECT_SAME_LIST(rows_in_one_call(format_of(s.list), ListContext{request, &names, &filter}),
                             without_header(kept_between(request.first, request.last), header_lines))
                << s.what << " with " << before_star << " counts before its ★ row";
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
            ASSERT_EQ(plain.fields.at(2 + egg).back(), "★") << "boxes " << boxes << ", count " << egg;
            EXPECT_SAME_LIST(testing::list_bytes(egg_list, star_request, nullptr, &filter),
                             kept_rows(plain, 2, [](const std::vector<std::string>& f) { return f.back() == "★"; }))
                << "boxes " << boxes << ", the egg at count " << egg << ", of " << inheritance_pairs(values, request, egg)
                << " pairs";
        }
    }
}

// The first `rows` rows after the header of a list in memory.
std::string head_of(const std::string& list, int header_lines, std::int64_t rows) {
    std::size_t end = 0;
    for (std::int64_t line = 0; line < header_lines + rows && end < list.size(); ++line) end = list.find('\n', end) + 1;
    return list.substr(0, end);
}

ListResult search_in_memory(const ListFormat& format, const ListRequest& request, const RowFilter& filter,
                            std::string& bytes, SearchProgress* progress = nullptr) {
    bytes.clear();
    return write_list(format, ListContext{request, nullptr, &filter, progress}, testing::append_to_string, &bytes);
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
        const ListResult unlimited = search_in_memory(*c.format, request, c.filter, whole);
        ASSERT_GT(unlimited.rows, 100) << c.what;
        for (const std::int64_t limit : {std::int64_t{1}, std::int64_t{7}, std::int64_t{57}, unlimited.rows - 1,
                                         unlimited.rows, unlimited.rows + 5}) {
            RowFilter limited = c.filter;
            limited.limit = limit;
            std::string bytes;
            const ListResult result = search_in_memory(*c.format, request, limited, bytes);
            const std::int64_t kept = std::min(limit, unlimited.rows);
            EXPECT_SAME_LIST(bytes, head_of(whole, header_lines, kept)) << c.what << ", limit " << limit;
            EXPECT_EQ(result.rows, kept) << c.what << ", limit " << limit;
            // The limit ends a search at its last row, unless that row ends the range anyway.
            const std::string last_count = fields_of(testing::split_crlf(bytes).back())[0];
            EXPECT_EQ(result.limit_reached, limit <= unlimited.rows && last_count != std::to_string(c.last))
                << c.what << ", limit " << limit;
            if (result.limit_reached) {
                EXPECT_EQ(std::to_string(result.limit_count), last_count) << c.what << ", limit " << limit;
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
    ListResult result;
    std::thread search([&] {
        result = write_list(egg_list, ListContext{request, nullptr, &every_row, &progress}, discard, nullptr);
    });
    testing::wait_until([&] { return progress.done.load() > 0; }, "position searched");
    progress.stop = true;
    search.join();
    EXPECT_EQ(result.error, ECANCELED);
    EXPECT_LT(progress.done.load(), 2000000000);

    RowFilter rare = star();
    rare.natures = 1;  // almost nothing is kept: the search is all the work
    std::string bytes;
    SearchProgress whole_range;
    request.first = -10;  // rows exist from position 0 on
    request.last = 123456;
    EXPECT_EQ(search_in_memory(egg_list, request, rare, bytes, &whole_range).error, 0);
    EXPECT_EQ(whole_range.done.load(), 123457);
    request.final_only = false;
    SearchProgress per_step;
    EXPECT_EQ(search_in_memory(egg_list, request, rare, bytes, &per_step).error, 0);
    EXPECT_EQ(per_step.done.load(), 123457);
    SearchProgress fixed;
    EXPECT_EQ(search_in_memory(fixed_list, request, rare, bytes, &fixed).error, 0);
    EXPECT_EQ(fixed.done.load(), 123457);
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
// once either is set, at most the block under way is searched, however long the range.
TEST(FindProgress, AStopOrAMetLimitEndsTheRowsWithinABlock) {
    for (const List list : {List::fixed, List::wild, List::egg_per_step, List::egg_final, List::delivery, List::dome}) {
        for (const bool by_stop : {true, false}) {
            const ListRequest request = find_request(list, 0, 0, 20000000);
            SearchProgress progress;
            std::atomic<bool> enough{false};
            const ListContext context{request, nullptr, nullptr, &progress, &enough};
            FlagAtFirstFlush sink{by_stop ? &progress.stop : &enough, &progress};
            const auto out = std::make_unique<ListOutput>(set_flag, &sink);
            format_of(list).rows(context, *out);
            const char* what = by_stop ? "a stop" : "enough rows";
            ASSERT_GE(sink.done_then, 0) << name_of(list) << ": the rows never reached their output";
            EXPECT_LE(progress.done.load() - sink.done_then, table_capacity)
                << name_of(list) << ": positions searched after " << what;
        }
    }
}

}  // namespace
}  // namespace quillmarsh

// The search window without a window: its description, the filter its settings make, the
// job that writes the list off the caller's thread and stops when asked, and what the
// status line says.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "lists/dome_list.h"
#include "lists/egg_list.h"
#include "lists/list_kinds.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/messages.h"
#include "ui/search.h"
#include "ui/search_form.h"

namespace quillmarsh {
namespace {

// Every field of a filter, so that a difference says which.
std::string describe(const RowFilter& f) {
    std::ostringstream text;
    text << "star " << f.star << " sync " << f.sync << " natures " << f.natures << " slots " << f.slots << " stats";
    for (int s = 0; s < stat_count; ++s) text << ' ' << f.min_stats[s] << '-' << f.max_stats[s];
    text << " gender " << static_cast<int>(f.gender) << " abilities " << f.abilities << " inherited";
    for (int i = 0; i < f.inherited_count; ++i)
        text << ' ' << f.inherited[i].stat << '/' << static_cast<int>(f.inherited[i].parent);
    text << " lineup";
    for (int i = 0; i < f.lineup_length; ++i) text << ' ' << f.lineup[i];
    text << " limit " << f.limit;
    return text.str();
}

using testing::form_request;
using testing::list_item;

// ---- The description ----

TEST(SearchForm, ControlsHaveDistinctIdsAndStayInsideTheWindowWithoutOverlapping) {
    std::set<int> ids;
    for (const SearchControl& c : search_controls) {
        if (c.id != 0) {
            EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
        }
        EXPECT_GE(c.x, 0) << c.id;
        EXPECT_GE(c.y, 0) << c.id;
        EXPECT_LE(c.x + c.width, search_client_width) << c.id << " " << c.text;
        EXPECT_LE(c.y + c.height, search_client_height) << c.id << " " << c.text;
        // Ids 1 and 2 are what Enter and Escape send a Win32 window.
        EXPECT_TRUE(c.id == 0 || c.id > 2);
    }
    // Apart from every control that shows with it, whichever list is chosen.
    for (const ListKind& list : list_kinds)
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            for (std::size_t j = i + 1; j < search_controls.size(); ++j) {
                const SearchControl& a = search_controls[i];
                const SearchControl& b = search_controls[j];
                if (!search_control_shown(a, list.name) || !search_control_shown(b, list.name)) continue;
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << list.name << ": controls " << i << " and " << j << " (" << a.text << ", "
                                   << b.text << ") overlap";
            }
}

// The window's own sentences fit the lines that show them, one line each.
TEST(SearchForm, TheNotesFitTheirLines) {
    const SearchWindowState egg{"egg", false, false, false};
    ASSERT_FALSE(kawarazu_note(egg).empty());
    int checked = 0;
    for (const SearchControl& c : search_controls) {
        if (c.id == search_kawarazu_note_id) {
            EXPECT_GE(c.width, search_layout::label_width(kawarazu_note(egg)));
            ++checked;
        }
        if (c.id == search_note_id) {
            for (Words note : {Words::busy_while_searching, Words::busy_while_writing, Words::next_rows_a_click_away})
                EXPECT_GE(c.width, search_layout::label_width(words_of(note))) << static_cast<int>(note);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2);
}

// A list's own filters show only while it is chosen, and every filter a list uses shows
// with it; what no one list owns shows always.
TEST(SearchForm, EachListShowsItsOwnFiltersAndHidesTheOthers) {
    for (const ListKind& list : list_kinds)
        for (const SearchControl& c : search_controls) {
            const bool shown = search_control_shown(c, list.name);
            if (c.field && (list_shows(list, true, *c.field) || list_shows(list, false, *c.field))) {
                EXPECT_TRUE(shown) << list.name << " hides control " << c.id << " " << c.text;
            }
            EXPECT_EQ(shown, c.panel.empty() || c.panel == list.name) << list.name << " " << c.id;
        }
    // The panels hold what each list alone uses: every control of the place they share is
    // in one of them.
    std::set<std::string_view> panels;
    for (const SearchControl& c : search_controls) panels.insert(c.panel);
    EXPECT_EQ(panels, (std::set<std::string_view>{"", "egg", "wild", "delivery", "dome"}));
    for (const SearchControl& c : search_controls)
        if (c.id == search_kawarazu_note_id || c.id == search_slot_box_first || c.id == search_min_edit_first ||
            c.id == search_lineup_choice_first || c.id == search_inherit_choice_first) {
            EXPECT_FALSE(c.panel.empty()) << c.id;
        }
}

TEST(SearchForm, EveryChoiceHasItemsAndEveryOtherControlNone) {
    for (const SearchControl& c : search_controls)
        EXPECT_EQ(choice_items(c.id).empty(), c.kind != SearchControlKind::choice) << c.id;
    EXPECT_EQ(choice_items(search_lineup_choice_first + 5).size(), 53u);
    EXPECT_EQ(choice_items(search_lineup_choice_first + 5)[52], TrainerTable[51]);
    for (int i = 1; i < 19; ++i)
        EXPECT_EQ(inherit_items[i].substr(0, 1), std::string_view(StatLabelTable[(i - 1) / 3], 1)) << i;
}

// The form keeps its fifteen controls; the added button takes a free place.
TEST(SearchForm, TheOpeningButtonFitsBesideTheFormsControls) {
    const ControlDescription& b = open_search_button;
    EXPECT_EQ(b.id, 205);
    EXPECT_EQ(b.kind, ControlKind::push_button);
    EXPECT_FALSE(is_tab_stop(b.kind));
    for (const ControlDescription& c : form_controls) {
        EXPECT_NE(c.id, b.id);
        EXPECT_TRUE(b.x + b.width <= c.x || c.x + c.width <= b.x || b.y + b.height <= c.y || c.y + c.height <= b.y)
            << "overlaps control " << c.id;
    }
}

// Each list enables what it shows; the egg list's final-view filters (夢特性 and the
// inherited stats) follow the main window's 最終結果のみを出力, and its 変わらず nature the
// main window's 変わらず.
TEST(SearchForm, EachListEnablesTheFiltersItShowsAndTheFormAllows) {
    struct Case {
        const char* list;
        bool final_only;
        bool kawarazu;
        std::set<int> enabled_filters;  // ids of the controls with a filter field
    };
    std::set<int> natures, slots, stats, abilities, inherit, lineup;
    for (int n = 0; n < 25; ++n) natures.insert(search_nature_box_first + n);
    for (int s = 0; s < 12; ++s) slots.insert(search_slot_box_first + s);
    for (int s = 0; s < 6; ++s) stats.insert({search_min_edit_first + s, search_max_edit_first + s});
    for (int a = 0; a < 3; ++a) abilities.insert(search_ability_box_first + a);
    for (int i = 0; i < 3; ++i) inherit.insert(search_inherit_choice_first + i);
    for (int t = 0; t < 6; ++t) lineup.insert(search_lineup_choice_first + t);
    auto join = [](std::initializer_list<std::set<int>> sets) {
        std::set<int> all;
        for (const auto& s : sets) all.insert(s.begin(), s.end());
        return all;
    };
    const int star = search_star_box_id, sync = search_sync_box_id, gender = search_gender_choice_id;
    const int kawarazu = search_nature_box_first + kawarazu_nature_bit;
    const Case cases[] = {
        {"fixed", true, true, join({{star, sync}, natures})},
        {"wild", false, true, join({{star, sync}, natures, slots})},
        {"egg", false, true, join({{star, kawarazu, gender, search_ability_box_first, search_ability_box_first + 1}, natures})},
        {"egg", false, false, join({{star, gender, search_ability_box_first, search_ability_box_first + 1}, natures})},
        {"egg", true, true, join({{star, kawarazu, gender}, natures, abilities, inherit})},
        {"egg", true, false, join({{star, gender}, natures, abilities, inherit})},
        {"delivery", false, false, join({natures, stats})},
        {"dome", true, true, lineup},
    };
    for (const Case& c : cases) {
        const SearchWindowState state{c.list, c.final_only, c.kawarazu, false};
        std::set<int> enabled;
        for (const SearchControl& control : search_controls) {
            if (control.field && control.id != 0 && search_control_enabled(control, state)) enabled.insert(control.id);
            if (!control.field) {
                const bool idle_only = control.id != search_stop_button_id && control.id != search_continue_button_id;
                EXPECT_EQ(search_control_enabled(control, state), idle_only) << control.id;
            }
        }
        EXPECT_EQ(enabled, c.enabled_filters) << c.list << " " << c.final_only << " " << c.kawarazu;
        const bool note = c.list == std::string_view("egg") && !c.kawarazu;
        EXPECT_EQ(kawarazu_note(state).empty(), !note) << c.list << " " << c.kawarazu;
    }
}

// While a search runs the form shows what it searches: nothing takes input but 中止.
// 続きを検索 takes input only after a search that stopped at 最大件数, while nothing runs.
TEST(SearchForm, DuringASearchOnlyTheStopButtonTakesInput) {
    for (const ListKind& list : list_kinds)
        for (bool final_only : {false, true}) {
            const SearchWindowState idle{list.name, final_only, true, false};
            SearchWindowState running = idle;
            running.running = true;
            SearchWindowState stopped_at_limit = idle;
            stopped_at_limit.can_continue = true;
            SearchWindowState running_page = stopped_at_limit;
            running_page.running = true;
            for (const SearchControl& c : search_controls) {
                const bool takes_input = c.kind != SearchControlKind::label && c.kind != SearchControlKind::progress;
                if (c.id == search_continue_button_id) {
                    EXPECT_FALSE(search_control_enabled(c, idle));
                    EXPECT_TRUE(search_control_enabled(c, stopped_at_limit));
                    EXPECT_FALSE(search_control_enabled(c, running_page));
                }
                if (c.id == search_stop_button_id) {
                    EXPECT_TRUE(search_control_enabled(c, running));
                    EXPECT_FALSE(search_control_enabled(c, idle));
                } else if (takes_input) {
                    EXPECT_FALSE(search_control_enabled(c, running)) << list.name << " " << c.id;
                } else {
                    EXPECT_EQ(search_control_enabled(c, running), search_control_enabled(c, idle)) << c.id;
                }
            }
        }
}

// ---- From settings to the search ----

struct PlanCase {
    const char* what;
    const char* list;
    bool final_only;
    std::function<void(SearchSettings&)> set;
    std::function<void(RowFilter&)> expect;  // on top of the settings' limit
    bool kawarazu = false;                   // the main window's 変わらず
};

const PlanCase plan_cases[] = {
    {u8"fixed keeps ★, ○ and the 25 natures, not 変わらず, slots or gender"_cp932, "fixed", false,
     [](SearchSettings& s) {
         s.star = s.sync = true;
         s.natures = 1u << 0 | 1u << 24 | 1u << kawarazu_nature_bit;
         s.slots = 0xFFF;
         s.gender = 2;
     },
     [](RowFilter& f) {
         f.star = f.sync = true;
         f.natures = 1u << 0 | 1u << 24;
     }},
    {"wild keeps slots", "wild", false,
     [](SearchSettings& s) {
         s.slots = 1u << 10 | 1u << 11;
         s.sync = true;
         s.abilities = ability_dream_bit;
     },
     [](RowFilter& f) {
         f.slots = 1u << 10 | 1u << 11;
         f.sync = true;
     }},
    {u8"egg per step keeps 変わらず, gender and abilities 1 and 2, not 夢特性 or the inherited stats"_cp932, "egg", false,
     [](SearchSettings& s) {
         s.star = s.sync = true;
         s.natures = 1u << 3 | 1u << kawarazu_nature_bit;
         s.gender = 1;
         s.abilities = ability_first_bit | ability_dream_bit;  // this view writes no 夢特性
         s.inherit = {1, 0, 0};
     },
     [](RowFilter& f) {
         f.star = true;
         f.natures = 1u << 3 | 1u << kawarazu_nature_bit;
         f.gender = EggGender::male;
         f.abilities = ability_first_bit;
     },
     true},
    {u8"egg without the main window's 変わらず: no row shows it, so the box counts for nothing"_cp932, "egg", false,
     [](SearchSettings& s) { s.natures = 1u << 3 | 1u << kawarazu_nature_bit; },
     [](RowFilter& f) { f.natures = 1u << 3; }},
    {"egg final view, likewise", "egg", true,
     [](SearchSettings& s) { s.natures = 1u << kawarazu_nature_bit; },
     [](RowFilter&) {}},
    {"egg final view: gender, abilities as a set, inherited stats with parents", "egg", true,
     [](SearchSettings& s) {
         s.gender = 2;
         s.abilities = ability_first_bit | ability_second_bit;
         s.inherit = {1, 0, 18};
         s.lineup = {3, 0, 0, 0, 0, 0};
     },
     [](RowFilter& f) {
         f.gender = EggGender::female;
         f.abilities = ability_first_bit | ability_second_bit;
         f.inherited = {InheritedStat{0, InheritParent::either}, InheritedStat{5, InheritParent::later}, {}};
         f.inherited_count = 2;
     }},
    {u8"egg final view: ♂ and an inherited stat from 先"_cp932, "egg", true,
     [](SearchSettings& s) {
         s.gender = 1;
         s.inherit = {0, 5, 0};
     },
     [](RowFilter& f) {
         f.gender = EggGender::male;
         f.inherited[0] = {1, InheritParent::first};
         f.inherited_count = 1;
     }},
    {"delivery: stats at least and at most, blanks open", "delivery", false,
     [](SearchSettings& s) {
         s.min_stats = {"31", "", " 0", "25", "0", "0"};
         s.max_stats = {"31", "0", "31", "", "31", "3"};
         s.star = true;
         s.natures = 1u << 12;
     },
     [](RowFilter& f) {
         f.min_stats = {31, 0, 0, 25, 0, 0};
         f.max_stats = {31, 0, 31, 31, 31, 3};
         f.natures = 1u << 12;
     }},
    {"dome: the line-up's first trainers in order, nothing else", "dome", false,
     [](SearchSettings& s) {
         s.lineup = {52, 1, 0, 0, 0, 0};
         s.star = true;
         s.natures = 1;
         s.min_stats[0] = "99";
     },
     [](RowFilter& f) {
         f.lineup[0] = 51;
         f.lineup[1] = 0;
         f.lineup_length = 2;
     }},
};

TEST(SearchPlan, TheFilterHoldsWhatTheChosenListShows) {
    for (const PlanCase& c : plan_cases) {
        SearchSettings settings = initial_search_settings();
        settings.list = list_item(c.list);
        c.set(settings);
        const SearchPlan plan = plan_search(settings, form_request(c.final_only, c.kawarazu));
        EXPECT_EQ(plan.problem, "") << c.what;
        ASSERT_NE(plan.kind, nullptr) << c.what;
        EXPECT_STREQ(plan.kind->name, c.list) << c.what;
        RowFilter expected;
        expected.limit = 1000;
        c.expect(expected);
        EXPECT_EQ(describe(plan.filter), describe(expected)) << c.what;
    }
}

// The main window's request comes through, over the search's range.
TEST(SearchPlan, TheRangeAndLimitReplaceTheFormsCounts) {
    SearchSettings settings = initial_search_settings();
    settings.from = " -2147483648";
    settings.to = "+2147483647 ";
    settings.limit = "1000000";
    const FormReading reading = form_request(true);
    const ListRequest& form = reading.request;
    const SearchPlan plan = plan_search(settings, reading);
    ASSERT_EQ(plan.problem, "");
    EXPECT_EQ(plan.request.first, -2147483647 - 1);
    EXPECT_EQ(plan.request.last, 2147483647);
    EXPECT_EQ(plan.filter.limit, 1000000);
    EXPECT_EQ(plan.request.initial_seed, form.initial_seed);
    EXPECT_EQ(plan.request.offset, form.offset);
    EXPECT_EQ(plan.request.omote_id, form.omote_id);
    EXPECT_EQ(plan.request.ura_id, form.ura_id);
    EXPECT_TRUE(plan.request.final_only);

    const SearchPlan initial = plan_search(initial_search_settings(), reading);
    EXPECT_EQ(initial.request.first, 0);
    EXPECT_EQ(initial.request.last, 10000000);
    EXPECT_EQ(initial.filter.limit, 1000);
}

TEST(SearchPlan, SettingsThatCannotBeSearchedSaySo) {
    struct Case {
        const char* list;
        std::function<void(SearchSettings&)> set;
        std::string_view problem;  // empty: searchable, the bad value being in a control the list does not show
    };
    using namespace std::string_literals;  // GCC 12 warns wrongly of short literals assigned
    const std::string_view range = words_of(Words::count_not_whole);
    const std::string_view stats = words_of(Words::stat_not_in_range);
    const std::string_view reversed = words_of(Words::counts_reversed);
    const std::string_view limit = words_of(Words::limit_not_whole);
    const std::string_view gap = words_of(Words::lineup_with_gap);
    // What was typed that is no number is named: the field, the character, what to type.
    const std::string from_letter = u8"消費数の最初に使えない文字「a」があります。0～9だけを入れてください。"_cp932;
    const std::string from_space = u8"消費数の最初の数字の間に空白があります。空白を消してください。"_cp932;
    const std::string to_sign = u8"消費数の最後の「-」は、数字の前に1つだけ付けられます。"_cp932;
    const std::string limit_letter = u8"最大件数に使えない文字「Ｋ」があります。0～9だけを入れてください。"_cp932;
    const std::string stat_letter = u8"個体値に使えない文字「x」があります。0～9だけを入れてください。"_cp932;
    const Case cases[] = {
        {"fixed", [](SearchSettings& s) { s.from = "abc"s; }, from_letter},
        {"fixed", [](SearchSettings& s) { s.to = ""s; }, range},
        {"fixed", [](SearchSettings& s) { s.to = "2147483648"s; }, range},
        {"fixed", [](SearchSettings& s) { s.to = "99999999999999999999"s; }, range},
        {"fixed", [](SearchSettings& s) { s.from = "1 2"s; }, from_space},
        {"fixed", [](SearchSettings& s) { s.to = "--1"s; }, to_sign},
        {"fixed", [](SearchSettings& s) { s.from = std::string(u8"－１"_cp932); s.to = std::string(u8"１０"_cp932); }, ""},
        {"fixed", [](SearchSettings& s) { s.limit = std::string(u8"1Ｋ"_cp932); }, limit_letter},
        {"fixed", [](SearchSettings& s) { s.from = "10"s; s.to = "9"s; }, reversed},
        {"fixed", [](SearchSettings& s) { s.from = "9"s; s.to = "9"s; }, ""},
        {"fixed", [](SearchSettings& s) { s.limit = "0"s; }, limit},
        {"fixed", [](SearchSettings& s) { s.limit = "1000001"s; }, limit},
        {"fixed", [](SearchSettings& s) { s.limit = "2147483648"s; }, limit},
        {"fixed", [](SearchSettings& s) { s.limit = " 1000000"s; }, ""},
        {"fixed", [](SearchSettings& s) { s.limit = "1"s; }, ""},
        {"fixed", [](SearchSettings& s) { s.limit = ""s; }, limit},
        {"delivery", [](SearchSettings& s) { s.min_stats[5] = "32"s; }, stats},
        {"delivery", [](SearchSettings& s) { s.max_stats[0] = "-1"s; }, stats},
        {"delivery", [](SearchSettings& s) { s.max_stats[2] = "x"s; }, stat_letter},
        {"delivery", [](SearchSettings& s) { s.max_stats[2] = std::string(u8"３１"_cp932); }, ""},
        {"delivery", [](SearchSettings& s) { s.max_stats[2] = "+"s; }, stats},
        {"fixed", [](SearchSettings& s) { s.min_stats[5] = "32"s; }, ""},
        {"dome", [](SearchSettings& s) { s.lineup = {0, 5, 0, 0, 0, 0}; }, gap},
        {"dome", [](SearchSettings& s) { s.lineup = {1, 2, 0, 4, 0, 0}; }, gap},
        {"wild", [](SearchSettings& s) { s.lineup = {0, 5, 0, 0, 0, 0}; }, ""},
    };
    for (const Case& c : cases) {
        SearchSettings settings = initial_search_settings();
        settings.list = list_item(c.list);
        c.set(settings);
        EXPECT_EQ(plan_search(settings, form_request()).problem, c.problem) << c.list << " " << cp932_to_utf8(c.problem);
    }
}

// A search reads the main window as a list button does: a text there that cannot be read
// is its problem, said as the main window says it, except the range, which it takes from
// its own edits.
TEST(SearchPlan, ATextOfTheMainWindowThatCannotBeReadIsItsProblem) {
    const SearchSettings settings = initial_search_settings();
    const auto plan_for = [&](const FormTexts& texts) { return plan_search(settings, make_list_request(texts, FormTicks{})); };
    EXPECT_EQ(plan_for({"123G", "", "", "", "", ""}).problem,
              u8"初期seedに使えない文字「G」があります。0～9とA～Fだけを入れてください。"_cp932);
    EXPECT_EQ(plan_for({"", "", "", "", "1 2", ""}).problem, u8"表IDの数字の間に空白があります。空白を消してください。"_cp932);
    EXPECT_EQ(plan_for({"", "-12345678", "", "", "", ""}).problem,
              u8"オフセットは符号も含めて8文字までです。「8」から後を消してください。"_cp932);
    const SearchPlan beside_range = plan_for({u8"０ｘ１２３"_cp932, "", "abc", "123456789", u8"７７７"_cp932, ""});
    EXPECT_EQ(beside_range.problem, "");
    EXPECT_EQ(beside_range.request.initial_seed, 0x123u);
    EXPECT_EQ(beside_range.request.omote_id, 777);
}

// A ★ search with both IDs 0 runs, and its end notes that the marks are ID 0's.
TEST(SearchStatus, AStarSearchWithBothIdsZeroSaysSo) {
    SearchPlan plan;
    plan.request.first = 0;
    plan.request.last = 100;
    plan.filter.star = true;
    const std::string ids_zero = u8"★はIDを0として判定しました。IDを入れてください。"_cp932;
    const ListResult found{"koteilist.txt", 0, {0, 57}};
    EXPECT_EQ(ended_note(plan, found), ids_zero);
    EXPECT_EQ(ended_note(plan, ListResult{"koteilist.txt"}), ids_zero);
    EXPECT_EQ(ended_note(plan, ListResult{"koteilist.txt", ECANCELED}), "");
    for (const auto& [omote, ura] : {std::pair{1, 0}, std::pair{0, 1}}) {
        plan.request.omote_id = omote;
        plan.request.ura_id = ura;
        EXPECT_EQ(ended_note(plan, found), "") << omote << " " << ura;
    }
    plan.request.omote_id = plan.request.ura_id = 0;
    plan.filter.star = false;
    EXPECT_EQ(ended_note(plan, found), "");
}

// What the command line refuses as never matching, the window refuses too, with its reason
// in the status line; what can match it searches.
TEST(SearchPlan, AFilterNoRowCanPassIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        const char* list;
        bool final_only, metamon;
        std::function<void(SearchSettings&)> set;
        std::string problem;
    };
    const Case cases[] = {
        {"D at least 20, at most 19", "delivery", false, false,
         [](SearchSettings& s) { s.min_stats[4] = "20"; s.max_stats[4] = "19"; },
         say(Words::stats_never_match, {{"stat", "D"}, {"least", "20"}, {"most", "19"}})},
        {u8"S from 後 and from 先"_cp932, "egg", true, false, [](SearchSettings& s) { s.inherit = {18, 4, 17}; },
         say(Words::inherited_never_match, {{"stat", "S"}})},
        {"a trainer twice", "dome", false, false, [](SearchSettings& s) { s.lineup = {8, 1, 8, 0, 0, 0}; },
         say(Words::lineup_never_matches, {{"trainer", TrainerTable[7]}})},
        {u8"夢特性 alone with メタモン"_cp932, "egg", true, true, [](SearchSettings& s) { s.abilities = ability_dream_bit; },
         say(Words::dream_never_matches)},
        {u8"夢特性 and 特性1 with メタモン"_cp932, "egg", true, true,
         [](SearchSettings& s) { s.abilities = ability_dream_bit | ability_first_bit; }, ""},
        {u8"H from either parent and from 先"_cp932, "egg", true, false, [](SearchSettings& s) { s.inherit = {1, 2, 0}; }, ""},
        {"a stat held at one value", "delivery", false, false,
         [](SearchSettings& s) { s.min_stats[0] = "31"; s.max_stats[0] = "31"; }, ""},
    };
    for (const Case& c : cases) {
        SearchSettings settings = initial_search_settings();
        settings.list = list_item(c.list);
        c.set(settings);
        FormReading form = form_request(c.final_only);
        form.request.with_metamon = c.metamon;
        const std::string problem = plan_search(settings, form).problem;
        EXPECT_EQ(problem, c.problem) << c.what << ": " << cp932_to_utf8(problem);
    }
}

// Every control of a filter reaches its own part of the filter, by its id: what a window
// hands over with take_search_*() is what the search uses.
TEST(SearchPlan, EachControlReachesItsOwnPartOfTheFilter) {
    struct Group {
        int first, count;
        const char* list;
        bool final_only;
        std::function<void(SearchSettings&, int id)> set;
        std::function<void(RowFilter&, int index)> expect;
    };
    const Group groups[] = {
        {search_star_box_id, 1, "fixed", false, [](SearchSettings& s, int id) { take_search_tick(s, id, true); },
         [](RowFilter& f, int) { f.star = true; }},
        {search_sync_box_id, 1, "wild", false, [](SearchSettings& s, int id) { take_search_tick(s, id, true); },
         [](RowFilter& f, int) { f.sync = true; }},
        {search_nature_box_first, 26, "egg", false, [](SearchSettings& s, int id) { take_search_tick(s, id, true); },
         [](RowFilter& f, int i) { f.natures = 1u << i; }},
        {search_slot_box_first, 12, "wild", false, [](SearchSettings& s, int id) { take_search_tick(s, id, true); },
         [](RowFilter& f, int i) { f.slots = 1u << i; }},
        {search_ability_box_first, 3, "egg", true, [](SearchSettings& s, int id) { take_search_tick(s, id, true); },
         [](RowFilter& f, int i) { f.abilities = 1u << i; }},
        {search_min_edit_first, 6, "delivery", false, [](SearchSettings& s, int id) { take_search_text(s, id, "7"); },
         [](RowFilter& f, int i) { f.min_stats[i] = 7; }},
        {search_max_edit_first, 6, "delivery", false, [](SearchSettings& s, int id) { take_search_text(s, id, "7"); },
         [](RowFilter& f, int i) { f.max_stats[i] = 7; }},
        {search_gender_choice_id, 1, "egg", true, [](SearchSettings& s, int id) { take_search_choice(s, id, 2); },
         [](RowFilter& f, int) { f.gender = EggGender::female; }},
        {search_inherit_choice_first, 3, "egg", true, [](SearchSettings& s, int id) { take_search_choice(s, id, 9); },
         [](RowFilter& f, int) { f.inherited[0] = {2, InheritParent::later}; f.inherited_count = 1; }},
        {search_lineup_choice_first, 6, "dome", false,
         [](SearchSettings& s, int id) {
             for (int earlier = search_lineup_choice_first; earlier <= id; ++earlier)
                 take_search_choice(s, earlier, earlier - search_lineup_choice_first + 10);
         },
         [](RowFilter& f, int i) {
             f.lineup_length = i + 1;
             for (int t = 0; t <= i; ++t) f.lineup[t] = t + 9;
         }},
    };
    for (const Group& g : groups)
        for (int i = 0; i < g.count; ++i) {
            SearchSettings settings = initial_search_settings();
            take_search_choice(settings, search_list_choice_id, list_item(g.list));
            g.set(settings, g.first + i);
            RowFilter expected;
            expected.limit = 1000;
            g.expect(expected, i);
            EXPECT_EQ(describe(plan_search(settings, form_request(g.final_only, true)).filter), describe(expected))
                << "control " << g.first + i;
        }
    // Range and limit by their ids, and a tick taken back.
    SearchSettings settings = initial_search_settings();
    take_search_text(settings, search_from_edit_id, "5");
    take_search_text(settings, search_to_edit_id, "6");
    take_search_text(settings, search_limit_edit_id, "7");
    take_search_tick(settings, search_star_box_id, true);
    take_search_tick(settings, search_star_box_id, false);
    const SearchPlan plan = plan_search(settings, form_request());
    EXPECT_EQ(plan.request.first, 5);
    EXPECT_EQ(plan.request.last, 6);
    EXPECT_EQ(plan.filter.limit, 7);
    EXPECT_FALSE(plan.filter.star);
}

TEST(SearchPlan, AChoiceOfNoItemReadsAsItsFirst) {
    SearchSettings settings = initial_search_settings();
    take_search_choice(settings, search_list_choice_id, 4);
    take_search_choice(settings, search_lineup_choice_first, -1);
    take_search_choice(settings, search_lineup_choice_first + 1, 99);
    EXPECT_EQ(plan_search(settings, form_request()).problem, words_of(Words::lineup_with_gap));
    take_search_choice(settings, search_lineup_choice_first, 53);
    EXPECT_EQ(describe(plan_search(settings, form_request()).filter), describe([] {
                  RowFilter f;
                  f.lineup = {51, 51, 0, 0, 0, 0};
                  f.lineup_length = 2;
                  f.limit = 1000;
                  return f;
              }()));
    take_search_choice(settings, search_list_choice_id, -1);
    EXPECT_STREQ(plan_search(settings, form_request()).kind->name, "fixed");
}

TEST(SlotLabel, TheNameOfYaseiTxtOrTheSlotsShare) {
    SlotNameTable names;
    std::strcpy(names.names[2], u8"こいし"_cp932);
    struct Case {
        int slot;
        const char* label;
    };
    const Case cases[] = {{0, "1 (20%)"}, {1, "2 (20%)"}, {2, u8"3 こいし"_cp932}, {5, "6 (10%)"},
                          {6, "7 (5%)"},  {9, "10 (4%)"}, {10, "11 (1%)"}, {11, "12 (1%)"}};
    for (const Case& c : cases) EXPECT_EQ(slot_label(names, c.slot), c.label) << c.slot;
}

// ---- What the window says ----

TEST(SearchStatus, SaysWhatWasKeptOverWhichCounts) {
    SearchPlan plan;
    plan.request.first = -5;
    plan.request.last = 10000000;
    const auto result = [](const char* file, int error, std::int64_t rows, std::int64_t limit_count = 0,
                           bool previous_kept = false) {
        ListResult r{file, error, {error, rows, limit_count != 0, limit_count}};
        r.file.previous_kept = previous_kept;
        return r;
    };
    struct Case {
        ListResult result;
        std::string status;
        SearchEnding ending;
        double bar;
    };
    const Case cases[] = {
        {result("koteilist.txt", 0, 12), u8"12件を「koteilist.txt」に書き込みました（消費数-5～10,000,000）。"_cp932,
         SearchEnding::open, 1.0},
        {result("egglist_kensaku.txt", 0, 1000, 5123),
         u8"「最大件数」の1,000件に達したので、消費数-5から探して5,123で止めました。"_cp932, SearchEnding::open, 1.0},
        {result("domelist.txt", 0, 0), u8"条件に合う行はありませんでした。「domelist.txt」は見出しだけです。"_cp932,
         SearchEnding::status_only, 1.0},
        {result("yaseilist.txt", ECANCELED, 40, 0, true), u8"検索を中止しました。「yaseilist.txt」は前の内容のままです。"_cp932,
         SearchEnding::status_only, 0.0},
        {result("yaseilist.txt", ECANCELED, 40), u8"検索を中止しました。「yaseilist.txt」は作成されていません。"_cp932,
         SearchEnding::status_only, 0.0},
        {result("haitatulist.txt", ENOSPC, 0, 0, true),
         u8"「haitatulist.txt」を書き込めませんでした。「haitatulist.txt」は前の内容のままです。"_cp932,
         SearchEnding::failure_message, 0.0},
        {result("egglist.txt", EACCES, 0), u8"「egglist.txt」を書き込めませんでした。「egglist.txt」は作成されていません。"_cp932,
         SearchEnding::failure_message, 0.0},
    };
    for (const Case& c : cases) {
        const std::string status = ended_status(plan, c.result);
        EXPECT_EQ(status, c.status) << cp932_to_utf8(status);
        EXPECT_EQ(search_ending(c.result), c.ending) << cp932_to_utf8(c.status);
        EXPECT_EQ(ended_fraction(c.result), c.bar) << cp932_to_utf8(c.status);
    }
    EXPECT_EQ(running_status(0.0, 0), u8"検索中…0%（0件）"_cp932);
    EXPECT_EQ(running_status(0.379, 12), u8"検索中…37%（12件）"_cp932);
    EXPECT_EQ(running_status(1.0, 1234567), u8"検索中…100%（1,234,567件）"_cp932);
}

// What the status says fits its lines, with the longest search file's name, a wide range
// and the most 最大件数 takes, and so do the notes under it and beside 変わらず, at the
// width the layout gives a text.
TEST(SearchStatus, EverySentenceFitsItsLine) {
    const auto width_of = [](int id) {
        for (const SearchControl& c : search_controls)
            if (c.id == id) return c.width;
        return 0;
    };
    SearchPlan plan;
    plan.request.first = -1000;
    plan.request.last = 10000000;
    ListResult ended{"haitatulist_kensaku.txt", 0, {0, 1000000, true, 9999999}};
    ListResult failed{"haitatulist_kensaku.txt", EACCES};
    failed.file.written_through = true;
    ListResult stopped{"haitatulist_kensaku.txt", ECANCELED};
    stopped.file.written_through = true;
    ListResult empty{"haitatulist_kensaku.txt"};
    ListResult found{"haitatulist_kensaku.txt", 0, {0, 1000000}};
    SearchPlan star_plan = plan;
    star_plan.filter.star = true;
    const std::string lines[] = {
        ended_status(plan, ended), ended_status(plan, failed),        ended_status(plan, stopped),
        ended_status(plan, empty), ended_status(plan, found),         running_status(0.99, 9999999),
        std::string(words_of(Words::stat_not_in_range)),            std::string(words_of(Words::lineup_with_gap)),
        std::string(words_of(Words::count_not_whole)),              std::string(words_of(Words::counts_reversed)),
        std::string(words_of(Words::limit_not_whole)),              std::string(search_busy_note),
        say(Words::list_stopped, {{"button", u8"配達員リスト"_cp932}, {"list", what_became_of(failed)}}),
        plan_search(initial_search_settings(), make_list_request({u8"ＧＨ"_cp932, "", "", "", "", ""}, {})).problem,
        plan_search(initial_search_settings(), make_list_request({u8"０ｘ０ｘ１"_cp932, "", "", "", "", ""}, {})).problem,
        plan_search(initial_search_settings(), make_list_request({"", "", "", "", "", "1 2"}, {})).problem,
    };
    for (const std::string& status : lines) {
        const std::string wrapped = wrapped_status(status);
        EXPECT_LE(std::count(wrapped.begin(), wrapped.end(), '\n'), search_layout::status_lines - 1)
            << cp932_to_utf8(wrapped);
        for (std::size_t at = 0, end; at <= wrapped.size(); at = end + 1) {
            end = std::min(wrapped.find('\n', at), wrapped.size());
            EXPECT_LE(search_layout::label_width(wrapped.substr(at, end - at)), width_of(search_status_id))
                << cp932_to_utf8(wrapped);
        }
    }
    for (const std::string& note : {std::string(search_busy_note), ended_note(star_plan, ended)})
        EXPECT_LE(search_layout::label_width(note), width_of(search_note_id)) << cp932_to_utf8(note);
    const SearchWindowState egg_without_kawarazu{"egg", false, false, false};
    EXPECT_LE(search_layout::label_width(kawarazu_note(egg_without_kawarazu)), width_of(search_kawarazu_note_id));
}

// A line breaks between characters where the next would pass the width, never inside a
// number or a name, before a closing mark or after an opening one. A line here holds ten
// bytes: five Japanese characters.
TEST(SearchStatus, BreaksLinesAsJapaneseBreaks) {
    constexpr std::size_t width = 10;
    const struct {
        std::string_view text, lines;
    } cases[] = {
        {u8"あいうえおかきくけこさ"_cp932, u8"あいうえお\nかきくけこ\nさ"_cp932},
        {u8"あいう1,000,000えお"_cp932, u8"あいう\n1,000,000\nえお"_cp932},
        {u8"あいうえお。か"_cp932, u8"あいうえ\nお。か"_cp932},
        {u8"あいうえ「か」"_cp932, u8"あいうえ\n「か」"_cp932},
        {u8"あいう\nえおかきくけ"_cp932, u8"あいう\nえおかきく\nけ"_cp932},
        {u8"あいう"_cp932, u8"あいう"_cp932},
        {u8"あいう、えおかき"_cp932, u8"あいう、\nえおかき"_cp932},     // after 、 rather than within a word
        {u8"a、いうえおかき"_cp932, u8"a、いうえ\nおかき"_cp932},       // unless that leaves the line less than a third full
        {u8"あいうえおかきくけこさしす"_cp932, u8"あいうえお\nかきくけこ\nさしす"_cp932},
        {u8"あ「koteilist.txt」"_cp932, u8"あ\n「koteilist.txt」"_cp932},             // a line never ends with 「
        {u8"あいう、えkoteilist.txt」"_cp932, u8"あいう、\nえ\nkoteilist.txt」"_cp932},  // nor breaks inside a character
        // Between two words rather than inside one: after kana that end a word, before a
        // katakana word or a kanji, around a name.
        {u8"あいうえアイウエ"_cp932, u8"あいうえ\nアイウエ"_cp932},
        {u8"あい漢字かなです"_cp932, u8"あい\n漢字かなで\nす"_cp932},
        {u8"あいうabcえお"_cp932, u8"あいうabc\nえお"_cp932},
        // Not between a closing mark and the kana that go on with its words.
        {u8"あいう「か」をさしすせ"_cp932, u8"あいう\n「か」をさ\nしすせ"_cp932},
        // English breaks after a space, a word kept whole.
        {"No such file", "No such \nfile"},
        {"ab cdefghijkl", "ab \ncdefghijkl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapped_text(c.text, width), c.lines) << cp932_to_utf8(c.text) << " as " << cp932_to_utf8(wrapped_text(c.text, width));
}

// ---- Type-ahead in a choice ----

// The trainer choice by the first characters of a name: kana of either kind, a letter of
// either case; one character again goes on to the next name it begins.
TEST(TypedItem, TheFirstNameTheTypedCharactersBegin) {
    struct Case {
        const char* typed;
        int current;
        int item;  // of lineup_items: 0 is 指定なし, then the trainers in the game's order
    };
    const Case cases[] = {
        {u8"お"_cp932, 0, 6},             // おじょうさまのソフィー
        {u8"オ"_cp932, 0, 6},             // katakana finds hiragana
        {u8"お"_cp932, 6, 7},             // again: the next one, おぼっちゃまのアンソニー
        {u8"お"_cp932, 8, 6},             // past the last, round to the first
        {"ol", 0, 1},             // OLのアツコ
        {u8"さ"_cp932, 0, 14},            // サイキッカーのツカサ: hiragana finds katakana
        {u8"さぎ"_cp932, 14, 16},         // さぎょういんのマシュー
        {u8"ぽけ"_cp932, 0, 42},          // ポケモンブリーダーのヒロユキ
        {u8"ぽけ"_cp932, 42, 42},         // more than one character: the current one still begins so
        {u8"ぽけもんれ"_cp932, 42, 44},   // ポケモンレンジャーのアラン
        {u8"え"_cp932, 5, 51},            // えんじのモトヤス, after the エリート
        {u8"ん"_cp932, 0, -1},
        {"", 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_item(lineup_items, c.typed, c.current), c.item) << c.typed << " " << c.current;
    EXPECT_EQ(typed_item(gender_items, u8"指"_cp932, 1), 0);  // round past the end
}

// ---- Where the search window opens ----

// The main window's controls on the screen, its client area's top left at `origin`.
std::vector<ScreenRect> controls_on_screen(int left, int top) {
    std::vector<ScreenRect> on_screen;
    for (const ScreenRect& a : form_control_areas())
        on_screen.push_back({left + a.left, top + a.top, left + a.right, top + a.bottom});
    return on_screen;
}

std::int64_t covered(const ScreenRect& window, const std::vector<ScreenRect>& areas) {
    std::int64_t area = 0;
    for (const ScreenRect& a : areas)
        area += std::int64_t{std::max(0, std::min(window.right, a.right) - std::max(window.left, a.left))} *
                std::max(0, std::min(window.bottom, a.bottom) - std::max(window.top, a.top));
    return area;
}

// The least any place of the work area covers, by trying every one.
std::int64_t least_covered(const std::vector<ScreenRect>& areas, int width, int height, const ScreenRect& work) {
    std::int64_t least = INT64_MAX;
    for (int x = work.left; x + width <= work.right; ++x)
        for (int y = work.top; y + height <= work.bottom; ++y)
            least = std::min(least, covered({x, y, x + width, y + height}, areas));
    return least;
}

// A frame of a window manager: a border of 1 and a title bar of 24 above the client area
// of 634 x 455, and the search window's outer size at 100 %.
constexpr int frame_border = 1, frame_title = 24;
constexpr int main_width = 634 + 2 * frame_border, main_height = 455 + frame_title + frame_border;
constexpr int search_width = 456, search_height = 716;

struct PlaceCase {
    const char* what;
    ScreenRect work;
    int main_left, main_top;  // of its frame
    ScreenRect expected;
};

ScreenRect placed(const PlaceCase& c) {
    const ScreenRect main{c.main_left, c.main_top, c.main_left + main_width, c.main_top + main_height};
    const std::vector<ScreenRect> areas = controls_on_screen(c.main_left + frame_border, c.main_top + frame_title);
    return place_search_window(main, areas, search_width, search_height, c.work);
}

void expect_placed(const PlaceCase& c) {
    const ScreenRect got = placed(c);
    EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom),
              std::tie(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
        << c.what << ": " << got.left << "," << got.top;
    EXPECT_TRUE(got.left >= c.work.left && got.right <= c.work.right && got.top >= c.work.top &&
                got.bottom <= c.work.bottom)
        << c.what;
}

// The main window where a window manager centres it or where a system places a first
// window (the work area's top left); screens with a taskbar or without, and a second one.
TEST(SearchWindowPlace, BesideTheMainWindowWhereThereIsRoom) {
    const PlaceCase cases[] = {
        {"1920 x 1080, centred", {0, 0, 1920, 1080}, 642, 300, {1282, 300, 1282 + search_width, 300 + search_height}},
        {"room on the right", {0, 0, 1920, 1040}, 0, 0, {640, 0, 640 + search_width, search_height}},
        {"right, moved up to stay on screen", {0, 0, 1920, 1040}, 100, 700, {740, 324, 740 + search_width, 1040}},
        {"no room on the right: left", {0, 0, 1920, 1040}, 1200, 100, {740, 100, 740 + search_width, 100 + search_height}},
        {"a second screen", {1920, 0, 3840, 1040}, 2000, 50, {2640, 50, 2640 + search_width, 50 + search_height}},
        {"neither side: below", {0, 0, 1000, 1300}, 200, 0, {200, 484, 200 + search_width, 484 + search_height}},
    };
    for (const PlaceCase& c : cases) expect_placed(c);
}

// Where no side has room, the fields the search reads and the buttons stay in sight, and
// as much of the rest of the main window as can: on 1024 x 768 with the main window at
// the top left, over its empty right, as low as the screen lets it. Where no place leaves
// them all, the one that covers the least of them (by their area): with the main window
// centred, the screen's right edge, over the ends of three buttons and of
// 「最終結果のみを出力」 (on 1280 x 1024, 19 pixels of each).
TEST(SearchWindowPlace, ElseClearOfTheFormElseCoveringTheLeast) {
    const PlaceCase cases[] = {
        {"1024 x 768, at the top left", {0, 0, 1024, 728}, 0, 0, {1024 - search_width, 12, 1024, 728}},
        {"1024 x 768 without a taskbar", {0, 0, 1024, 768}, 0, 0, {1024 - search_width, 52, 1024, 768}},
        {"1024 x 768, the main window on the right", {0, 0, 1024, 728}, 388, 0, {0, 12, search_width, 728}},
        {"1024 x 768, centred", {0, 0, 1024, 768}, 194, 144, {1024 - search_width, 52, 1024, 768}},
        {"1280 x 1024, centred", {0, 0, 1280, 1024}, 322, 272, {1280 - search_width, 308, 1280, 1024}},
    };
    for (const PlaceCase& c : cases) expect_placed(c);
}

// Whatever the screen and wherever the main window, no place covers less of the form than
// the one chosen.
TEST(SearchWindowPlace, NoPlaceCoversLessOfTheForm) {
    const ScreenRect screens[] = {{0, 0, 1024, 768}, {0, 0, 1280, 1024}, {0, 0, 1280, 800}, {0, 0, 1100, 900}};
    for (const ScreenRect& work : screens)
        for (const int left : {0, 97, (work.right - main_width) / 2, work.right - main_width})
            for (const int top : {0, (work.bottom - main_height) / 2, work.bottom - main_height}) {
                const PlaceCase c{"", work, left, top, {}};
                const std::vector<ScreenRect> areas = controls_on_screen(left + frame_border, top + frame_title);
                EXPECT_EQ(covered(placed(c), areas), least_covered(areas, search_width, search_height, work))
                    << work.right << " x " << work.bottom << ", the main window at " << left << "," << top;
            }
}

}  // namespace
}  // namespace quillmarsh

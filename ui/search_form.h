// The search window: the one description of its controls that the Win32 and the FLTK
// builds both read. Like ui/form.h it knows no window; positions are in the client area.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/natures.h"
#include "lists/dome_list.h"
#include "lists/row_filter.h"
#include "lists/slot_names.h"

namespace quillmarsh {

inline constexpr const char* search_window_title = "quillmarsh 検索";
inline constexpr const char* search_window_class_name = "quillmarsh_search";
inline constexpr int search_client_width = 660;
inline constexpr int search_client_height = 610;

enum class SearchControlKind { label, edit, check_box, choice, push_button, progress };

enum SearchControlId : int {
    search_list_choice_id = 400,
    search_from_edit_id = 401,
    search_to_edit_id = 402,
    search_limit_edit_id = 403,
    search_star_box_id = 404,
    search_sync_box_id = 405,
    search_gender_choice_id = 406,
    search_start_button_id = 407,
    search_stop_button_id = 408,
    search_progress_id = 409,
    search_status_id = 410,
    search_ability_box_first = 420,     // 特性1, 特性2, 夢特性
    search_nature_box_first = 430,      // the 25 natures by number, then 変わらず
    search_slot_box_first = 460,        // slots 1 to 12
    search_min_edit_first = 480,        // H to S: at least
    search_max_edit_first = 490,        // H to S: at most
    search_inherit_choice_first = 500,  // three inherited stats
    search_lineup_choice_first = 510,   // the line-up's first six trainers, in order
};
inline constexpr int search_nature_boxes = 26;
inline constexpr int search_ability_boxes = 3;
inline constexpr int search_inherit_choices = 3;
inline constexpr int search_lineup_choices = 6;

// The lists of the list choice, in its order.
struct SearchList {
    const char* list_name;  // as in the table of lists
    std::string_view text;
};
inline constexpr SearchList search_lists[5] = {
    {"fixed", "固定"}, {"wild", "野生"}, {"egg", "タマゴ"}, {"delivery", "配達員"}, {"dome", "ドーム"},
};

inline constexpr std::string_view list_items[5] = {search_lists[0].text, search_lists[1].text, search_lists[2].text,
                                                   search_lists[3].text, search_lists[4].text};
inline constexpr std::string_view gender_items[3] = {"指定なし", "♂", "♀"};
// After 指定なし, each stat from either parent, then from 先 and from 後.
inline constexpr std::string_view inherit_items[1 + 3 * stat_count] = {
    "指定なし", "H", "H-先", "H-後", "A", "A-先", "A-後", "B", "B-先", "B-後",
    "C",        "C-先", "C-後", "D", "D-先", "D-後", "S", "S-先", "S-後",
};
inline constexpr auto lineup_items = [] {
    std::array<std::string_view, 1 + trainer_count> items{"指定なし"};
    for (int t = 0; t < trainer_count; ++t) items[1 + t] = TrainerTable[t];
    return items;
}();

struct SearchControl {
    SearchControlKind kind = SearchControlKind::label;
    int id = 0;                 // 0: a label whose text never changes
    std::string_view text;      // CP932: a label's or button's text, an edit's first text
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<FilterField> field;  // enabled only for the lists that show it
};

namespace search_layout {

constexpr int row = 26;         // from one row of boxes to the next
constexpr int indent = 70;      // where the controls of a labelled group start
constexpr int nature_top = 78;  // the grid of natures, in the game's five by five
constexpr int nature_column = 110;
constexpr int slot_top = nature_top + 6 * row + 8;
constexpr int slot_column = 148;
constexpr int stat_left = 120;
constexpr int stat_column = 50;
constexpr int stat_top = slot_top + 3 * row + 4;
constexpr int inherit_top = stat_top + 88;
constexpr int lineup_top = inherit_top + 34;
constexpr int button_top = lineup_top + 3 * 28 + 12;

// Calls add() for every control in creation order, which is also the Tab order.
template <class Add>
constexpr void lay_out(Add&& add) {
    using K = SearchControlKind;
    using F = FilterField;
    const auto put = [&](K kind, int id, std::string_view text, int x, int y, int width, int height,
                         std::optional<F> field = std::nullopt) {
        add(SearchControl{kind, id, text, x, y, width, height, field});
    };
    put(K::label, 0, "リスト", 10, 12, 56, 20);
    put(K::choice, search_list_choice_id, "", indent, 8, 100, 24);
    put(K::label, 0, "消費数", 190, 12, 56, 20);
    put(K::edit, search_from_edit_id, "0", 246, 8, 100, 24);
    put(K::label, 0, "～", 348, 12, 20, 20);
    put(K::edit, search_to_edit_id, "10000000", 370, 8, 100, 24);
    put(K::label, 0, "上限", 486, 12, 40, 20);
    put(K::edit, search_limit_edit_id, "1000", 528, 8, 100, 24);

    put(K::check_box, search_star_box_id, "★ 色違い", 10, 44, 100, 24, F::star);
    put(K::check_box, search_sync_box_id, "シンクロ", 120, 44, 110, 24, F::sync);
    put(K::label, 0, "性別", 246, 48, 40, 20, F::gender);
    put(K::choice, search_gender_choice_id, "", 290, 44, 90, 24, F::gender);
    put(K::label, 0, "特性", 394, 48, 40, 20, F::ability);
    put(K::check_box, search_ability_box_first + 0, "特性1", 440, 44, 66, 24, F::ability);
    put(K::check_box, search_ability_box_first + 1, "特性2", 510, 44, 66, 24, F::ability);
    put(K::check_box, search_ability_box_first + 2, "夢特性", 580, 44, 76, 24, F::dream_ability);

    put(K::label, 0, "性格", 10, nature_top + 4, 56, 20, F::nature);
    for (int n = 0; n < 25; ++n)
        put(K::check_box, search_nature_box_first + n, without_filling(NatureTable[n]),
             indent + n % 5 * nature_column, nature_top + n / 5 * row, 106, 24, F::nature);
    put(K::check_box, search_nature_box_first + kawarazu_nature_bit, "変わらず", indent, nature_top + 5 * row, 106,
         24, F::kawarazu_nature);

    // The slots' texts come from yasei.txt when the window shows: see slot_label().
    put(K::label, 0, "出現", 10, slot_top + 4, 56, 20, F::slot);
    for (int s = 0; s < appearance_slot_count; ++s)
        put(K::check_box, search_slot_box_first + s, "", indent + s % 4 * slot_column, slot_top + s / 4 * row, 144, 24,
             F::slot);

    put(K::label, 0, "個体値", 10, stat_top + 30, 56, 20, F::stats);
    constexpr std::string_view letters[stat_count] = {"H", "A", "B", "C", "D", "S"};
    for (int s = 0; s < stat_count; ++s)
        put(K::label, 0, letters[s], stat_left + s * stat_column + 12, stat_top + 4, 20, 20, F::stats);
    put(K::label, 0, "以上", indent, stat_top + 30, 40, 20, F::stats);
    for (int s = 0; s < stat_count; ++s)
        put(K::edit, search_min_edit_first + s, "0", stat_left + s * stat_column, stat_top + 26, 40, 24, F::stats);
    put(K::label, 0, "以下", indent, stat_top + 58, 40, 20, F::stats);
    for (int s = 0; s < stat_count; ++s)
        put(K::edit, search_max_edit_first + s, "31", stat_left + s * stat_column, stat_top + 54, 40, 24, F::stats);

    put(K::label, 0, "遺伝", 10, inherit_top + 4, 56, 20, F::inherit);
    for (int i = 0; i < search_inherit_choices; ++i)
        put(K::choice, search_inherit_choice_first + i, "", indent + i * 100, inherit_top, 90, 24, F::inherit);

    put(K::label, 0, "ドーム", 10, lineup_top + 4, 56, 20, F::lineup);
    for (int t = 0; t < search_lineup_choices; ++t)
        put(K::choice, search_lineup_choice_first + t, "", indent + t % 2 * 295, lineup_top + t / 2 * 28, 285, 24,
             F::lineup);

    put(K::push_button, search_start_button_id, "検索", indent, button_top, 100, 30);
    put(K::push_button, search_stop_button_id, "中止", 180, button_top, 100, 30);
    put(K::progress, search_progress_id, "", 300, button_top + 3, 356, 24);
    put(K::label, search_status_id, "", 10, button_top + 40, 646, 20);
}

constexpr std::size_t count() {
    std::size_t n = 0;
    lay_out([&](const SearchControl&) { ++n; });
    return n;
}

}  // namespace search_layout

inline constexpr auto search_controls = [] {
    std::array<SearchControl, search_layout::count()> controls{};
    std::size_t n = 0;
    search_layout::lay_out([&](const SearchControl& control) { controls[n++] = control; });
    return controls;
}();

// A choice's items, in order; none for any other id.
constexpr std::span<const std::string_view> choice_items(int id) {
    if (id == search_list_choice_id) return list_items;
    if (id == search_gender_choice_id) return gender_items;
    if (id >= search_inherit_choice_first && id < search_inherit_choice_first + search_inherit_choices)
        return inherit_items;
    if (id >= search_lineup_choice_first && id < search_lineup_choice_first + search_lineup_choices)
        return lineup_items;
    return {};
}

// What an edit takes: a count of the int32 range with its sign, a limit of any size a
// player types, a stat of two digits.
constexpr int search_edit_limit(int id) {
    if (id == search_from_edit_id || id == search_to_edit_id) return 11;
    if (id == search_limit_edit_id) return 12;
    return 2;
}

// Whether the control is enabled while this list (and, for the egg list, this view) is chosen.
inline bool search_control_shown(const SearchControl& control, std::string_view list_name, bool final_only) {
    return !control.field || list_shows(list_name, final_only, *control.field);
}

}  // namespace quillmarsh

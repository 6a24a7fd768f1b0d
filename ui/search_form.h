// The search window: the one description of its controls that the Win32 and the FLTK
// builds both read. Like ui/form.h it knows no window; positions are in the client area.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/cp932_literal.h"
#include "core/natures.h"
#include "lists/dome_list.h"
#include "lists/list_kinds.h"
#include "lists/row_filter.h"
#include "lists/slot_names.h"

namespace quillmarsh {

inline constexpr const char* search_window_title = u8"quillmarsh 検索"_cp932;
inline constexpr const char* search_window_class_name = "quillmarsh_search";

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
    search_note_id = 411,           // under the status: why the list buttons are greyed; where the next rows are; a search's note
    search_kawarazu_note_id = 412,  // beside 変わらず: why it cannot be ticked
    search_continue_button_id = 413,  // 続きを検索: after a search that stopped at 最大件数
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

// The list choice offers every list of the table, in its order, by its short label.
inline constexpr auto list_items = [] {
    std::array<std::string_view, list_kind_count> items{};
    for (std::size_t i = 0; i < list_kind_count; ++i) items[i] = list_kinds[i].short_label;
    return items;
}();
// The list of an item of the list choice; none chosen (a toolkit may say -1) is the first.
constexpr const ListKind& chosen_list_kind(int item) {
    return list_kinds[std::clamp(item, 0, static_cast<int>(list_kind_count) - 1)];
}
inline constexpr std::string_view gender_items[3] = {u8"指定なし"_cp932, u8"♂"_cp932, u8"♀"_cp932};
// After 指定なし, each stat from either parent, then from 先 and from 後.
inline constexpr std::string_view inherit_items[1 + 3 * stat_count] = {
    u8"指定なし"_cp932, "H", u8"H-先"_cp932, u8"H-後"_cp932, "A", u8"A-先"_cp932, u8"A-後"_cp932, "B", u8"B-先"_cp932, u8"B-後"_cp932,
    "C",        u8"C-先"_cp932, u8"C-後"_cp932, "D", u8"D-先"_cp932, u8"D-後"_cp932, "S", u8"S-先"_cp932, u8"S-後"_cp932,
};
inline constexpr auto lineup_items = [] {
    std::array<std::string_view, 1 + trainer_count> items{u8"指定なし"_cp932};
    for (int t = 0; t < trainer_count; ++t) items[1 + t] = TrainerTable[t];
    return items;
}();

struct SearchControl {
    SearchControlKind kind = SearchControlKind::label;
    int id = 0;                 // 0: a label whose text never changes
    std::string_view text;      // CP932: a label's or button's text, an edit's first text
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<FilterField> field;  // enabled only for the lists that show it
    // The one list whose own filters it belongs to: shown only while that list is chosen.
    // The four lists' own filters share one place below the natures.
    std::string_view panel;
};

// Whether the control shows while `list` (a list name) is chosen.
constexpr bool search_control_shown(const SearchControl& control, std::string_view list) {
    return control.panel.empty() || control.panel == list;
}

namespace search_layout {

// Widths come from the texts at the windows' default font, 16 pixels high: a CP932 byte is
// half a full-width character, 8 pixels. Each kind of control adds its own room around
// its text: a label a little, a check box its box, a choice its arrow, a button its border.
constexpr int text_width(std::string_view cp932) { return static_cast<int>(cp932.size()) * 8; }
constexpr int label_width(std::string_view text) { return text_width(text) + 10; }
constexpr int box_width(std::string_view text) { return 24 + text_width(text) + 8; }
constexpr int button_width(std::string_view text) { return std::max(100, text_width(text) + 32); }
constexpr int gap = 8;  // between neighbours on a row

constexpr int widest(std::span<const std::string_view> texts) {
    int width = 0;
    for (std::string_view text : texts) width = std::max(width, text_width(text));
    return width;
}
constexpr int choice_width(std::span<const std::string_view> items) { return widest(items) + 36; }
constexpr std::string_view count_sample = "-2147483648";  // the widest count an edit takes

// One narrow column, so that on a screen 1024 pixels wide the window fits beside the main
// window's buttons, over the empty right of the main window at worst.
constexpr int row = 26;          // from one row of boxes to the next
constexpr int height = 24;       // of a box, an edit and a choice
constexpr int indent = 92;       // where the controls of a labelled group start
constexpr int nature_top = 168;  // the natures by number, three to a row
constexpr int nature_columns = 3;
constexpr int nature_column = 118;
constexpr int nature_rows = (25 + nature_columns - 1) / nature_columns;
constexpr int panel_top = nature_top + nature_rows * row + 6;
constexpr int panel_rows = 6;  // the most a list's own filters take: the slots, the line-up
constexpr int slot_columns = 2;
constexpr int slot_column = 148;
constexpr int stat_left = indent + 46;
constexpr int stat_column = 46;
constexpr int inherit_column = 108;
constexpr int lineup_number_width = label_width(u8"6番目"_cp932);
constexpr int button_top = panel_top + panel_rows * row + 10;
constexpr int status_top = button_top + 40;
constexpr int status_lines = 2;  // a status with a file name and a range wraps

// Calls add() for every control in creation order, which is also the Tab order.
template <class Add>
constexpr void lay_out(Add&& add) {
    using K = SearchControlKind;
    using F = FilterField;
    std::string_view panel;  // of the controls put from here on
    const auto put = [&](K kind, int id, std::string_view text, int x, int y, int width, int h,
                         std::optional<F> field = std::nullopt) {
        add(SearchControl{kind, id, text, x, y, width, h, field, panel});
    };
    // One row from the left, each control its text's width and a gap from the one before.
    int x = 10;
    const auto next = [&](K kind, int id, std::string_view text, int width, int y, std::optional<F> field = std::nullopt) {
        put(kind, id, text, x, kind == K::label ? y + 4 : y, width, kind == K::label ? 20 : height, field);
        x += width + gap;
    };
    const int count_edit = text_width(count_sample) + 12;
    next(K::label, 0, u8"リスト"_cp932, label_width(u8"リスト"_cp932), 8);
    x = indent;
    next(K::choice, search_list_choice_id, "", choice_width(list_items) + 12, 8);
    x = 10;
    next(K::label, 0, u8"消費数"_cp932, label_width(u8"消費数"_cp932), 40);
    x = indent;
    next(K::edit, search_from_edit_id, "0", count_edit, 40);
    x -= gap - 2;
    next(K::label, 0, u8"～"_cp932, label_width(u8"～"_cp932), 40);
    x -= gap - 2;
    next(K::edit, search_to_edit_id, "10000000", count_edit, 40);
    x = 10;
    next(K::label, 0, u8"最大件数"_cp932, label_width(u8"最大件数"_cp932), 72);
    x = indent;
    next(K::edit, search_limit_edit_id, "1000", text_width("1000000") + 12, 72);

    x = 10;
    next(K::check_box, search_star_box_id, u8"★ 色違い"_cp932, box_width(u8"★ 色違い"_cp932), 104, F::star);
    next(K::check_box, search_sync_box_id, u8"シンクロ"_cp932, box_width(u8"シンクロ"_cp932), 104, F::sync);
    next(K::label, 0, u8"性別"_cp932, label_width(u8"性別"_cp932), 104, F::gender);
    next(K::choice, search_gender_choice_id, "", choice_width(gender_items), 104, F::gender);
    x = 10;
    next(K::label, 0, u8"特性"_cp932, label_width(u8"特性"_cp932), 136, F::ability);
    x = indent;
    next(K::check_box, search_ability_box_first + 0, u8"特性1"_cp932, box_width(u8"特性1"_cp932), 136, F::ability);
    next(K::check_box, search_ability_box_first + 1, u8"特性2"_cp932, box_width(u8"特性2"_cp932), 136, F::ability);
    next(K::check_box, search_ability_box_first + 2, u8"夢特性"_cp932, box_width(u8"夢特性"_cp932), 136, F::dream_ability);

    put(K::label, 0, u8"性格"_cp932, 10, nature_top + 4, label_width(u8"性格"_cp932), 20, F::nature);
    for (int n = 0; n < 25; ++n)
        put(K::check_box, search_nature_box_first + n, without_filling(NatureTable[n]),
            indent + n % nature_columns * nature_column, nature_top + n / nature_columns * row, nature_column - gap,
            height, F::nature);
    // In the last row, after the last nature.
    put(K::check_box, search_nature_box_first + kawarazu_nature_bit, u8"変わらず"_cp932,
        indent + 25 % nature_columns * nature_column, nature_top + 25 / nature_columns * row, box_width(u8"変わらず"_cp932),
        height, F::kawarazu_nature);

    panel = "egg";
    // Its text is kawarazu_note()'s, set as the main window's boxes change; its width is set below.
    put(K::label, search_kawarazu_note_id, "", 10, panel_top + 4, 0, 20);
    put(K::label, 0, u8"遺伝"_cp932, 10, panel_top + row + 4, label_width(u8"遺伝"_cp932), 20, F::inherit);
    for (int i = 0; i < search_inherit_choices; ++i)
        put(K::choice, search_inherit_choice_first + i, "", indent + i * inherit_column, panel_top + row,
            inherit_column - gap, height, F::inherit);

    panel = "wild";
    // The slots' texts come from yasei.txt when the window shows: see slot_label().
    put(K::label, 0, u8"出現"_cp932, 10, panel_top + 4, label_width(u8"出現"_cp932), 20, F::slot);
    for (int s = 0; s < appearance_slot_count; ++s)
        put(K::check_box, search_slot_box_first + s, "", indent + s % slot_columns * slot_column,
            panel_top + s / slot_columns * row, slot_column - 4, height, F::slot);

    panel = "delivery";
    put(K::label, 0, u8"個体値"_cp932, 10, panel_top + 28, label_width(u8"個体値"_cp932), 20, F::stats);
    for (int s = 0; s < stat_count; ++s)
        put(K::label, 0, stat_letters.substr(s, 1), stat_left + s * stat_column + 14, panel_top + 4, label_width("H"), 20, F::stats);
    put(K::label, 0, u8"以上"_cp932, indent, panel_top + 28, label_width(u8"以上"_cp932), 20, F::stats);
    for (int s = 0; s < stat_count; ++s)
        put(K::edit, search_min_edit_first + s, "0", stat_left + s * stat_column, panel_top + 24, 40, height, F::stats);
    put(K::label, 0, u8"以下"_cp932, indent, panel_top + 54, label_width(u8"以下"_cp932), 20, F::stats);
    for (int s = 0; s < stat_count; ++s)
        put(K::edit, search_max_edit_first + s, "31", stat_left + s * stat_column, panel_top + 50, 40, height, F::stats);

    panel = "dome";
    // Each trainer choice is numbered by its place in the line-up.
    constexpr std::string_view places[search_lineup_choices] = {u8"1番目"_cp932, u8"2番目"_cp932, u8"3番目"_cp932, u8"4番目"_cp932, u8"5番目"_cp932, u8"6番目"_cp932};
    put(K::label, 0, u8"ドーム"_cp932, 10, panel_top + 4, label_width(u8"ドーム"_cp932), 20, F::lineup);
    for (int t = 0; t < search_lineup_choices; ++t) {
        put(K::label, 0, places[t], indent, panel_top + t * row + 4, lineup_number_width, 20, F::lineup);
        put(K::choice, search_lineup_choice_first + t, "", indent + lineup_number_width + 2, panel_top + t * row,
            choice_width(lineup_items), height, F::lineup);
    }

    panel = {};
    x = 10;
    const auto button = [&](int id, std::string_view text) {
        put(K::push_button, id, text, x, button_top, button_width(text), 30);
        x += button_width(text) + gap;
    };
    button(search_start_button_id, u8"検索"_cp932);
    button(search_continue_button_id, u8"続きを検索"_cp932);
    button(search_stop_button_id, u8"中止"_cp932);
    // The bar and the status lines reach as far right as the widest control: set below.
    put(K::progress, search_progress_id, "", x + 2, button_top + 3, 0, 24);
    put(K::label, search_status_id, "", 10, status_top, 0, 20 * status_lines);
    put(K::label, search_note_id, "", 10, status_top + 20 * status_lines + 2, 0, 20);
}

constexpr std::size_t count() {
    std::size_t n = 0;
    lay_out([&](const SearchControl&) { ++n; });
    return n;
}

}  // namespace search_layout

// The bar and the lines of sentences take the whole width the other controls need.
inline constexpr auto search_controls = [] {
    std::array<SearchControl, search_layout::count()> controls{};
    std::size_t n = 0;
    search_layout::lay_out([&](const SearchControl& control) { controls[n++] = control; });
    int right = 0;
    for (const SearchControl& c : controls) right = std::max(right, c.x + c.width);
    for (SearchControl& c : controls)
        if (c.id == search_status_id || c.id == search_note_id || c.id == search_kawarazu_note_id ||
            c.id == search_progress_id)
            c.width = right - c.x;
    return controls;
}();

static_assert([] {
    for (const SearchControl& c : search_controls) {
        bool named = c.panel.empty();
        for (const ListKind& kind : list_kinds) named = named || c.panel == kind.name;
        if (!named) return false;
    }
    return true;
}(), "each panel of a list's own filters is named as the table of lists names the list");

inline constexpr int search_client_width = [] {
    int right = 0;
    for (const SearchControl& c : search_controls) right = std::max(right, c.x + c.width);
    return right + 10;
}();
inline constexpr int search_client_height = [] {
    int bottom = 0;
    for (const SearchControl& c : search_controls) bottom = std::max(bottom, c.y + c.height);
    return bottom + 10;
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

// What an edit takes: a count of the int32 range with its sign, a limit of up to seven
// digits (a larger one is refused with its range), a stat of two digits.
constexpr int search_edit_limit(int id) {
    if (id == search_from_edit_id || id == search_to_edit_id) return 11;
    if (id == search_limit_edit_id) return 7;
    return 2;
}

}  // namespace quillmarsh

// The window front end. This header is the platform-neutral description of the form
// that the Win32 and the FLTK builds both read; the logic beside it touches a window only
// through MainWindow's five operations and the SessionView of ui/session.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/cp932_literal.h"
#include "lists/list_kinds.h"
#include "lists/list_request.h"

#ifndef QUILLMARSH_VERSION
#error "the build defines QUILLMARSH_VERSION, the one version of the project"
#endif

namespace quillmarsh {

inline constexpr const char* window_class_name = "quillmarsh";
inline constexpr const char* version = QUILLMARSH_VERSION;
inline constexpr const char* window_title = "quillmarsh ver" QUILLMARSH_VERSION;
inline constexpr int window_outer_width = 640;
inline constexpr int window_outer_height = 480;
// The client area of that outer window with a caption and a fixed frame, which the
// controls are laid out in: 634 x 455, as the Win32 build measures it under Wine.
inline constexpr int form_client_width = 634;
inline constexpr int form_client_height = 455;

enum ControlId : int {
    seed_edit_id = 100,
    offset_edit_id = 102,
    first_edit_id = 103,
    last_edit_id = 104,
    omote_id_edit_id = 105,
    ura_id_edit_id = 106,
    // 200 and on: the list buttons, each with the id its row of the table of lists gives.
    metamon_box_id = 300,
    kawarazu_box_id = 301,
    id_correction_box_id = 302,
    final_only_box_id = 303,
    open_search_button_id = 205,
    form_note_id = 206,
};

enum class ControlKind { edit, push_button, check_box };

// Win32 style bits of each kind (the numbers are the system's, kept here so that every
// build reads the same description).
constexpr std::uint32_t control_style(ControlKind kind) {
    switch (kind) {
        case ControlKind::edit: return 0x50810080;        // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
        case ControlKind::push_button: return 0x50000000; // WS_CHILD | WS_VISIBLE
        case ControlKind::check_box: return 0x50010003;   // ... | WS_TABSTOP | BS_AUTOCHECKBOX
    }
    return 0;
}
inline constexpr std::uint32_t main_window_style = 0x00CA0000;  // caption, system menu, minimise box
inline constexpr std::uint32_t tab_stop_style = 0x00010000;

constexpr const char* control_class(ControlKind kind) {
    return kind == ControlKind::edit ? "Edit" : "Button";
}

constexpr bool is_tab_stop(ControlKind kind) {
    return (control_style(kind) & tab_stop_style) != 0;
}

struct ControlDescription {
    ControlKind kind;
    const char* initial_text;
    int x, y, width, height;
    int id;
};

// The list buttons are as wide as their widest text, 「タマゴリスト」 and 「配達員リスト」 (a
// CP932 byte is 8 pixels at the form's 16-pixel font), with room on either side; the
// rest of the form keeps the places it has always had.
inline constexpr int list_button_width = [] {
    std::size_t widest = 0;
    for (const ListKind& kind : list_kinds) widest = std::max(widest, std::string_view(kind.button_label).size());
    return static_cast<int>(widest) * 8 + 24;
}();

// A list's button: its row gives the text and the id, the form the place.
constexpr ControlDescription list_button(std::string_view list, int x, int y) {
    const ListKind& kind = *find_list_kind(list);
    return {ControlKind::push_button, kind.button_label, x, y, list_button_width, 30, kind.button_id};
}

// In creation order, which is also the Tab order.
inline constexpr ControlDescription form_controls[15] = {
    {ControlKind::edit, "", 100, 8, 200, 25, seed_edit_id},
    {ControlKind::edit, "", 98, 48, 50, 25, offset_edit_id},
    {ControlKind::edit, "0", 236, 48, 50, 25, first_edit_id},
    {ControlKind::edit, "1000", 302, 48, 50, 25, last_edit_id},
    list_button("fixed", 400, 310),
    list_button("egg", 200, 310),
    list_button("wild", 200, 350),
    list_button("delivery", 400, 350),
    list_button("dome", 200, 390),
    {ControlKind::check_box, u8"メタモン"_cp932, 40, 115, 100, 30, metamon_box_id},
    {ControlKind::check_box, u8"変わらず"_cp932, 180, 115, 100, 30, kawarazu_box_id},
    {ControlKind::check_box, u8"最終結果のみを出力"_cp932, 320, 115, 200, 30, final_only_box_id},
    {ControlKind::check_box, u8"ID補正"_cp932, 40, 235, 90, 30, id_correction_box_id},
    {ControlKind::edit, "", 80, 203, 80, 22, omote_id_edit_id},
    {ControlKind::edit, "", 230, 203, 80, 22, ura_id_edit_id},
};

// Created after the form's fifteen, in the free place of the button grid: it opens the
// search window (ui/search_form.h).
inline constexpr ControlDescription open_search_button = {ControlKind::push_button, u8"検索…"_cp932, 400, 390, list_button_width, 30,
                                                           open_search_button_id};

// Under the list buttons, across the form: what the last press of a list button could not
// take as typed (ui/form_notes.h), one line at the form's font; empty after a press that
// went as typed. Created after 検索….
struct NoteLine {
    int x, y, width, height;
    int id;
};
inline constexpr NoteLine form_note_line = {10, 426, 614, 22, form_note_id};

// The one button of a message box, where the toolkit lets the program name it, and the
// class of a box the program draws itself.
inline constexpr const char* message_close_label = u8"閉じる"_cp932;
inline constexpr const char* message_box_class_name = "quillmarsh_message";

// An edit takes no more characters than a list reads of it, so what shows is what counts.
constexpr std::size_t edit_limit(int id) {
    return id == seed_edit_id ? seed_edit_chars : count_edit_chars;
}

static_assert([] {
    std::size_t buttons = 0;
    for (const ControlDescription& control : form_controls) {
        if (control.kind != ControlKind::push_button) continue;
        if (buttons == list_kind_count || list_kind_of_button(control.id) != list_kinds_by_button[buttons]) return false;
        ++buttons;
    }
    return buttons == list_kind_count;
}(), "the form has a button for every list, created in the order of their ids");

// Painted in this order; a frame comes before the caption drawn across its top edge.
struct PaintedItem {
    const char* text;  // nullptr for a rectangle
    int x, y;          // a text's top-left corner, or a rectangle's left and top
    int right, bottom; // rectangles only
};

inline constexpr PaintedItem painted_items[10] = {
    {u8"初期seed:0x"_cp932, 10, 10, 0, 0},
    {u8"オフセット:"_cp932, 10, 50, 0, 0},
    {u8"消費数:"_cp932, 180, 50, 0, 0},
    {u8"～"_cp932, 286, 50, 0, 0},
    {nullptr, 25, 98, 540, 160},
    {u8"タマゴ用"_cp932, 10, 90, 0, 0},
    {nullptr, 25, 188, 320, 275},
    {u8"色違い判定用"_cp932, 10, 180, 0, 0},
    {u8"表ID:"_cp932, 40, 205, 0, 0},
    {u8"裏ID:"_cp932, 190, 205, 0, 0},
};

}  // namespace quillmarsh

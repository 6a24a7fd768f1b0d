// The search window's logic without any window: the settings its controls hold, the
// search they ask for, and what the window says about it. ui/session.h runs the search.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "lists/list_kinds.h"
#include "lists/row_filter.h"
#include "lists/slot_names.h"
#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/search_form.h"

namespace quillmarsh {

// What the search window's controls hold. Texts are CP932, as typed.
struct SearchSettings {
    int list = 0;  // an item of the list choice: an index into list_kinds
    std::string from, to, limit;
    bool star = false;
    bool sync = false;
    std::uint32_t natures = 0;  // RowFilter's bits: the 25 natures, then 変わらず
    std::uint32_t slots = 0;    // bit i: slot i + 1
    std::array<std::string, stat_count> min_stats, max_stats;
    int gender = 0;                                 // an item of gender_items
    unsigned abilities = 0;                         // RowFilter's ability bits
    std::array<int, search_inherit_choices> inherit{};  // items of inherit_items
    std::array<int, search_lineup_choices> lineup{};    // items of lineup_items
};

// A window hands each control's value over by the control's id.
void take_search_text(SearchSettings& settings, int id, std::string text);
void take_search_tick(SearchSettings& settings, int id, bool ticked);
void take_search_choice(SearchSettings& settings, int id, int item);
// The settings of the window as it is created.
SearchSettings initial_search_settings();

// The settings a window's controls hold, each read by the window: `widgets` gives, by the
// control's place in search_controls, an edit's text (CP932), a box's tick, a choice's item.
template <class Widgets>
SearchSettings read_search_settings(const Widgets& widgets) {
    SearchSettings settings;
    for (std::size_t i = 0; i < search_controls.size(); ++i) {
        const int id = search_controls[i].id;
        switch (search_controls[i].kind) {
            case SearchControlKind::edit: take_search_text(settings, id, widgets.text(i)); break;
            case SearchControlKind::check_box: take_search_tick(settings, id, widgets.ticked(i)); break;
            case SearchControlKind::choice: take_search_choice(settings, id, widgets.item(i)); break;
            default: break;
        }
    }
    return settings;
}

// A search as the job runs it: the list, the main window's request over the search's
// range, and a filter of only what the chosen list shows and the form allows.
struct SearchPlan {
    const ListKind* kind = nullptr;
    ListRequest request;
    RowFilter filter;
    std::string problem;  // CP932: why the settings cannot be searched; empty when they can
};

// `form` is read from the main window as a list button reads it; a text of it that cannot
// be read is the plan's problem, except the range, which the search takes from its own edits.
// 最大件数 keeps a search's file to a size a viewer opens: at most search_limit_most rows.
inline constexpr std::int64_t search_limit_most = 1000000;
SearchPlan plan_search(const SearchSettings& settings, const FormReading& form);

// What decides which controls of the search window take input.
struct SearchWindowState {
    std::string_view list;  // the list choice's, by its name in the table of lists
    bool final_only = false;  // the main window's boxes
    bool kawarazu = false;
    bool running = false;  // a list or a search is being written: the form shows what it searches
    bool can_continue = false;  // the last search stopped at 最大件数: 続きを検索 goes on from there
};

// A filter the chosen list shows and the main window's boxes can make true: the egg list
// writes 変わらず only while 変わらず is ticked there.
bool search_field_usable(FilterField field, const SearchWindowState& state);
bool search_control_enabled(const SearchControl& control, const SearchWindowState& state);
// Beside the 変わらず box while the main window makes it unusable: how to use it. Empty otherwise.
std::string_view kawarazu_note(const SearchWindowState& state);

// A slot box's text: its number and the name yasei.txt gives it, or its share of encounters.
std::string slot_label(const SlotNameTable& names, int slot);

// Type-ahead in a choice: the item that the characters typed so far (CP932) begin,
// hiragana and katakana alike, letters in either case; searched from the one after
// `current`, or from `current` itself once more than one character is typed, round to
// the start. -1 when none begins so.
int typed_item(std::span<const std::string_view> items, std::string_view typed, int current);

// A rectangle on the screen; right and bottom are outside it.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Where the search window opens, given the main window's frame on the screen, the areas
// of the main window it should leave in sight (form_control_areas(), on the screen), its
// outer size and the desktop's work area: beside the main window where the screen has
// room (right, else left, else below); else where it covers none of those areas, as
// little of the main window as it can; else where it covers the least of them. Always
// inside the work area as far as it fits.
ScreenRect place_search_window(ScreenRect main, std::span<const ScreenRect> kept_in_sight, int width, int height,
                               ScreenRect work);

// What a search window should not hide of the main window, in its client area: every
// field a search reads (the edits and the boxes), the list buttons and 検索….
std::array<ScreenRect, std::size(form_controls) + 1> form_control_areas();

// The text of a button of the search window, as a sentence names it; empty for any other id.
std::string_view search_button_label(int id);

// What the status line says while a search runs, and once it ended: finished with its
// rows, stopped at 最大件数 (where, and from where), stopped by 中止, or failed, and then
// what became of the search's file.
// A failure's reason is its message box's: the line has no room for the system's words.
std::string running_status(double fraction, std::int64_t rows);
std::string ended_status(const SearchPlan& plan, const ListResult& result);
// A text in lines of at most `line_bytes` CP932 bytes (a Japanese character is two), broken
// between two characters, never inside a number or a name, nor before 。、）」 or after 「（;
// after a mark where that leaves a line well filled, else between two words (where kana end
// a word and another begins; English after a space). The status and the message boxes come
// so to both windows, whatever their toolkit would break.
std::string wrapped_text(std::string_view cp932, std::size_t line_bytes);
std::string wrapped_status(std::string_view cp932);
// Under the status once a search ended with its list: a ★ search with both IDs 0 says
// that the marks are ID 0's. Empty otherwise.
std::string ended_note(const SearchPlan& plan, const ListResult& result);
// The line under the status once a search has ended: its ended note, which says the marks
// may not be the player's and so comes first, else where the next rows are when there are.
std::string_view note_after_search(std::string_view ended_note, bool can_continue);
// Where the bar stands at the end: full for a search that ended with its list, empty
// for one that was stopped or failed.
double ended_fraction(const ListResult& result);

// Under the status line while a search runs: why the list buttons are greyed.
inline constexpr std::string_view search_busy_note = words_of(Words::busy_while_searching);

// An ended search: a list that kept rows goes to the desktop, as a list button's does; one
// that could not be written is said in a message box; a stopped or empty one only in the
// status line.
enum class SearchEnding { open, status_only, failure_message };
SearchEnding search_ending(const ListResult& result);

}  // namespace quillmarsh

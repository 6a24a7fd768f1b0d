// Prints what the end-to-end scripts need to know of the form, from ui/form.h itself:
//   title TEXT            the main window's title
//   message_title TEXT    the message boxes' title
//   control NAME X Y      the centre of each control, in client coordinates
//   class TEXT            the main window's class
//   text ID TEXT          each control's initial text (CP932 bytes), by its id
//   added_control NAME X Y, added_text ID TEXT   the same of the button added after them
//   note_line ID X Y      the line under the buttons that says what a press could not take
//   buttons LEFT TOP RIGHT BOTTOM                the list buttons and 検索… together, in
//                                                the client area: what the search window keeps clear of
//   search_title TEXT, search_class TEXT         the search window's
//   search_control NAME X Y, search_text ID TEXT the same of each search window control
//                                                that has an id, in creation order
//   limit_most N                                 the most 最大件数 takes
//   list NAME FILE BUTTON NEW SEARCH SEARCH_NEW [final]
//                                                each list of the table of lists, in its
//                                                order: its command line name, its file,
//                                                its button's name, the new file it is first
//                                                written into, its search file and that one's
//                                                new file, and whether it has a final view
//                                                (--final-only)
#include <cstdio>
#include <string>
#include <string_view>

#include "lists/file_sink.h"
#include "lists/list_kinds.h"
#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/search.h"
#include "ui/search_form.h"

namespace {

using namespace quillmarsh;

struct NamedId {
    int id;
    const char* name;
};

#define NAMED(id) {id, #id}
constexpr NamedId control_names[] = {
    NAMED(seed_edit_id),       NAMED(offset_edit_id),     NAMED(first_edit_id),        NAMED(last_edit_id),
    NAMED(omote_id_edit_id),   NAMED(ura_id_edit_id),     NAMED(metamon_box_id),       NAMED(kawarazu_box_id),
    NAMED(id_correction_box_id), NAMED(final_only_box_id),
};

constexpr NamedId search_names[] = {
    NAMED(search_list_choice_id), NAMED(search_from_edit_id),    NAMED(search_to_edit_id),
    NAMED(search_limit_edit_id),  NAMED(search_star_box_id),     NAMED(search_sync_box_id),
    NAMED(search_gender_choice_id), NAMED(search_start_button_id), NAMED(search_stop_button_id),
    NAMED(search_progress_id),    NAMED(search_status_id),       NAMED(search_note_id),
    NAMED(search_kawarazu_note_id), NAMED(search_continue_button_id),
};
#undef NAMED

// A run of ids is named by its first and the place in the run: search_nature_box_first
// + 3 is search_nature_box_3.
struct NamedRun {
    int first, count;
    const char* name;
};
constexpr NamedRun search_runs[] = {
    {search_ability_box_first, search_ability_boxes, "search_ability_box"},
    {search_nature_box_first, search_nature_boxes, "search_nature_box"},
    {search_slot_box_first, appearance_slot_count, "search_slot_box"},
    {search_min_edit_first, stat_count, "search_min_edit"},
    {search_max_edit_first, stat_count, "search_max_edit"},
    {search_inherit_choice_first, search_inherit_choices, "search_inherit_choice"},
    {search_lineup_choice_first, search_lineup_choices, "search_lineup_choice"},
};

// A list's button is named by its list: fixed_button_id.
std::string name_of(int id) {
    for (const NamedId& named : control_names)
        if (named.id == id) return named.name;
    if (const ListKind* kind = list_kind_of_button(id)) return std::string(kind->name) + "_button_id";
    return {};
}

std::string search_name_of(int id) {
    for (const NamedId& named : search_names)
        if (named.id == id) return named.name;
    for (const NamedRun& run : search_runs)
        if (id >= run.first && id < run.first + run.count) {
            std::string name = run.name;
            name += '_';
            return name += std::to_string(id - run.first);
        }
    return {};
}

}  // namespace

int main() {
    std::printf("title %s\n", window_title);
    std::printf("message_title %s\n", failure_title);
    std::printf("class %s\n", window_class_name);
    for (const ControlDescription& c : form_controls) {
        const std::string name = name_of(c.id);
        if (name.empty()) return 1;
        std::printf("control %s %d %d\n", name.c_str(), c.x + c.width / 2, c.y + c.height / 2);
        std::printf("text %d %s\n", c.id, c.initial_text);
    }
    const ControlDescription& added = open_search_button;
    std::printf("added_control open_search_button_id %d %d\n", added.x + added.width / 2, added.y + added.height / 2);
    std::printf("added_text %d %s\n", added.id, added.initial_text);
    const NoteLine& note = form_note_line;
    std::printf("note_line %d %d %d\n", note.id, note.x + note.width / 2, note.y + note.height / 2);

    const ScreenRect buttons = form_buttons_area();
    std::printf("buttons %d %d %d %d\n", buttons.left, buttons.top, buttons.right, buttons.bottom);
    std::printf("search_title %s\n", search_window_title);
    std::printf("search_class %s\n", search_window_class_name);
    for (const SearchControl& c : search_controls) {
        if (c.id == 0) continue;
        const std::string name = search_name_of(c.id);
        if (name.empty()) return 1;
        std::printf("search_control %s %d %d\n", name.c_str(), c.x + c.width / 2, c.y + c.height / 2);
        std::printf("search_text %d %.*s\n", c.id, static_cast<int>(c.text.size()), c.text.data());
    }
    std::printf("limit_most %lld\n", static_cast<long long>(search_limit_most));
    for (const ListKind& kind : list_kinds) {
        const std::string search = search_file_name(kind.file_name);
        std::printf("list %s %s %s %s %s %s%s\n", kind.name, kind.file_name, name_of(kind.button_id).c_str(),
                    new_file_name(kind.file_name).c_str(), search.c_str(), new_file_name(search).c_str(),
                    has_final_view(kind) ? " final" : "");
    }
    return 0;
}

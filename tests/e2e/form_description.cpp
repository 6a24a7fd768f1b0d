// Prints what the end-to-end scripts need to know of the form, from ui/form.h itself:
//   title TEXT            the main window's title
//   message_title TEXT    the message boxes' title
//   control NAME X Y      the centre of each control, in client coordinates
//   class TEXT            the main window's class
//   text ID TEXT          each control's initial text (CP932 bytes), by its id
#include <cstdio>
#include <string_view>

#include "ui/form.h"
#include "ui/main_window.h"

namespace {

using namespace quillmarsh;

struct NamedId {
    int id;
    const char* name;
};

#define NAMED(id) {id, #id}
constexpr NamedId control_names[] = {
    NAMED(seed_edit_id),       NAMED(offset_edit_id),     NAMED(first_edit_id),        NAMED(last_edit_id),
    NAMED(omote_id_edit_id),   NAMED(ura_id_edit_id),     NAMED(fixed_button_id),      NAMED(egg_button_id),
    NAMED(wild_button_id),     NAMED(delivery_button_id), NAMED(dome_button_id),       NAMED(metamon_box_id),
    NAMED(kawarazu_box_id),    NAMED(id_correction_box_id), NAMED(final_only_box_id),
};
#undef NAMED

const char* name_of(int id) {
    for (const NamedId& named : control_names)
        if (named.id == id) return named.name;
    return nullptr;
}

}  // namespace

int main() {
    std::printf("title %s\n", window_title);
    std::printf("message_title %s\n", failure_title);
    std::printf("class %s\n", window_class_name);
    for (const ControlDescription& c : form_controls) {
        const char* name = name_of(c.id);
        if (name == nullptr) return 1;
        std::printf("control %s %d %d\n", name, c.x + c.width / 2, c.y + c.height / 2);
        std::printf("text %d %s\n", c.id, c.initial_text);
    }
    return 0;
}

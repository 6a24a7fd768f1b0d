#include "ui/main_window.h"

#include "ui/form.h"
#include "ui/messages.h"

namespace quillmarsh {

ListRequest read_list_request(const MainWindow& window) {
    FormTexts texts;
    texts.seed = window.control_text(seed_edit_id);
    texts.offset = window.control_text(offset_edit_id);
    texts.first = window.control_text(first_edit_id);
    texts.last = window.control_text(last_edit_id);
    texts.omote_id = window.control_text(omote_id_edit_id);
    texts.ura_id = window.control_text(ura_id_edit_id);
    FormTicks ticks;
    ticks.metamon = window.is_ticked(metamon_box_id);
    ticks.kawarazu = window.is_ticked(kawarazu_box_id);
    ticks.id_correction = window.is_ticked(id_correction_box_id);
    ticks.final_only = window.is_ticked(final_only_box_id);
    return make_list_request(texts, ticks);
}

const char* list_of_button(int id) {
    for (const ListButton& button : list_buttons)
        if (button.id == id) return button.list_name;
    return nullptr;
}

std::string_view button_label(int id) {
    for (const ControlDescription& control : form_controls)
        if (control.id == id && control.kind == ControlKind::push_button) return control.initial_text;
    return id == open_search_button.id ? open_search_button.initial_text : std::string_view{};
}

std::string what_became_of(const ListResult& result) {
    const Words words = result.previous_kept    ? Words::list_unchanged
                        : result.written_through ? Words::list_partly_written
                                                 : Words::list_not_made;
    return say(words, {{"file", result.file_name}});
}

std::string failure_message(const ListResult& result, SystemReason reason, std::string_view button) {
    const SystemWords why = reason(result.error, result.windows_error);
    std::string message = say(Words::list_not_written, {{"file", result.file_name}});
    message.append("\n").append(reason_lines(why.number, why.words));
    message.append("\n").append(what_became_of(result));
    if (result.leftover_error != 0) {
        const SystemWords leftover_why = reason(result.leftover_error, 0);
        message.append("\n").append(say(Words::leftover_not_removed, {{"leftover", result.leftover}}));
        message.append("\n").append(reason_lines(leftover_why.number, leftover_why.words));
    }
    return message.append("\n").append(say(Words::try_again, {{"button", button}}));
}

std::string open_failure_message(const char* file_name, std::string_view reason_lines) {
    return say(Words::written_not_opened, {{"file", file_name}}) + "\n" + std::string(reason_lines) + "\n" +
           say(Words::open_it_yourself);
}

}  // namespace quillmarsh

/*
 * Gathers the main window's controls into a list request and words its message boxes.
 * read_list_request() copies texts and ticks by control id and leaves the parsing to
 * make_list_request(). failure_message() builds its text line by line: the file, the reason, what
 * became of the file, a leftover that stayed, and the button to press again.
 */
#include "ui/main_window.h"

#include <optional>
#include <utility>

#include "ui/form.h"
#include "ui/messages.h"

namespace quillmarsh {

FormReading read_list_request(const MainWindow& window) {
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

std::string_view button_label(int id) {
    for (const ControlDescription& control : form_controls)
        if (control.id == id && control.kind == ControlKind::push_button) return control.initial_text;
    // This button is compared apart from the form_controls table.
    return id == open_search_button.id ? open_search_button.initial_text : std::string_view{};
}

std::string what_became_of(const ListResult& result) {
    const FileOutcome& file = result.file;
    // Tested first, because the previous content now sits under the leftover's name and the player
    // has to be told where.
    if (file.leftover_holds_previous)
        return say(Words::list_partly_written, {{"file", result.file_name}}) +
               say(Words::previous_in_leftover, {{"leftover", file.leftover}});
    // previous_kept wins over written_through; with neither set, no list exists.
    const Words words = file.previous_kept    ? Words::list_unchanged
                        : file.written_through ? Words::list_partly_written
                                               : Words::list_not_made;
    return say(words, {{"file", result.file_name}});
}

namespace {

// What stands in the way of the list's file, when the system's reason would not say it.
std::optional<std::string> in_the_way(const FileOutcome& file) {
    const std::pair<InTheWay, Words> words[] = {
        {InTheWay::new_file_in_use, Words::new_file_in_use},
        {InTheWay::new_file_not_ours, Words::new_file_not_ours},
        {InTheWay::folder, Words::folder_refuses_files},
        {InTheWay::foreign_link, Words::foreign_link},
    };
    // A value without a row gives nullopt, and failure_message() then asks for the system's
    // reason.
    for (const auto& [what, sentence] : words)
        if (file.in_the_way == what) return say(sentence, {{"name", file.in_the_way_name}});
    return std::nullopt;
}

}  // namespace

std::string failure_message(const ListResult& result, SystemReason reason, std::string_view button) {
    const FileOutcome& file = result.file;
    std::string message = say(Words::list_not_written, {{"file", result.file_name}});
    if (const auto what = in_the_way(file)) {
        message.append("\n").append(say(Words::reason, {{"reason", *what}}));
    } else {
        const SystemWords why = reason(result.error, file.windows_error);
        // Without a third argument reason_lines() skips own_reasons, so foreign words come out
        // below an error number.
        message.append("\n").append(reason_lines(why.number, why.words));
    }
    message.append("\n").append(what_became_of(result));
    // leftover_not_removed says the leftover will be overwritten, which must not be said of one
    // holding the previous list.
    if (file.leftover_error != 0 && !file.leftover_holds_previous) {
        const SystemWords leftover_why = reason(file.leftover_error, 0);
        message.append("\n").append(say(Words::leftover_not_removed, {{"leftover", file.leftover}}));
        message.append("\n").append(reason_lines(leftover_why.number, leftover_why.words));
    }
    return message.append("\n").append(say(Words::try_again, {{"button", button}}));
}

std::string open_failure_message(const char* file_name, std::string_view reason_lines) {
    // reason_lines is the parameter here and hides the function of that name.
    return say(Words::written_not_opened, {{"file", file_name}}) + "\n" + std::string(reason_lines) + "\n" +
           say(Words::open_it_yourself);
}

}  // namespace quillmarsh

#include "ui/main_window.h"

#include <cstring>

#include "lists/list_commands.h"
#include "ui/form.h"

namespace quillmarsh {

ListRequest read_list_request(const MainWindow& window) {
    FormTexts texts;
    texts.seed = window.control_text(seed_edit_id, seed_text_chars);
    texts.offset = window.control_text(offset_edit_id, count_text_chars);
    texts.first = window.control_text(first_edit_id, count_text_chars);
    texts.last = window.control_text(last_edit_id, count_text_chars);
    texts.omote_id = window.control_text(omote_id_edit_id, count_text_chars);
    texts.ura_id = window.control_text(ura_id_edit_id, count_text_chars);
    FormTicks ticks;
    ticks.metamon = window.is_ticked(metamon_box_id);
    ticks.kawarazu = window.is_ticked(kawarazu_box_id);
    ticks.id_correction = window.is_ticked(id_correction_box_id);
    ticks.final_only = window.is_ticked(final_only_box_id);
    return make_list_request(texts, ticks);
}

std::optional<ListResult> run_list_command(MainWindow& window, int id) {
    const ListCommand* command = find_list_command(id);
    if (command == nullptr) return std::nullopt;
    const ListResult result = command->writer(read_list_request(window), command->file_name);
    if (result.ok()) window.open_in_shell(result.file_name);
    return result;
}

std::string failure_message(const ListResult& result) {
    return std::string("リストファイルを書き込めませんでした。\n") + result.file_name + ": " +
           std::strerror(result.error);
}

}  // namespace quillmarsh

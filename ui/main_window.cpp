#include "ui/main_window.h"

#include "lists/list_kinds.h"
#include "ui/form.h"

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

std::optional<ListResult> run_list_command(MainWindow& window, int id, SlotNameTable& slot_names,
                                           SearchProgress* progress, ListEncoding encoding) {
    const char* list_name = list_of_button(id);
    const ListKind* kind = list_name != nullptr ? find_list_kind(list_name) : nullptr;
    if (kind == nullptr) return std::nullopt;
    const ListResult result = write_list_command(*kind, read_list_request(window), slot_names, kind->file_name,
                                                 nullptr, encoding, progress);
    if (result.ok()) window.open_in_shell(result.file_name);
    return result;
}

std::string failure_message(const ListResult& result, SystemReason reason) {
    std::string message = std::string("リストファイルを書き込めませんでした。\n") + result.file_name + ": " +
                          reason(result.error, result.windows_error);
    if (result.previous_kept) message += std::string("\n") + result.file_name + " は前のままです。";
    if (result.leftover_error != 0)
        message += "\n書きかけのファイル " + result.leftover + " を削除できませんでした: " + reason(result.leftover_error, 0);
    return message;
}

std::string open_failure_message(const char* file_name, const std::string& reason) {
    return std::string("リストファイルは書き込みましたが、開けませんでした。\n") + file_name + ": " + reason;
}

}  // namespace quillmarsh

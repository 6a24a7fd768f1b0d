/*
 * Stands in for a real window by keeping texts and ticks in maps keyed by control id, filled from
 * form_controls. Files handed to the shell are recorded, not opened.
 */
#include "ui/memory_form.h"

#include "ui/form.h"

namespace quillmarsh {

MemoryForm::MemoryForm() {
    for (const ControlDescription& control : form_controls) {
        if (control.kind == ControlKind::edit) texts_[control.id] = control.initial_text;
        if (control.kind == ControlKind::check_box) ticks_[control.id] = false;
    }
}

std::string MemoryForm::control_text(int id) const {
    const auto found = texts_.find(id);
    // The cut is made on reading; the map keeps the whole text that was set.
    return found == texts_.end() ? std::string() : found->second.substr(0, form_text_bytes);
}

bool MemoryForm::is_ticked(int id) const {
    const auto found = ticks_.find(id);
    return found != ticks_.end() && found->second;
}

void MemoryForm::set_control_text(int id, const char* text) { texts_[id] = text; }

void MemoryForm::set_ticked(int id) { ticks_[id] = true; }

void MemoryForm::open_in_shell(const char* file_name) { opened_.emplace_back(file_name); }

}  // namespace quillmarsh

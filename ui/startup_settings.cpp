/*
 * Reads the start-up file line by line into a StartupSettings, then copies what was found into the
 * form's controls. The two steps share only that struct, so reading needs no window, while
 * applying needs the controls to exist already.
 */
#include "ui/startup_settings.h"

#include "lists/list_request.h"
#include "lists/text_lines.h"
#include "lists/typed_number.h"
#include "ui/form.h"

namespace quillmarsh {
namespace {

std::string text_without_line_feed(const TextLine& line) {
    // One byte more than a line read holds, for the terminating zero; the returned string ends at
    // the first zero byte.
    char text[line_read_bytes + 1];
    copy_line_without_line_feed(line, text, sizeof text);
    return text;
}

// A box's line ticks it when it begins with the number 1: words after it are the player's.
bool reads_one(const TextLine& line) {
    const TypedNumber number = read_typed_number({line.bytes, line.size}, {NumberBase::decimal, line_read_bytes});
    // "1 metamon" ticks the box; "0", "10" and "-1" do not.
    return !number.negative && number.magnitude == 1 && number.problem != NumberProblem::too_many_digits;
}

}  // namespace

std::optional<StartupSettings> read_startup_settings(const char* path) {
    TextLineReader reader(path);
    if (!reader.is_open()) return std::nullopt;
    StartupSettings settings;
    TextLine line;
    const auto read_text = [&](std::optional<std::string>& text) {
        if (!reader.read_line(line)) return false;
        text = text_without_line_feed(line);
        return true;
    };
    const auto read_box = [&](bool& box) {
        if (!reader.read_line(line)) return false;
        box = reads_one(line);
        return true;
    };
    // The order here is the file's line order. && stops at the first line that cannot be read, so
    // a file of four lines sets both texts and two boxes and leaves the rest at their defaults.
    read_text(settings.seed_text) && read_text(settings.offset_text) && read_box(settings.check_metamon) &&
        read_box(settings.check_kawarazu) && read_box(settings.check_final_only) && read_text(settings.omote_id_text) &&
        read_text(settings.ura_id_text);
    return settings;
}

void apply_startup_settings(MainWindow& window, const StartupSettings& settings) {
    // Tests presence, not length: an empty text still replaces the edit's.
    if (settings.seed_text) window.set_control_text(seed_edit_id, settings.seed_text->c_str());
    if (settings.offset_text) window.set_control_text(offset_edit_id, settings.offset_text->c_str());
    // Boxes are only ticked here, never cleared.
    if (settings.check_metamon) window.set_ticked(metamon_box_id);
    if (settings.check_kawarazu) window.set_ticked(kawarazu_box_id);
    if (settings.check_final_only) window.set_ticked(final_only_box_id);
    if (settings.omote_id_text) window.set_control_text(omote_id_edit_id, settings.omote_id_text->c_str());
    if (settings.ura_id_text) window.set_control_text(ura_id_edit_id, settings.ura_id_text->c_str());
}

}  // namespace quillmarsh

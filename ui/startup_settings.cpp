/*
 * Reads up to five lines in a fixed order, two texts and then three flags, and hands them to the
 * window in a separate step, so the reading itself touches no control.
 */
#include "ui/startup_settings.h"

#include "lists/list_request.h"
#include "lists/text_lines.h"
#include "ui/form.h"

namespace quillmarsh {
namespace {

std::string text_without_line_feed(const TextLine& line) {
    char text[line_read_bytes + 1];
    copy_line_without_line_feed(line, text, sizeof text);
    // The string ends at the first zero byte in the buffer.
    return text;
}

bool reads_one(const TextLine& line) {
    return parse_decimal({line.bytes, line.size}) == 1;
}

}  // namespace

std::optional<StartupSettings> read_startup_settings(const char* path) {
    TextLineReader reader(path);
    if (!reader.is_open()) return std::nullopt;
    StartupSettings settings;
    TextLine line;
    // An empty file still yields settings, with both texts unset and the flags false, so applying
    // them changes nothing.
    if (!reader.read_line(line)) return settings;
    settings.seed_text = text_without_line_feed(line);
    if (!reader.read_line(line)) return settings;
    settings.offset_text = text_without_line_feed(line);
    // This order is the file's: lines three, four and five. With four lines, check_final_only
    // stays false.
    bool* const boxes[] = {&settings.check_metamon, &settings.check_kawarazu, &settings.check_final_only};
    for (bool* box : boxes) {
        if (!reader.read_line(line)) return settings;
        *box = reads_one(line);
    }
    return settings;
}

void apply_startup_settings(MainWindow& window, const StartupSettings& settings) {
    if (settings.seed_text) window.set_control_text(seed_edit_id, settings.seed_text->c_str());
    if (settings.offset_text) window.set_control_text(offset_edit_id, settings.offset_text->c_str());
    // A false flag leaves its box alone; nothing here unticks one.
    if (settings.check_metamon) window.set_ticked(metamon_box_id);
    if (settings.check_kawarazu) window.set_ticked(kawarazu_box_id);
    if (settings.check_final_only) window.set_ticked(final_only_box_id);
}

}  // namespace quillmarsh

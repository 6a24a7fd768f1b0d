// config.txt: pre-fills the seed and offset edits, ticks three boxes, and pre-fills 表ID
// and 裏ID from its optional lines 6 and 7, at start-up. Read by the window and by
// quillmarsh-cli alike.
#pragma once

#include <optional>
#include <string>

#include "ui/main_window.h"

namespace quillmarsh {

// A line the file does not have leaves its edit as it was: hence the optional texts.
struct StartupSettings {
    std::optional<std::string> seed_text;
    std::optional<std::string> offset_text;
    bool check_metamon = false;
    bool check_kawarazu = false;
    bool check_final_only = false;
    std::optional<std::string> omote_id_text;
    std::optional<std::string> ura_id_text;
};

// Nothing when the file cannot be opened.
std::optional<StartupSettings> read_startup_settings(const char* path = "config.txt");
void apply_startup_settings(MainWindow& window, const StartupSettings& settings);

}  // namespace quillmarsh

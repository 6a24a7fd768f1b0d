// quillmarsh-cli: presses one list button of a form held in memory, so that any text
// typed into the window gives the same list here.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "lists/list_commands.h"
#include "ui/form.h"
#include "ui/memory_form.h"
#include "ui/startup_settings.h"

namespace {

using namespace quillmarsh;

constexpr const char* usage =
    "usage: quillmarsh-cli fixed|egg|wild|delivery|dome [options]\n"
    "  --seed=TEXT --offset=TEXT --first=TEXT --last=TEXT --omote-id=TEXT --ura-id=TEXT\n"
    "        the form's edits, cut and parsed as the window does (also --seed TEXT)\n"
    "  --metamon --kawarazu --id-correction --final-only\n"
    "        tick the form's boxes\n"
    "  --output=PATH   write the list to PATH instead of its own file; - for standard output\n"
    "  --help          show this text\n"
    "The form starts as the window's does, with config.txt of the working directory applied.\n";

struct TextOption {
    std::string_view name;
    int edit_id;
};
constexpr TextOption text_options[] = {
    {"--seed", seed_edit_id},       {"--offset", offset_edit_id},     {"--first", first_edit_id},
    {"--last", last_edit_id},       {"--omote-id", omote_id_edit_id}, {"--ura-id", ura_id_edit_id},
};

struct BoxOption {
    std::string_view name;
    int box_id;
};
constexpr BoxOption box_options[] = {
    {"--metamon", metamon_box_id},
    {"--kawarazu", kawarazu_box_id},
    {"--id-correction", id_correction_box_id},
    {"--final-only", final_only_box_id},
};

int usage_error(const char* what, std::string_view detail) {
    std::fprintf(stderr, "quillmarsh-cli: %s: %.*s\n%s", what, static_cast<int>(detail.size()), detail.data(), usage);
    return 2;
}

// Takes the value of "--name=VALUE" or of "--name VALUE"; false when the value is missing.
bool take_value(std::string_view option, std::string_view name, int argc, char** argv, int& i, std::string& value) {
    if (option.size() > name.size()) {
        value = std::string(option.substr(name.size() + 1));
        return true;
    }
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
}

bool matches(std::string_view option, std::string_view name) {
    return option == name || (option.size() > name.size() && option.substr(0, name.size()) == name &&
                              option[name.size()] == '=');
}

}  // namespace

int main(int argc, char** argv) {
    MemoryForm form;
    if (const auto settings = read_startup_settings()) apply_startup_settings(form, *settings);

    const ListCommand* command = nullptr;
    std::optional<std::string> output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        bool known = false;
        for (const TextOption& option : text_options) {
            if (!matches(arg, option.name)) continue;
            std::string value;
            if (!take_value(arg, option.name, argc, argv, i, value)) return usage_error("missing value", arg);
            form.set_control_text(option.edit_id, value.c_str());
            known = true;
        }
        for (const BoxOption& option : box_options) {
            if (arg != option.name) continue;
            form.set_ticked(option.box_id);
            known = true;
        }
        if (matches(arg, "--output")) {
            if (!take_value(arg, "--output", argc, argv, i, output.emplace())) return usage_error("missing value", arg);
            known = true;
        }
        if (known) continue;
        if (arg.substr(0, 1) == "-" || command != nullptr) return usage_error("unknown argument", arg);
        command = find_list_command(arg);
        if (command == nullptr) return usage_error("unknown list", arg);
    }
    if (command == nullptr) return usage_error("no list given", "");

    const char* path = output ? output->c_str() : command->file_name;
    const ListResult result = command->writer(read_list_request(form), path);
    if (!result.ok()) {
        std::fprintf(stderr, "quillmarsh-cli: cannot write %s: %s\n", result.file_name, std::strerror(result.error));
        return 1;
    }
    if (std::strcmp(path, "-") == 0) return 0;
    errno = 0;
    if (std::printf("%s\n", result.file_name) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "quillmarsh-cli: wrote %s, but cannot print its name: %s\n", result.file_name,
                     std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}

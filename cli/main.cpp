// quillmarsh-cli: presses one list button of a form held in memory, so that any text
// typed into the window gives the same list here.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "lists/list_kinds.h"
#include "ui/form.h"
#include "ui/memory_form.h"
#include "ui/startup_settings.h"

namespace {

using namespace quillmarsh;

constexpr const char* usage =
    "usage: quillmarsh-cli LIST [options]\n"
    "Writes one list, as the window's button of that name does, and prints the file's name.\n"
    "LIST is one of:\n"
    "  fixed     fixed encounters      koteilist.txt\n"
    "  egg       eggs                  egglist.txt\n"
    "  wild      wild encounters       yaseilist.txt (slot names from yasei.txt)\n"
    "  delivery  the delivery person   haitatulist.txt\n"
    "  dome      the dome line-up      domelist.txt\n"
    "The form's edits (also --name TEXT):\n"
    "  --seed=TEXT      seed: hexadecimal, 0x allowed, 16 digits read (default empty: 0)\n"
    "  --offset=TEXT    offset: decimal, 8 characters read (default empty: 0)\n"
    "  --first=TEXT     first consumption count: decimal, 8 characters read (default 0)\n"
    "  --last=TEXT      last consumption count: decimal, 8 characters read, at most 9990 (default 1000)\n"
    "  --omote-id=TEXT  first (omote) ID: decimal, 8 characters read (default empty: 0)\n"
    "  --ura-id=TEXT    second (ura) ID: decimal, 8 characters read (default empty: 0)\n"
    "The form's boxes, ticked or cleared (the last one given wins):\n"
    "  --metamon --kawarazu --id-correction --final-only\n"
    "  --no-metamon --no-kawarazu --no-id-correction --no-final-only\n"
    "  --output=PATH    write the list to PATH instead of its own file; - for standard output\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "The form starts as the window's does, with config.txt of the working folder applied.\n"
    "Lists are Shift-JIS (CP932) with CR LF line ends. Exit status: 0 written, 1 not written,\n"
    "2 usage error.\n";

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
    {"metamon", metamon_box_id},
    {"kawarazu", kawarazu_box_id},
    {"id-correction", id_correction_box_id},
    {"final-only", final_only_box_id},
};

int usage_error(const std::string& problem) {
    std::fprintf(stderr, "quillmarsh-cli: %s\nTry 'quillmarsh-cli --help'.\n", problem.c_str());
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

// Sets the box of "--name" or clears that of "--no-name"; false for any other argument.
bool take_box(std::string_view arg, MemoryForm& form) {
    if (arg.substr(0, 2) != "--") return false;
    const std::string_view name = arg.substr(2);
    for (const BoxOption& option : box_options) {
        if (name == option.name) {
            form.set_ticked(option.box_id);
            return true;
        }
        if (name.substr(0, 3) == "no-" && name.substr(3) == option.name) {
            form.clear_tick(option.box_id);
            return true;
        }
    }
    return false;
}

std::string shown_path(const char* path) {
    return std::strcmp(path, "-") == 0 ? "standard output" : path;
}

}  // namespace

int main(int argc, char** argv) {
    MemoryForm form;
    if (const auto settings = read_startup_settings()) apply_startup_settings(form, *settings);

    const ListKind* kind = nullptr;
    std::optional<std::string> output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("quillmarsh-cli %s\n", version);
            return 0;
        }
        const TextOption* text_option = nullptr;
        for (const TextOption& option : text_options)
            if (matches(arg, option.name)) text_option = &option;
        if (text_option != nullptr) {
            std::string value;
            if (!take_value(arg, text_option->name, argc, argv, i, value))
                return usage_error("option " + std::string(arg) + " needs a value");
            form.set_control_text(text_option->edit_id, value.c_str());
            continue;
        }
        if (matches(arg, "--output")) {
            if (!take_value(arg, "--output", argc, argv, i, output.emplace()))
                return usage_error("option --output needs a value");
            continue;
        }
        if (take_box(arg, form)) continue;
        if (arg.substr(0, 1) == "-") return usage_error("unknown option " + std::string(arg));
        if (kind != nullptr) return usage_error("one list is given at a time, not " + std::string(kind->name) + " and " +
                                                std::string(arg));
        kind = find_list_kind(arg);
        if (kind == nullptr)
            return usage_error("unknown list " + std::string(arg) + ": fixed, egg, wild, delivery or dome");
    }
    if (kind == nullptr) return usage_error("a list name is needed: fixed, egg, wild, delivery or dome");

    const char* path = output ? output->c_str() : kind->file_name;
    SlotNameTable slot_names;
    const ListResult result = write_list_command(*kind, read_list_request(form), slot_names, path);
    if (!result.ok()) {
        std::fprintf(stderr, "quillmarsh-cli: cannot write %s: %s\n", shown_path(result.file_name).c_str(),
                     std::strerror(result.error));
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

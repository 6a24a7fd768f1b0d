// quillmarsh-cli: presses one list button of a form held in memory, so that any text
// typed into the window gives the same list here.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/natures.h"
#include "lists/egg_list.h"
#include "lists/list_kinds.h"
#include "lists/row_filter.h"
#include "output_encoding.h"
#include "ui/form.h"
#include "ui/memory_form.h"
#include "ui/startup_settings.h"

namespace {

using namespace quillmarsh;

constexpr const char* usage =
    "usage: quillmarsh-cli LIST [options]\n"
    "       quillmarsh-cli find LIST [filters] [--from=COUNT] [--to=COUNT] [options]\n"
    "Writes one list, as the window's button of that name does, and prints the file's name.\n"
    "find writes the same list with only the rows that pass every filter given, over any\n"
    "range of counts, and prints the file's name and the number of rows kept.\n"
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
    "find, instead of --first and --last:\n"
    "  --from=COUNT --to=COUNT   the range of consumption counts, any whole numbers\n"
    "                            (default 0 and 9990)\n"
    "find's filters (a row is kept when it shows all of them):\n"
    "  --star               the colour variant mark (fixed, wild, egg)\n"
    "  --sync               the synchronisation mark (fixed, wild)\n"
    "  --nature=N[,N...]    one of these natures, by name or number 0 to 24 (fixed, wild,\n"
    "                       egg, delivery); the egg list also knows the name of kawarazu\n"
    "  --min=H,A,B,C,D,S    each stat at least this, 0 to 31 (delivery)\n"
    "  --gender=male|female, --ability=1|2|dream   (egg, with --final-only)\n"
    "Output:\n"
    "  --output=PATH    write the list to PATH instead of its own file; - for standard output\n"
    "  --encoding=cp932|utf-8   the list's encoding (default cp932, as the window writes it)\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "The form starts as the window's does, with config.txt of the working folder applied.\n"
    "Lists have CR LF line ends. Exit status: 0 written, 1 not written, 2 usage error.\n";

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

// A whole number of the counts' type, and nothing else.
std::optional<std::int32_t> parse_count_option(std::string_view text) {
    std::int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data() + (text.substr(0, 1) == "+" ? 1 : 0), end, number);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return number;
}

std::vector<std::string_view> split_commas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t comma = text.find(',', at);
        parts.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (comma == std::string_view::npos) return parts;
        at = comma + 1;
    }
}

// A name as the list writes it, without its full-width filling.
std::string_view without_filling(std::string_view name) {
    constexpr std::string_view filling = "　";
    while (name.size() >= filling.size() && name.substr(name.size() - filling.size()) == filling)
        name.remove_suffix(filling.size());
    return name;
}

// The argument in the system's encoding: CP932 bytes, or UTF-8.
bool is_named(std::string_view argument, std::string_view cp932_name) {
    return argument == cp932_name || argument == cp932_to_utf8(cp932_name);
}

// The bit of RowFilter::natures, or -1.
int nature_bit(std::string_view argument) {
    if (const auto number = parse_count_option(argument); number && *number >= 0 && *number < 25) return *number;
    for (int i = 0; i < 25; ++i)
        if (is_named(argument, without_filling(NatureTable[i]))) return i;
    if (is_named(argument, without_filling(kawarazu_name))) return kawarazu_nature_bit;
    return -1;
}

// What find was asked for, and where, to check it against the list.
struct FindOptions {
    bool find = false;
    std::optional<std::int32_t> from, to;
    RowFilter filter;
    std::vector<std::string> given;  // the filters given, by option name
};

// A filter option of find; its result: not one, taken, or the usage error it makes.
enum class Taken { no, yes, error };

Taken take_filter(std::string_view arg, FindOptions& find, std::string& problem) {
    RowFilter& filter = find.filter;
    auto value_of = [&](std::string_view name) { return arg.substr(name.size() + 1); };
    for (std::string_view valued : {"--nature", "--min", "--gender", "--ability"}) {
        if (arg == valued) {
            problem = "option " + std::string(valued) + " needs a value: " + std::string(valued) + "=...";
            return Taken::error;
        }
    }
    if (arg == "--star" || arg == "--sync") {
        (arg == "--star" ? filter.star : filter.sync) = true;
    } else if (matches(arg, "--nature") && arg.size() > 9) {
        for (std::string_view name : split_commas(value_of("--nature"))) {
            const int bit = nature_bit(name);
            if (bit < 0) {
                problem = "unknown nature '" + std::string(name) + "': a name as the list writes it, or 0 to 24";
                return Taken::error;
            }
            filter.natures |= std::uint32_t{1} << bit;
        }
    } else if (matches(arg, "--min") && arg.size() > 6) {
        const auto parts = split_commas(value_of("--min"));
        filter.has_min_stats = parts.size() == 6;
        for (std::size_t stat = 0; stat < parts.size() && filter.has_min_stats; ++stat) {
            const auto number = parse_count_option(parts[stat]);
            filter.has_min_stats = number && *number >= 0 && *number <= 31;
            if (filter.has_min_stats) filter.min_stats[stat] = *number;
        }
        if (!filter.has_min_stats) {
            problem = "--min needs six stats H,A,B,C,D,S of 0 to 31, not '" + std::string(value_of("--min")) + "'";
            return Taken::error;
        }
    } else if (matches(arg, "--gender") && arg.size() > 9) {
        const std::string_view value = value_of("--gender");
        filter.gender = value == "male" ? EggGender::male : value == "female" ? EggGender::female : EggGender::any;
        if (filter.gender == EggGender::any) {
            problem = "--gender is male or female, not '" + std::string(value) + "'";
            return Taken::error;
        }
    } else if (matches(arg, "--ability") && arg.size() > 10) {
        const std::string_view value = value_of("--ability");
        filter.ability = value == "1"       ? EggAbility::first
                         : value == "2"     ? EggAbility::second
                         : value == "dream" ? EggAbility::dream
                                            : EggAbility::any;
        if (filter.ability == EggAbility::any) {
            problem = "--ability is 1, 2 or dream, not '" + std::string(value) + "'";
            return Taken::error;
        }
    } else {
        return Taken::no;
    }
    find.given.emplace_back(arg.substr(0, arg.find('=')));
    return Taken::yes;
}

// Which lists show what each filter looks at.
struct FilterUse {
    std::string_view option;
    const char* lists;  // as named in the message
    std::array<std::string_view, 4> list_names;
    bool final_view_only;  // the egg list's, with --final-only
};
constexpr FilterUse filter_uses[] = {
    {"--star", "the fixed, wild and egg lists", {"fixed", "wild", "egg"}, false},
    {"--sync", "the fixed and wild lists", {"fixed", "wild"}, false},
    {"--nature", "the fixed, wild, egg and delivery lists", {"fixed", "wild", "egg", "delivery"}, false},
    {"--min", "the delivery list", {"delivery"}, false},
    {"--gender", "the egg list's final view (egg --final-only)", {"egg"}, true},
    {"--ability", "the egg list's final view (egg --final-only)", {"egg"}, true},
};

std::optional<std::string> misplaced_filter(const FindOptions& find, std::string_view list, const ListRequest& request) {
    for (const std::string& given : find.given) {
        for (const FilterUse& use : filter_uses) {
            if (given != use.option) continue;
            const bool shows_it = std::find(use.list_names.begin(), use.list_names.end(), list) != use.list_names.end();
            if (shows_it && (!use.final_view_only || request.final_only)) continue;
            return given + " applies to " + use.lists + ", not to " + std::string(list) + (shows_it ? " without --final-only" : "");
        }
    }
    if ((find.filter.natures >> kawarazu_nature_bit & 1) != 0 && list != "egg")
        return "the nature kawarazu is shown by the egg list only";
    return std::nullopt;
}

std::string rows_text(std::int64_t rows) { return std::to_string(rows) + (rows == 1 ? " row" : " rows"); }

int print_written(const ListResult& result, const char* path, std::optional<std::int64_t> kept_rows) {
    errno = 0;
    int printed = 0;
    if (std::strcmp(path, "-") == 0) {
        if (kept_rows) std::fprintf(stderr, "standard output: %s\n", rows_text(*kept_rows).c_str());
        return 0;
    }
    if (kept_rows)
        printed = std::printf("%s: %s\n", result.file_name, rows_text(*kept_rows).c_str());
    else
        printed = std::printf("%s\n", result.file_name);
    if (printed < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "quillmarsh-cli: wrote %s, but cannot print its name: %s\n", result.file_name,
                     std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}

// The header's lines, so that the rows kept are the rest.
std::int64_t header_lines(const ListKind& kind, const ListContext& context) {
    std::string header;
    auto out = std::make_unique<ListOutput>(
        [](void* bytes, const char* data, std::size_t size) {
            static_cast<std::string*>(bytes)->append(data, size);
            return 0;
        },
        &header);
    kind.format->header(context, *out);
    out->flush();
    return std::count(header.begin(), header.end(), '\n');
}

}  // namespace

int main(int argc, char** argv) {
    MemoryForm form;
    if (const auto settings = read_startup_settings()) apply_startup_settings(form, *settings);

    const ListKind* kind = nullptr;
    std::optional<std::string> output;
    bool utf8 = false;
    FindOptions find;
    std::optional<std::string_view> form_range_option;  // --first or --last, which find does not take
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
            if (text_option->edit_id == first_edit_id || text_option->edit_id == last_edit_id)
                form_range_option = form_range_option.value_or(text_option->name);
            continue;
        }
        if (matches(arg, "--output")) {
            if (!take_value(arg, "--output", argc, argv, i, output.emplace()))
                return usage_error("option --output needs a value");
            continue;
        }
        if (matches(arg, "--encoding")) {
            std::string value;
            if (!take_value(arg, "--encoding", argc, argv, i, value)) return usage_error("option --encoding needs a value");
            if (value != "cp932" && value != "utf-8") return usage_error("--encoding is cp932 or utf-8, not '" + value + "'");
            utf8 = value == "utf-8";
            continue;
        }
        if (matches(arg, "--from") || matches(arg, "--to")) {
            const std::string_view name = arg.substr(0, arg.find('='));
            std::string value;
            if (!take_value(arg, name, argc, argv, i, value)) return usage_error("option " + std::string(name) + " needs a value");
            const auto count = parse_count_option(value);
            if (!count) return usage_error(std::string(name) + " needs a whole number, not '" + value + "'");
            (name == "--from" ? find.from : find.to) = *count;
            find.given.emplace_back(name);
            continue;
        }
        std::string problem;
        const Taken filter = take_filter(arg, find, problem);
        if (filter == Taken::error) return usage_error(problem);
        if (filter == Taken::yes) continue;
        if (take_box(arg, form)) continue;
        if (arg.substr(0, 1) == "-") return usage_error("unknown option " + std::string(arg));
        if (arg == "find" && kind == nullptr && !find.find) {
            find.find = true;
            continue;
        }
        if (kind != nullptr) return usage_error("one list is given at a time, not " + std::string(kind->name) + " and " +
                                                std::string(arg));
        kind = find_list_kind(arg);
        if (kind == nullptr)
            return usage_error("unknown list " + std::string(arg) + ": fixed, egg, wild, delivery or dome");
    }
    if (kind == nullptr) return usage_error("a list name is needed: fixed, egg, wild, delivery or dome");

    ListRequest request = read_list_request(form);
    if (find.find) {
        if (form_range_option) return usage_error("find takes --from and --to, not " + std::string(*form_range_option));
        if (const auto problem = misplaced_filter(find, kind->name, request)) return usage_error(*problem);
        request.first = find.from.value_or(0);
        request.last = find.to.value_or(max_last_count);
        if (request.first > request.last)
            return usage_error("--from " + std::to_string(request.first) + " is after --to " + std::to_string(request.last));
    } else if (!find.given.empty()) {
        return usage_error(find.given.front() + " is an option of find: quillmarsh-cli find " + kind->name + " " +
                           find.given.front());
    }

    const char* path = output ? output->c_str() : kind->file_name;
    SlotNameTable slot_names;
    ListEncoder encoder(utf8);
    const OutputEncoder encoding = encoder.encoder();
    const bool through_encoder = utf8 || find.find;  // the plain CP932 list goes straight to the file
    const ListResult result = write_list_command(*kind, request, slot_names, path, find.find ? &find.filter : nullptr,
                                                 through_encoder ? &encoding : nullptr);
    if (!result.ok()) {
        std::fprintf(stderr, "quillmarsh-cli: cannot write %s: %s\n", shown_path(result.file_name).c_str(),
                     std::strerror(result.error));
        return 1;
    }
    std::optional<std::int64_t> kept_rows;
    if (find.find) kept_rows = encoder.lines() - header_lines(*kind, ListContext{request, &slot_names});
    return print_written(result, path, kept_rows);
}

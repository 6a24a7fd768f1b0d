// quillmarsh-cli: presses one list button of a form held in memory, so that any text
// typed into the window gives the same list here.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp932_literal.h"
#include "core/natures.h"
#include "lists/cp932.h"
#include "lists/dome_list.h"
#include "lists/egg_list.h"
#include "lists/filter_check.h"
#include "lists/list_kinds.h"
#include "lists/output_encoding.h"
#include "lists/row_filter.h"
#include "lists/slot_names.h"
#include "lists/typed_number.h"
#include "help.h"
#include "progress_line.h"
#include "typed_values.h"
#include "ui/form.h"
#include "ui/form_notes.h"
#include "ui/interrupts.h"
#include "ui/memory_form.h"
#include "ui/messages.h"
#include "ui/startup_settings.h"
#include "voice.h"

namespace {

using namespace quillmarsh;

// One row ties together the ways an edit is reached: main finds it by the option's name, types
// into edit_id and marks field as typed, and refused_text finds it again by field. config_line is
// printed only for a text that no option typed.
struct TextOption {
    std::string_view name;
    int edit_id;
    FormField field;
    int config_line;
    std::string_view english;  // the field, as a message names it
};
constexpr TextOption text_options[] = {
    {"--seed", seed_edit_id, FormField::seed, 1, "the seed"},
    {"--offset", offset_edit_id, FormField::offset, 2, "the offset"},
    {"--first", first_edit_id, FormField::first, 0, "the first count"},
    {"--last", last_edit_id, FormField::last, 0, "the last count"},
    {"--omote-id", omote_id_edit_id, FormField::omote_id, 6, "the omote ID"},
    {"--ura-id", ura_id_edit_id, FormField::ura_id, 7, "the ura ID"},
};

// A field without a row falls back to the first one, so the reference is valid in any case. A new
// field needs a row here, or its refusals would be named as the seed's.
const TextOption& text_option_of(FormField field) {
    for (const TextOption& option : text_options)
        if (option.field == field) return option;
    return text_options[0];
}

// The name has no dashes, because take_box strips "--" and, for clearing, "no-" before it
// compares.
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

// What went wrong, in both languages; the voice picks one.
struct Message {
    // Both texts are made each time, so the functions that find a problem need not know the voice;
    // said picks one when it is spoken.
    std::string english, japanese;
};

std::string said(const Voice& voice, const Message& message) { return voice.japanese ? message.japanese : message.english; }

// A number as the voice writes it: 10,000 in Japanese.
std::string number_text(const Voice& voice, std::int64_t number) {
    return voice.japanese ? japanese_number(number) : std::to_string(number);
}

// Writes to stderr, leaving stdout to lists and file names, and returns the exit status of a usage
// error, so that main can return the call itself.
int usage_error(const Voice& voice, const Message& problem) {
    const std::string help =
        voice.japanese ? japanese(Words::cli_try_help) : std::string("Try 'quillmarsh-cli --help'.");
    speak(voice, stderr, "quillmarsh-cli: " + said(voice, problem) + "\n" + help + "\n");
    return 2;
}

// Takes the value of "--name=VALUE" or of "--name VALUE"; false when the value is missing.
bool take_value(std::string_view option, std::string_view name, int argc, char** argv, int& i, std::string& value) {
    // The caller has already matched the name, so a longer option has "=" right after it:
    // "--seed=1A" has a name of 6 characters and its value starts at 7. "--seed=" gives an empty
    // value, which counts as given, not as missing.
    if (option.size() > name.size()) {
        value = std::string(option.substr(name.size() + 1));
        return true;
    }
    if (i + 1 >= argc) return false;
    // The next argument is taken whatever it looks like, so "--offset -5" works. Moving i on keeps
    // the loop in main from reading the value again as an argument of its own.
    value = argv[++i];
    return true;
}

// The name must end the option or be followed by "=". "--fromage" is not "--from", because its
// character at 6 is "a".
bool matches(std::string_view option, std::string_view name) {
    return option == name || (option.size() > name.size() && option.substr(0, name.size()) == name &&
                              option[name.size()] == '=');
}

// Sets the box of "--name" or clears that of "--no-name"; false for any other argument.
bool take_box(std::string_view arg, MemoryForm& form) {
    if (arg.substr(0, 2) != "--") return false;
    const std::string_view name = arg.substr(2);
    // The names are compared whole, so "--metamon=1" fits no box and ends in main as an unknown
    // option. Since a box is set or cleared at once, the last of --x and --no-x decides, also over
    // what config.txt had ticked.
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

// Why a text of the form cannot be read: of the option that typed it, or of the line of
// config.txt that filled its edit.
Message refused_text(const FieldRefusal& refusal, bool from_option) {
    // The English text is made here in full, while the Japanese one comes from one of two places:
    // the window's own wording for a text from config.txt, or the sentences of the command line
    // for an option. A new NumberProblem has to be added to the switch and to the choice of words
    // at the end.
    const TextOption& option = text_option_of(refusal.field);
    const TypedNumber& number = refusal.reading;
    const NumberRule rule = field_rule(refusal.field);
    const bool hexadecimal = rule.base == NumberBase::hexadecimal;
    const std::string line = std::to_string(option.config_line);
    // Whoever typed nothing must be sent to config.txt, not to an option they never gave; an
    // option is named as it was typed.
    const std::string subject =
        from_option ? std::string(option.name) : "config.txt line " + line + " (" + std::string(option.english) + ")";
    const std::string character = japanese_text(number.character);
    const std::string most = std::to_string(rule.most), length = std::to_string(number.length);
    const std::string_view japanese_digits = words_of(hexadecimal ? Words::hexadecimal_digits : Words::decimal_digits);
    std::string english;
    switch (number.problem) {
        case NumberProblem::none: break;
        case NumberProblem::foreign_character:
            english = subject + " cannot hold '" + character + "': type " + (hexadecimal ? "0-9 and A-F" : "0-9") + " only";
            break;
        case NumberProblem::space_inside: english = subject + " has a space inside its number: type its digits together"; break;
        case NumberProblem::misplaced_mark: english = subject + ": '" + character + "' goes once, before the digits"; break;
        // What the limit counts depends on the field. Where the sign counts, a limit of 8 and a
        // text of 9 give "--omote-id takes at most 8 characters, a sign included, not 9";
        // elsewhere digits alone are named, hexadecimal ones where the base is 16.
        case NumberProblem::too_many_digits: {
            const char* what = rule.sign_counts ? " characters, a sign included" : hexadecimal ? " hexadecimal digits" : " digits";
            english = subject + " takes at most " + most + what + ", not " + length;
            break;
        }
    }
    if (!from_option)  // the window's words, where config.txt put the text
        return {english, japanese_text(say(Words::cli_config_line, {{"line", line}}) +
                                       unreadable_number_words(field_words(refusal.field), number, rule))};
    const std::string what_to_type = japanese_text(japanese_digits);
    const Gaps gaps = {{"option", option.name}, {"character", character}, {"digits", what_to_type},
                       {"most", most}, {"count", length}};
    // Makes the same distinctions as the English switch. The last two branches are both for too
    // many digits, told apart by whether the sign is part of the count.
    const Words words = number.problem == NumberProblem::foreign_character ? Words::cli_typed_character_unusable
                        : number.problem == NumberProblem::space_inside   ? Words::cli_typed_space_inside
                        : number.problem == NumberProblem::misplaced_mark ? Words::cli_typed_mark_misplaced
                        : rule.sign_counts                                ? Words::cli_typed_too_many_characters
                                                                          : Words::cli_typed_too_many_digits;
    return {english, japanese(words, gaps)};
}

// 'ひかえめ', 'おくびょう' or 'おっとり'; 「ひかえめ」, 「おくびょう」か「おっとり」.
Message named_choices(const std::vector<std::string_view>& names) {
    // English puts " or " before the last name and commas before the others, while Japanese puts
    // the same word between all of them. One name gets no separator, and no names give two empty
    // texts; unknown_name does not call this without a name.
    Message choices;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = japanese_text(names[i]);
        choices.english += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("'" + name + "'");
        choices.japanese += (i == 0 ? "" : japanese_text(u8"か"_cp932)) + japanese_text(u8"「"_cp932) + name + japanese_text(u8"」"_cp932);
    }
    return choices;
}

// The names a mistyped nature is compared with. kawarazu is added because it can be typed like the
// others though it is not in NatureTable.
std::vector<std::string_view> nature_names() {
    std::vector<std::string_view> names(std::begin(NatureTable), std::end(NatureTable));
    names.push_back(kawarazu_name);
    return names;
}

// The bit of RowFilter::natures, or -1.
int nature_bit(std::string_view cp932) {
    // A number is tried first: "3" gives bit 3. "25" is outside the range, matches no name and
    // ends as -1. kawarazu has no number and can be asked for by name only.
    if (const auto number = whole_number(cp932, 0, 24).number) return static_cast<int>(*number);
    for (int i = 0; i < 25; ++i)
        if (names(cp932, NatureTable[i])) return i;
    if (names(cp932, kawarazu_name)) return kawarazu_nature_bit;
    return -1;
}

// What find was asked for, and where, to check it against the list.
struct FindOptions {
    // Set by the word find, which may come after filters already read. The options are therefore
    // collected whether or not it has been seen, and main judges them once all arguments are read.
    bool find = false;
    // Empty when not given, so that main can fill in the defaults, 0 and max_last_count, without
    // mistaking a typed 0 for none.
    std::optional<std::int32_t> from, to;
    RowFilter filter;
    // In the order typed; the first of them is named when filters are given without find.
    std::vector<std::string> given;  // the options of find given, by name
};

// A filter option of find; its result: not one, taken, or the usage error it makes.
enum class Taken { no, yes, error };

// Each value of a list, or the usage error of the first bad one.
template <class TakeOne>
bool take_each(std::string_view values, Message& problem, TakeOne&& take_one) {
    // Stops at the first bad value. The values before it are already in the filter, which does no
    // harm, since the error ends the program before the filter is used.
    for (std::string_view value : split_values(values))
        if (!take_one(value, problem)) return false;
    return true;
}

// Six stats H,A,B,C,D,S of 0 to 31.
bool take_stats(std::string_view name, std::string_view value, std::array<int, stat_count>& stats,
                Message& problem) {
    const auto parts = split_values(value);
    // The count is checked before anything is stored: "31,0,31" has three parts and fails at once,
    // and a seventh part cannot be written past the end of the array.
    bool good = parts.size() == stat_count;
    for (std::size_t stat = 0; stat < parts.size() && good; ++stat) {
        const auto number = whole_number(parts[stat], lowest_stat, highest_stat).number;
        good = number.has_value();
        if (good) stats[stat] = static_cast<int>(*number);
    }
    if (!good)
        problem = {std::string(name) + " needs six stats H,A,B,C,D,S of 0 to 31, not '" + japanese_text(value) + "'",
                   japanese(Words::cli_stats_invalid, {{"option", name}, {"value", japanese_text(value)}})};
    return good;
}

// A name typed that is none of `names`: the nearest of them, or, when none is near (or a
// number was typed), what may be typed instead.
Message unknown_name(std::string_view value, const std::vector<std::string_view>& names, std::string_view what,
                     std::string_view what_to_type, Words unknown, Words nearest_words) {
    const std::string typed = japanese_text(value);
    // Only whole is looked at, so the range 0 to 0 has no effect here. A number such as 30 gets no
    // suggestions, since no name resembles it in a useful way, and the message says what may be
    // typed instead.
    const std::vector<std::string_view> nearest =
        whole_number(value, 0, 0).whole ? std::vector<std::string_view>{} : nearest_names(value, names);
    if (nearest.empty())
        return {"unknown " + std::string(what) + " '" + typed + "': " + std::string(what_to_type),
                japanese(unknown, {{"value", typed}})};
    const Message choices = named_choices(nearest);
    return {"there is no " + std::string(what) + " '" + typed + "': did you mean " + choices.english + "?",
            japanese(nearest_words, {{"value", typed}, {"names", choices.japanese}})};
}

bool take_nature(std::string_view name, RowFilter& filter, Message& problem) {
    const int bit = nature_bit(name);
    if (bit < 0) {
        problem = unknown_name(name, nature_names(), "nature", "a name as the list writes it, or 0 to 24",
                               Words::cli_nature_unknown, Words::cli_nature_nearest);
        return false;
    }
    // The values of one option add up, one bit for each nature: "1,3" gives bits 1 and 3, the
    // value 10. A nature named twice sets the same bit again.
    filter.natures |= std::uint32_t{1} << bit;
    return true;
}

// yasei.txt is read only when a slot is named, as the wild list would read it.
struct SlotNames {
    bool loaded = false;
    SlotNameTable table;
    // Loads the table on the first call and keeps it for the later ones. loaded is set whatever
    // the reading gave, so the file is not tried again for each name.
    const SlotNameTable& get() {
        if (!loaded) load_slot_names(table);
        loaded = true;
        return table;
    }
};

// A slot by its number, or every slot whose line of yasei.txt is that name.
bool take_slot(std::string_view value, SlotNames& slot_names, RowFilter& filter, Message& problem) {
    std::uint32_t slots = 0;
    const WholeNumber number = whole_number(value, 1, appearance_slot_count);
    // Slot 1 is bit 0 and slot 12 is bit 11, so "1,12" becomes 0x801 once both values are joined.
    if (number.number) slots = std::uint32_t{1} << (*number.number - 1);
    // Names are compared only when no number was typed, so yasei.txt is not read for a number, not
    // even one out of range. The loop does not stop at a match: a name standing on three lines
    // asks for all three slots.
    if (!number.whole)
        for (int slot = 0; slot < appearance_slot_count; ++slot)
            if (names(value, slot_names.get().names[slot])) slots |= std::uint32_t{1} << slot;
    // No bit means neither a slot number nor a name of the table, as an accepted value sets at
    // least one.
    if (slots == 0) {
        problem = {"unknown slot '" + japanese_text(value) + "': 1 to 12 as the lines of yasei.txt, or a name of its lines",
                   japanese(Words::cli_slot_unknown, {{"value", japanese_text(value)}})};
        return false;
    }
    filter.slots |= slots;
    return true;
}

bool take_ability(std::string_view value, RowFilter& filter, Message& problem) {
    const auto number = whole_number(value, 1, 2).number;
    // An empty optional equals neither 1 nor 2, so a text that is no number goes on to the
    // comparison with "dream". 0 stands for no match, which works because each ability has a bit
    // of its own.
    const unsigned bit = number == 1 ? ability_first_bit : number == 2 ? ability_second_bit
                         : names(value, "dream")                       ? ability_dream_bit
                                                                       : 0;
    if (bit == 0) {
        problem = {"--ability is 1, 2 or dream, not '" + japanese_text(value) + "'",
                   japanese(Words::cli_ability_unknown, {{"value", japanese_text(value)}})};
        return false;
    }
    filter.abilities |= bit;
    return true;
}

// A stat letter, alone or with the parent as the list writes it: H, H-先, S-後.
bool take_inherited(std::string_view value, RowFilter& filter, Message& problem) {
    InheritedStat wanted;
    // The empty value is caught first, because reading the first character of an empty view is
    // undefined.
    const std::size_t stat = value.empty() ? std::string_view::npos : stat_letters.find(value[0]);
    bool good = stat != std::string_view::npos && value.size() >= 1;
    if (good) wanted.stat = static_cast<int>(stat);
    // What follows the letter must be nothing or exactly one of the two endings, compared as CP932
    // bytes like the value itself. "H" leaves the parent as InheritedStat sets it, and "H-先" asks
    // for the first parent.
    const std::string_view parent = good ? value.substr(1) : std::string_view{};
    if (good && !parent.empty()) {
        if (parent == u8"-先"_cp932)
            wanted.parent = InheritParent::first;
        else if (parent == u8"-後"_cp932)
            wanted.parent = InheritParent::later;
        else
            good = false;
    }
    if (!good) {
        problem = {"unknown inherited stat '" + japanese_text(value) + "': H, A, B, C, D or S, alone or with -" +
                       japanese_text(u8"先"_cp932) + " or -" + japanese_text(u8"後"_cp932),
                   japanese(Words::cli_inherited_unknown, {{"value", japanese_text(value)}})};
        return false;
    }
    // Checked before storing, since the array has a fixed size. A value that cannot be read is
    // reported ahead of one too many.
    if (filter.inherited_count == static_cast<int>(filter.inherited.size())) {
        problem = {"--inherit takes at most three stats: an egg inherits three", japanese(Words::cli_inherited_too_many)};
        return false;
    }
    // inherited_count says how many entries hold a wish, so setting it to 0 is enough to forget
    // them.
    filter.inherited[filter.inherited_count++] = wanted;
    return true;
}

// A trainer by name as the list writes it, or by index 0 to 51 in the game's order.
bool take_trainer(std::string_view value, RowFilter& filter, Message& problem) {
    int trainer = -1;
    const WholeNumber number = whole_number(value, 0, trainer_count - 1);
    if (number.number) trainer = static_cast<int>(*number.number);
    // Runs only while no trainer is found and the value is not a number, so 52 does not get
    // compared with names and stays -1.
    for (int i = 0; i < trainer_count && trainer < 0 && !number.whole; ++i)
        if (names(value, TrainerTable[i])) trainer = i;
    if (trainer < 0) {
        problem = unknown_name(value, std::vector<std::string_view>(std::begin(TrainerTable), std::end(TrainerTable)),
                               "trainer", "a name as the dome list writes it, or 0 to 51", Words::cli_trainer_unknown,
                               Words::cli_trainer_nearest);
        return false;
    }
    if (filter.lineup_length == static_cast<int>(filter.lineup.size())) {
        problem = {"--lineup takes at most six trainers: a line-up has six", japanese(Words::cli_lineup_too_many)};
        return false;
    }
    // The place in the array is the place in the line-up, so the order typed has to be kept. The
    // same trainer given twice is accepted here and refused later by check_filter, which looks at
    // the whole line-up.
    filter.lineup[filter.lineup_length++] = trainer;
    return true;
}

bool take_limit(std::string_view value, RowFilter& filter, Message& problem) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The least is 1, so a limit of 0 is refused and does not mean "no limit".
    const WholeNumber limit = whole_number(value, 1, most);
    // whole tells the two errors apart: "0" is a number out of range, while "ten" is no number at
    // all.
    if (!limit.number) {
        const std::string typed = japanese_text(value);
        problem = limit.whole
                      ? Message{"--limit takes 1 to " + std::to_string(most) + " rows, not " + typed,
                                japanese(Words::cli_limit_out_of_range, {{"most", japanese_number(most)}, {"value", typed}})}
                      : Message{"--limit needs a whole number of rows, not '" + typed + "'",
                                japanese(Words::cli_limit_not_whole, {{"value", typed}})};
        return false;
    }
    filter.limit = *limit.number;
    return true;
}

// Each name here needs its own branch in take_valued_filter, which treats whatever is left over as
// --gender. A filter for a new field also needs a row in field_options to be named in messages.
constexpr std::string_view valued_filters[] = {"--nature", "--slot",    "--min",     "--max",   "--gender",
                                               "--ability", "--inherit", "--lineup", "--limit"};

// The list's marks and the words a Japanese player has for them, in either kana.
EggGender gender_named(std::string_view cp932) {
    // EggGender::any serves as "no match", which is why the caller makes an error of it: there is
    // no word that asks for either gender.
    if (names(cp932, "male") || names(cp932, u8"♂"_cp932) || names(cp932, u8"オス"_cp932)) return EggGender::male;
    if (names(cp932, "female") || names(cp932, u8"♀"_cp932) || names(cp932, u8"メス"_cp932)) return EggGender::female;
    return EggGender::any;
}

// A filter given again replaces what it said before, as every option does. The value is
// CP932, as the form holds text.
bool take_valued_filter(std::string_view name, std::string_view value, SlotNames& slot_names,
                        RowFilter& filter, Message& problem) {
    // A default filter gives the unset values. Clearing has to come before the values are read,
    // because those are added to what is there: "--nature=1,2" keeps both, while "--nature=1
    // --nature=2" keeps only 2.
    const RowFilter unset;
    if (name == "--nature") filter.natures = unset.natures;
    if (name == "--slot") filter.slots = unset.slots;
    if (name == "--ability") filter.abilities = unset.abilities;
    // For the two arrays the count alone is reset; entries beyond it are overwritten as new values
    // come in.
    if (name == "--inherit") filter.inherited_count = 0;
    if (name == "--lineup") filter.lineup_length = 0;
    if (name == "--nature")
        return take_each(value, problem, [&](std::string_view v, Message& p) { return take_nature(v, filter, p); });
    if (name == "--slot")
        return take_each(value, problem,
                         [&](std::string_view v, Message& p) { return take_slot(v, slot_names, filter, p); });
    if (name == "--ability")
        return take_each(value, problem, [&](std::string_view v, Message& p) { return take_ability(v, filter, p); });
    if (name == "--inherit")
        return take_each(value, problem, [&](std::string_view v, Message& p) { return take_inherited(v, filter, p); });
    if (name == "--lineup")
        return take_each(value, problem, [&](std::string_view v, Message& p) { return take_trainer(v, filter, p); });
    // The stats, the limit and the gender are overwritten as a whole, so they need no clearing
    // first.
    if (name == "--min") return take_stats(name, value, filter.min_stats, problem);
    if (name == "--max") return take_stats(name, value, filter.max_stats, problem);
    if (name == "--limit") return take_limit(value, filter, problem);
    // --gender
    filter.gender = gender_named(value);
    if (filter.gender == EggGender::any)
        problem = {"--gender is male or female (" + japanese_text(u8"♂ or ♀, オス or メス"_cp932) + "), not '" +
                       japanese_text(value) + "'",
                   japanese(Words::cli_gender_unknown, {{"value", japanese_text(value)}})};
    return filter.gender != EggGender::any;
}

Taken take_filter(std::string_view arg, SlotNames& slot_names, FindOptions& find, Message& problem) {
    // Compared whole, as these two take no value: "--star=1" is not one of them and ends as an
    // unknown option.
    if (arg == "--star" || arg == "--sync") {
        (arg == "--star" ? find.filter.star : find.filter.sync) = true;
        find.given.emplace_back(arg);
        return Taken::yes;
    }
    for (std::string_view name : valued_filters) {
        if (!matches(arg, name)) continue;
        // Both "--nature" and "--nature=" are caught here. Unlike the options read through
        // take_value, a filter does not take the next argument as its value, which leaves that
        // argument free to be the list's name.
        if (arg.size() <= name.size() + 1) {
            problem = {"option " + std::string(name) + " needs a value: " + std::string(name) + "=...",
                       japanese(Words::cli_needs_value_after_equals, {{"option", name}})};
            return Taken::error;
        }
        // Converted once, here, since the names and marks it is compared with are CP932.
        const std::string value = form_text_of_argument(arg.substr(name.size() + 1));
        if (!take_valued_filter(name, value, slot_names, find.filter, problem)) return Taken::error;
        // Noted only after the value was accepted; a failed option ends the program anyway.
        find.given.emplace_back(name);
        return Taken::yes;
    }
    return Taken::no;
}

// The option that asks for each field, for the messages.
struct FieldOption {
    FilterField field;
    const char* option;
};
// not_shown looks up by field the option to name. --nature stands twice because kawarazu is a
// field apart, and ability has two rows so that the message can say "--ability=dream" when only
// that ability is not shown.
constexpr FieldOption field_options[] = {
    {FilterField::star, "--star"},          {FilterField::sync, "--sync"},
    {FilterField::nature, "--nature"},      {FilterField::kawarazu_nature, "--nature"},
    {FilterField::slot, "--slot"},          {FilterField::stats, "--min"},  // or --max: see not_shown
    {FilterField::gender, "--gender"},      {FilterField::ability, "--ability"},
    {FilterField::dream_ability, "--ability=dream"}, {FilterField::inherit, "--inherit"},
    {FilterField::lineup, "--lineup"},
};

Message not_shown(FilterField field, const RowFilter& filter, const ListKind& kind) {
    // Handled apart because --nature itself may suit the list and just this one nature does not,
    // so naming the option would mislead.
    if (field == FilterField::kawarazu_nature)
        return {"the nature kawarazu is shown by " + english_lists_showing(field) + " only",
                japanese(Words::cli_kawarazu_elsewhere, {{"lists", japanese_text(japanese_lists_showing(field))}})};
    const char* option = "";
    for (const FieldOption& use : field_options)
        if (use.field == field) option = use.option;
    // True when the same list would show the field with --final-only. The message then tells the
    // user to add that box instead of sending them to another list.
    const bool in_final_view = list_shows(kind, true, field);
    // Both options filter the one field stats. If the lower bounds still have their default
    // values, the name to blame is --max.
    const bool only_max = field == FilterField::stats && filter.min_stats == RowFilter{}.min_stats;
    const std::string_view name = only_max ? "--max" : option;
    const std::string_view list = kind.name;
    return {std::string(name) + " applies to " + english_lists_showing(field) + ", not to " + std::string(list) +
                (in_final_view ? " without --final-only" : ""),
            japanese(in_final_view ? Words::cli_filter_needs_final_only : Words::cli_filter_elsewhere,
                     {{"option", name}, {"lists", japanese_text(japanese_lists_showing(field))}, {"list", list}})};
}

// A filter that no row of the list can pass, said as why; the search would find nothing.
Message never_matches(const FilterCheck& check, const RowFilter& filter) {
    // check.item is an index whose table depends on check.why: a stat for the first two reasons, a
    // trainer for the third. The letter is therefore looked up only in the cases that need it.
    const auto stat_letter = [&] { return std::string(stat_letters.substr(static_cast<std::size_t>(check.item), 1)); };
    switch (check.why) {
        case NeverMatch::stat_bounds_crossed: {
            // With --min=20,0,0,0,0,0 and --max=10,31,31,31,31,31 the item is H, and the message
            // says that H cannot be at least 20 and at most 10.
            const std::string letter = stat_letter(), least = std::to_string(filter.min_stats[check.item]),
                              most = std::to_string(filter.max_stats[check.item]);
            return {"--min and --max never match: " + letter + " cannot be at least " + least + " and at most " + most,
                    japanese(Words::cli_stats_never_match, {{"stat", letter}, {"least", least}, {"most", most}})};
        }
        case NeverMatch::inherited_from_both:
            return {"--inherit never matches: " + stat_letter() + " comes from one parent, not from both",
                    japanese(Words::cli_inherited_never_match, {{"stat", stat_letter()}})};
        case NeverMatch::trainer_twice:
            return {"--lineup never matches: a line-up has six different trainers, and " +
                        cp932_to_utf8(TrainerTable[check.item]) + " is given twice",
                    japanese(Words::cli_lineup_never_matches, {{"trainer", japanese_text(TrainerTable[check.item])}})};
        case NeverMatch::kawarazu_without_its_box:
            return {"--nature never matches: kawarazu shows only with --kawarazu, the box of the parent that passes its "
                    "nature on",
                    japanese(Words::cli_kawarazu_never_matches)};
        case NeverMatch::dream_with_metamon:
            return {"--ability=dream never matches with --metamon: with that parent no egg has the dream ability",
                    japanese(Words::cli_dream_never_matches)};
        case NeverMatch::none: break;
    }
    // Reached for NeverMatch::none only; refusal calls this just when the verdict is
    // never_matches.
    return {};
}

// Why find refuses its filter, if it does: one the list does not show, or one no row passes.
std::optional<Message> refusal(const FindOptions& find, const ListKind& kind, const ListRequest& request) {
    // The request is needed as well as the filter, because some filters depend on the form's
    // boxes: kawarazu needs its box ticked, and the dream ability does not go with --metamon.
    const FilterCheck check = check_filter(kind, find.filter, request);
    if (check.verdict == FilterVerdict::not_shown) return not_shown(check.field, find.filter, kind);
    if (check.verdict == FilterVerdict::never_matches) return never_matches(check, find.filter);
    return std::nullopt;
}

// What a written list was not as typed: the range of a list (the last count above the
// clamp, or after the first), or the ★ of a search judged for both IDs 0.
std::optional<Message> written_note(const FormReading& reading, const FindOptions& find, const ListRequest& request) {
    if (find.find) {
        // A search gets no note about its range, as main has already refused a reversed one and
        // max_last_count is only its default, not a limit.
        if (!judges_star_for_ids_zero(find.filter, request.omote_id, request.ura_id)) return std::nullopt;
        return Message{"the colour variant marks were judged for IDs 0: give your own with --omote-id and --ura-id",
                       japanese(Words::cli_star_judged_for_ids_zero)};
    }
    // Compared with the count as typed, so that the message repeats what the user wrote. This test
    // comes first: with --first=20000 and --last=15000 the reversed range is the note given, not
    // the end of the list.
    if (request.first > reading.typed_last) {
        const std::string first = std::to_string(request.first), last = std::to_string(reading.typed_last);
        return Message{"--first " + first + " is after --last " + last + ": the list holds its header only",
                       japanese(Words::cli_counts_reversed_header_only,
                                {{"first", japanese_number(request.first)}, {"last", japanese_number(reading.typed_last)}})};
    }
    if (reading.typed_last > max_last_count)
        return Message{"the list ends at count " + std::to_string(max_last_count) + "; find searches beyond it",
                       japanese(Words::cli_list_ends_at_last_count, {{"most", japanese_number(max_last_count)}})};
    return std::nullopt;
}

// "koteilist_kensaku.txt: 12 rows", and where the limit ended the search and the next rows
// begin: "koteilist_kensaku.txt: 1 row (the limit, at count 5123; the next rows from
// --from=5124)"; a list to standard output is named so.
std::string kept_text(const Voice& voice, const ListResult& result, bool to_standard_output) {
    const ListOutcome& list = result.list;
    const std::string rows = number_text(voice, list.rows);
    if (!voice.japanese) {
        // A single row is "1 row", while 0 and the rest are "rows".
        std::string text = (to_standard_output ? std::string("standard output") : result.file_name) + ": " + rows +
                           (list.rows == 1 ? " row" : " rows");
        if (list.limit_reached)
            text += " (the limit, at count " + std::to_string(list.limit_count) + "; the next rows from --from=" +
                    std::to_string(next_page_first(list)) + ")";
        return text;
    }
    // Nothing found has sentences of its own in Japanese, and there is no limit to report, since
    // the least limit is one row.
    if (list.rows == 0)
        return to_standard_output ? japanese(Words::cli_found_nothing_on_standard_output)
                                  : japanese(Words::cli_found_nothing, {{"file", result.file_name}});
    std::string text = to_standard_output ? japanese(Words::cli_written_to_standard_output, {{"rows", rows}})
                                          : japanese(Words::cli_written, {{"rows", rows}, {"file", result.file_name}});
    // The count where the search stopped is written with Japanese grouping, but the next one in
    // plain digits, because it is meant to be typed back after --from=.
    if (list.limit_reached)
        text += japanese(Words::cli_limit_reached, {{"at", japanese_number(list.limit_count)},
                                                    {"next", std::to_string(next_page_first(list))}});
    return text;
}

// What became of the previous list, and of the new file of a list that was not written when
// it could not be removed: nothing, or words that follow the sentence of the failure.
std::string aftermath(const Voice& voice, const ListResult& result, bool previous_said) {
    // previous_said is true when the caller wants the previous list mentioned here. say_stopped
    // passes false, as its own sentence already tells what became of that list.
    const FileOutcome& file = result.file;
    std::string text;
    if (voice.japanese && previous_said && file.previous_kept)
        text += japanese(Words::cli_previous_list_kept, {{"file", result.file_name}});
    if (!voice.japanese && previous_said && file.previous_kept) text += "; the previous list is unchanged";
    // Zero means that no file was left behind, so there is nothing more to add.
    if (file.leftover_error == 0) return text;
    // Tested before the system's reason is given: here the leftover is the user's previous list,
    // and calling it a new file that could not be removed might lead them to delete it.
    if (file.leftover_holds_previous)
        return text + (voice.japanese ? japanese(Words::cli_previous_in_leftover, {{"leftover", file.leftover}})
                                      : "; the previous list is kept in " + file.leftover);
    const std::string reason = system_reason(voice, file.leftover_error);
    if (voice.japanese)
        return text + japanese(Words::cli_leftover_not_removed, {{"leftover", file.leftover}, {"reason", reason}});
    return text + "; its new file " + file.leftover + " could not be removed: " + reason;
}

// A list stopped by a signal is said to be, unless it went through to a pipe or a device.
void say_stopped(const Voice& voice, const ListResult& result) {
    const FileOutcome& file = result.file;
    // What went straight to a pipe or device has no previous list that could be kept, so neither
    // sentence would fit.
    if (file.written_through) return;
    std::string text;
    if (voice.japanese)
        text = japanese(file.previous_kept ? Words::cli_stopped_previous_kept : Words::cli_stopped_nothing_written,
                        {{"file", result.file_name}});
    else
        text = std::string(result.file_name) + ": stopped; " +
               (file.previous_kept ? "the previous list is unchanged" : "no list was written");
    speak(voice, stderr, text + aftermath(voice, result, false) + "\n");
}

// Why the list's file could not be written: what stands in the way, or the system's reason.
std::string not_written_reason(const Voice& voice, const ListResult& result) {
    const FileOutcome& file = result.file;
    struct InTheWayWords {
        InTheWay what;
        const char* english;  // the name follows, or stands at {name}
        Words japanese;
    };
    // Known obstacles are told in words that name the file or folder, which says more than an
    // error number. A new InTheWay value without a row here falls through to the system's reason.
    constexpr InTheWayWords words[] = {
        {InTheWay::new_file_in_use, "another program is writing the same list into {name}", Words::cli_new_file_in_use},
        {InTheWay::new_file_not_ours, "{name} is in the way (another user's, or not a plain file), left as it is",
         Words::cli_new_file_not_ours},
        {InTheWay::folder, "the folder {name} does not let this user add a file", Words::cli_folder_refuses_files},
        {InTheWay::foreign_link, "{name} is a link another user made in a shared folder, not followed",
         Words::cli_foreign_link},
    };
    for (const InTheWayWords& w : words)
        if (file.in_the_way == w.what)
            return voice.japanese ? japanese(w.japanese, {{"name", file.in_the_way_name}})
                                  : fill_gaps(w.english, {{"name", file.in_the_way_name}}, TextBytes::utf8);
    // Both error numbers are passed on, and system_reason makes the text from them.
    return system_reason(voice, result.error, file.windows_error);
}

// The reason comes first and the aftermath follows it, here with the previous list included, since
// this sentence does not mention it.
void say_not_written(const Voice& voice, const ListResult& result, bool to_standard_output) {
    const std::string reason = not_written_reason(voice, result);
    std::string text;
    if (voice.japanese)
        text = to_standard_output ? japanese(Words::cli_standard_output_not_written, {{"reason", reason}})
                                  : japanese(Words::cli_not_written, {{"file", result.file_name}, {"reason", reason}});
    else
        text = "cannot write " + (to_standard_output ? std::string("standard output") : result.file_name) + ": " + reason;
    speak(voice, stderr, "quillmarsh-cli: " + text + aftermath(voice, result, true) + "\n");
}

int print_written(const Voice& voice, const ListResult& result, bool to_standard_output, bool search) {
    // Cleared so that a value found after printing comes from the printing and not from an earlier
    // call.
    errno = 0;
    bool printed = true;
    // The list itself is on standard output, so the number of rows goes to stderr to keep it out
    // of the data. A plain list says nothing more.
    if (to_standard_output) {
        if (search) speak(voice, stderr, kept_text(voice, result, true) + "\n");
        return 0;
    }
    // The file's name alone is what a script reads, in every language.
    if (search)
        printed = speak(voice, stdout, kept_text(voice, result, false) + "\n");
    else
        printed = std::printf("%s\n", result.file_name) >= 0;
    // Output is buffered, so a full disk or a closed pipe may show only at the flush; a successful
    // printf alone does not prove that the name got out.
    if (!printed || std::fflush(stdout) != 0) {
        // A reader that has gone away is dealt with before any message about it is made.
        if (errno == EPIPE) end_for_broken_pipe();
        // EIO stands in when printing failed without setting errno, so that the message does not
        // give the reason for error 0.
        const std::string reason = system_reason(voice, errno != 0 ? errno : EIO);
        speak(voice, stderr,
              "quillmarsh-cli: " +
                  (voice.japanese ? japanese(Words::cli_name_not_printed, {{"file", result.file_name}, {"reason", reason}})
                                  : "wrote " + std::string(result.file_name) + ", but cannot print its name: " + reason) +
                  "\n");
        // The list is on disk, but a script that reads its name got none, so the run counts as
        // failed.
        return 1;
    }
    return 0;
}

}  // namespace

// Works in a fixed order: config.txt fills the form, the arguments are typed over it, the form is
// read once, a search is checked and given its range, and then the list is written. Usage errors
// all return before the writing starts, so they leave the files alone.
int main(int argc, char** argv) {
    const Voice voice = user_voice();
    MemoryForm form;
    // Applied before the arguments, so that an option replaces what config.txt put into the same
    // edit or box.
    if (const auto settings = read_startup_settings()) apply_startup_settings(form, *settings);

    const ListKind* kind = nullptr;
    std::optional<std::string> output;
    ListEncoding encoding = ListEncoding::cp932;
    FindOptions find;
    SlotNames slot_names;
    // Kept and judged only after the loop, because find may stand after --first in the arguments.
    std::optional<std::string_view> form_range_option;  // --first or --last, which find does not take
    // Tells refused_text whether an unreadable text came from an option or was there from the
    // start.
    std::array<bool, form_field_count> typed_fields{};   // the edits an option typed into
    const auto needs_value = [&](std::string_view option) {
        return usage_error(voice, {"option " + std::string(option) + " needs a value",
                                   japanese(Words::cli_needs_value, {{"option", option}})});
    };
    const std::string japanese_lists = japanese_text(japanese_list_names());
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Acts as soon as it is reached, so a usage error in an earlier argument is reported
        // instead of the help.
        if (arg == "--help" || arg == "-h") {
            speak(voice, stdout, voice.japanese ? japanese_text(japanese_help()) : english_help());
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
            if (!take_value(arg, text_option->name, argc, argv, i, value)) return needs_value(arg);
            // The text goes into the edit unread, even if it is no number. read_list_request
            // judges it later by the same rules as a text from config.txt.
            form.set_control_text(text_option->edit_id, form_text_of_argument(value).c_str());
            typed_fields[static_cast<std::size_t>(text_option->field)] = true;
            if (text_option->edit_id == first_edit_id || text_option->edit_id == last_edit_id)
                form_range_option = form_range_option.value_or(text_option->name);
            continue;
        }
        if (matches(arg, "--output")) {
            // emplace makes an empty string for take_value to fill. From then on output is set,
            // which keeps an empty path, refused just below, apart from an option not given.
            if (!take_value(arg, "--output", argc, argv, i, output.emplace())) return needs_value("--output");
            if (output->empty())
                return usage_error(voice, {"--output needs a path to write to; standard output is --output=-",
                                           japanese(Words::cli_output_empty)});
            continue;
        }
        if (matches(arg, "--encoding")) {
            std::string value;
            if (!take_value(arg, "--encoding", argc, argv, i, value)) return needs_value("--encoding");
            const auto named = list_encoding_named(value);
            if (!named)
                return usage_error(voice, {"--encoding is cp932 or utf-8, not '" + value + "'",
                                           japanese(Words::cli_encoding_unknown, {{"value", value}})});
            encoding = *named;
            continue;
        }
        if (matches(arg, "--from") || matches(arg, "--to")) {
            // Without "=" find gives npos and the name is the whole argument, so "--from" and
            // "--from=5" give the same name for the messages.
            const std::string_view name = arg.substr(0, arg.find('='));
            std::string value;
            if (!take_value(arg, name, argc, argv, i, value)) return needs_value(name);
            constexpr auto lowest = std::numeric_limits<std::int32_t>::min(), highest = std::numeric_limits<std::int32_t>::max();
            const std::string text = form_text_of_argument(value);
            const WholeNumber count = whole_number(text, lowest, highest);
            const std::string typed = japanese_text(text);
            // A whole number without a value is one outside 32 bits, such as 3000000000; a text
            // that is no number at all is told so separately below.
            if (!count.number && count.whole)
                return usage_error(
                    voice, {std::string(name) + " takes " + std::to_string(lowest) + " to " + std::to_string(highest) +
                                ", not " + typed,
                            japanese(Words::cli_count_out_of_range, {{"option", name},
                                                                     {"lowest", japanese_number(lowest)},
                                                                     {"highest", japanese_number(highest)},
                                                                     {"value", typed}})});
            if (!count.number)
                return usage_error(voice, {std::string(name) + " needs a whole number, not '" + typed + "'",
                                           japanese(Words::cli_count_not_whole, {{"option", name}, {"value", typed}})});
            (name == "--from" ? find.from : find.to) = static_cast<std::int32_t>(*count.number);
            find.given.emplace_back(name);
            continue;
        }
        Message problem;
        const Taken filter = take_filter(arg, slot_names, find, problem);
        if (filter == Taken::error) return usage_error(voice, problem);
        if (filter == Taken::yes) continue;
        if (take_box(arg, form)) continue;
        // Reached when no option has claimed the argument, so whatever still starts with a dash is
        // unknown. Without this test it would be reported as an unknown list.
        if (arg.substr(0, 1) == "-")
            return usage_error(voice, {"unknown option " + std::string(arg), japanese(Words::cli_unknown_option, {{"option", arg}})});
        // Counts as the command only once and only before a list's name; anywhere else the word is
        // treated as the name of a list.
        if (arg == "find" && kind == nullptr && !find.find) {
            find.find = true;
            continue;
        }
        // The same list named twice is refused too, as the second name is not compared with the
        // first.
        if (kind != nullptr)
            return usage_error(voice, {"one list is given at a time, not " + std::string(kind->name) + " and " + std::string(arg),
                                       japanese(Words::cli_two_lists, {{"first", kind->name}, {"second", arg}})});
        kind = find_list_kind(arg);
        if (kind == nullptr)
            return usage_error(voice, {"unknown list " + std::string(arg) + ": " + english_list_names(),
                                       japanese(Words::cli_unknown_list, {{"list", arg}, {"lists", japanese_lists}})});
    }
    if (kind == nullptr)
        return usage_error(voice, {"a list name is needed: " + english_list_names(),
                                   japanese(Words::cli_no_list, {{"lists", japanese_lists}})});

    const FormReading reading = read_list_request(form);
    if (!reading.refusals.empty()) {
        // Only the first refusal is reported; the next one shows once that text is corrected.
        const FieldRefusal& refusal = reading.refusals.front();
        return usage_error(voice, refused_text(refusal, typed_fields[static_cast<std::size_t>(refusal.field)]));
    }
    // A copy, because find replaces its range below while written_note still needs the reading as
    // typed.
    ListRequest request = reading.request;
    if (find.find) {
        if (form_range_option)
            return usage_error(voice, {"find takes --from and --to, not " + std::string(*form_range_option),
                                       japanese(Words::cli_find_takes_from_to, {{"option", *form_range_option}})});
        if (const auto problem = refusal(find, *kind, request)) return usage_error(voice, *problem);
        // The form's counts give way to those of find. These come from --from and --to as typed
        // and may be negative or lie beyond max_last_count, up to the 32-bit limits checked above.
        request.first = find.from.value_or(0);
        request.last = find.to.value_or(max_last_count);
        if (request.first > request.last)
            return usage_error(voice, {"--from " + std::to_string(request.first) + " is after --to " + std::to_string(request.last),
                                       japanese(Words::cli_counts_reversed, {{"from", japanese_number(request.first)},
                                                                             {"to", japanese_number(request.last)}})});
    } else if (!find.given.empty()) {
        // Shows the command that was probably meant: for egg with --star it gives "quillmarsh-cli
        // find egg --star". Just the first filter is shown, without its value.
        const std::string command = "quillmarsh-cli find " + std::string(kind->name) + " " + find.given.front();
        return usage_error(voice, {find.given.front() + " is an option of find: " + command,
                                   japanese(Words::cli_option_of_find, {{"option", find.given.front()}, {"command", command}})});
    }

    // A search never replaces the list it searches: its rows go to a file of their own.
    const std::string own_file = find.find ? search_file_name(kind->file_name) : kind->file_name;
    // Points into output or own_file, so neither may change or go out of scope before the last use
    // of path.
    const char* path = output ? output->c_str() : own_file.c_str();
    SearchProgress progress;
    // Installed once the arguments are accepted and before the first file is touched, so that a
    // stop during the writing can be reported with what became of the list.
    catch_interrupts(progress);
    const auto write = [&] {
        // Called inside write and not before it, so that it runs on whichever thread does the
        // writing.
        interrupts_reach_this_thread();
        // A null filter means a plain list. The slot names read for --slot are handed on in the
        // same table, which stays as it was made if no slot was named.
        return write_list_command(*kind, request, slot_names.table, path, find.find ? &find.filter : nullptr,
                                  encoding, &progress);
    };
    const ListResult result =
        find.find ? run_with_progress_line(write, progress, position_count(row_positions(request)), voice) : write();
    // /dev/stdout and the like are standard output too.
    const bool to_standard_output = std::strcmp(path, "-") == 0 || result.file.descriptor == 1;
    // Looked at before the result, because a stopped list is also one that is not ok and would
    // otherwise be reported as a failure to write.
    if (const int signal = interrupting_signal()) {
        // A list written before the stop is said to be; one stopped left the previous list as it was.
        if (result.ok())
            print_written(voice, result, to_standard_output, find.find);
        else
            say_stopped(voice, result);
        end_by_signal(signal);
    }
    if (!result.ok()) {
        // When the reader of a pipe has closed it, as head does after its last line, there is
        // nobody to tell about a list that was not written in full.
        if (result.error == EPIPE && to_standard_output) end_for_broken_pipe();
        say_not_written(voice, result, to_standard_output);
        return 1;
    }
    // Given only for a list that was written, and on stderr, so that stdout still holds nothing
    // but the list or the line with its name.
    if (const std::optional<Message> note = written_note(reading, find, request))
        speak(voice, stderr, "quillmarsh-cli: " + said(voice, *note) + "\n");
    return print_written(voice, result, to_standard_output, find.find);
}

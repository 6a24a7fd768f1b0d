/*
 * Builds the help text in English and Japanese, and the phrases that name lists in usage errors,
 * from the table of lists, so that a change to the table reaches all of them. The two help
 * functions write one row per list and pass them to help, which joins the names of the lists that
 * show a filter. filled then puts these into the template line by line, and fitted breaks a line
 * that grew too wide. Japanese text stays CP932 all the way, which lets fitted take a byte for a
 * column; main converts the result before printing it. No state is kept between calls.
 */
#include "help.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "lists/list_kinds.h"
#include "ui/messages.h"

namespace quillmarsh {

namespace {

// {lists} is the table of lists; each other gap the lists that show a filter. ASCII only:
// an English console on Windows reads no CP932.
constexpr const char* english_usage =
    "usage: quillmarsh-cli LIST [options]\n"
    "       quillmarsh-cli find LIST [filters] [--from=COUNT] [--to=COUNT] [options]\n"
    "Writes one list, as the window's button of that name does, and prints the file's name.\n"
    "find writes the same list with only the rows that pass every filter given, over any\n"
    "range of counts, into the list's search file beside it (koteilist_kensaku.txt for\n"
    "koteilist.txt: the list's name with _kensaku), never into the list itself, and prints\n"
    "the file's name and the number of rows kept.\n"
    "LIST is one of:\n"
    "{lists}"
    "The form's edits (also --name TEXT):\n"
    "  --seed=TEXT      seed: hexadecimal, 0x allowed, at most 16 digits (default empty: 0)\n"
    "  --offset=TEXT    offset (default empty: 0)\n"
    "  --first=TEXT     first consumption count (default 0)\n"
    "  --last=TEXT      last consumption count; the list ends at most 9990 (default 1000)\n"
    "  --omote-id=TEXT  first (omote) ID (default empty: 0)\n"
    "  --ura-id=TEXT    second (ura) ID (default empty: 0)\n"
    "  These are decimal, at most 8 characters with the sign: -9999999 to 99999999.\n"
    "Every number may be typed in full-width digits, with blanks around it; a text that is\n"
    "no number is a usage error that names the character in the way.\n"
    "The form's boxes, ticked or cleared:\n"
    "  --metamon --kawarazu --id-correction --final-only\n"
    "  --no-metamon --no-kawarazu --no-id-correction --no-final-only\n"
    "find, instead of --first and --last:\n"
    "  --from=COUNT --to=COUNT   the range of consumption counts, whole numbers from\n"
    "                            -2147483648 to 2147483647 (default 0 and 9990)\n"
    "find's filters (a row is kept when it shows all of them):\n"
    "  --star               the colour variant mark ({star})\n"
    "  --sync               the synchronisation mark ({sync})\n"
    "  --nature=N[,N...]    one of these natures, by name (as the list writes it, in hiragana\n"
    "                       or katakana, with or without its full-width spaces) or number 0 to 24 ({nature}); the egg list also knows the name of kawarazu\n"
    "  --slot=N[,N...]      the appearance slot is one of these, 1 to 12 as the lines of\n"
    "                       yasei.txt, or by the name of a line, in either kana ({slot})\n"
    "  --min=H,A,B,C,D,S    each stat at least this, 0 to 31 ({stats})\n"
    "  --max=H,A,B,C,D,S    each stat at most this, 0 to 31 ({stats})\n"
    "  --lineup=T[,T...]    the line-up begins with these trainers in this order, by name\n"
    "                       or number 0 to 51 ({lineup})\n"
    "  --gender=male|female ({gender}; also the marks the list writes, and the Japanese words\n"
    "                       for them in either kana)\n"
    "  --ability=A[,A...]   the ability is one of 1, 2, dream ({ability}; dream with --final-only)\n"
    "  --inherit=X[,X...]   the inherited stats include each X: H, A, B, C, D or S, alone or\n"
    "                       with the parent as the list writes it ({inherit}, with --final-only)\n"
    "  --limit=N            keep the first N rows that pass, and stop there; it says the\n"
    "                       --from= that goes on with the next rows\n"
    "The values of a list are apart at commas, half-width or Japanese. A nature or trainer\n"
    "that is none gives the nearest names. A filter that no row can pass is a usage error.\n"
    "Any option given twice: the last one given counts (of --x and --no-x too).\n"
    "Output:\n"
    "  --output=PATH    write the list to PATH instead of its own file (or find's search\n"
    "                   file); - for standard output\n"
    "  --encoding=cp932|utf-8   the list's encoding (default cp932, as the window writes it under\n"
    "                           code page 932 or a locale that is not UTF-8)\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "The form starts as the window's does, with config.txt of the working folder applied.\n"
    "Lists have CR LF line ends. Exit status: 0 written, 1 not written, 2 usage error.\n";

// Where a line that a set of lists fills breaks, and where its next line starts: the
// column of the options' descriptions.
struct HelpLayout {
    // The most bytes a line may hold, its line end not counted.
    std::size_t width;
    // Spaces put before the rest of a broken line, and also the offset where fitted starts looking
    // for a break. The template must have a character begin at this byte, not the second half of a
    // Japanese one.
    std::size_t indent;
};
constexpr HelpLayout english_layout{87, 23};
constexpr HelpLayout japanese_layout{80, 20};

// Keeps the order of list_kinds, which need not be that of the buttons. The views point at the
// names in the table, so they need no owner here.
template <class Keeps>
std::vector<std::string_view> names_of_lists(Keeps&& keeps) {
    std::vector<std::string_view> names;
    for (const ListKind& kind : list_kinds)
        if (keeps(kind)) names.emplace_back(kind.name);
    return names;
}

// The two sets of fields are united, so a list counts when its usual view, its final view or both
// show the field. The help uses this one, as its template itself says where --final-only is
// needed.
std::vector<std::string_view> lists_showing_in_any_view(FilterField field) {
    return names_of_lists([&](const ListKind& kind) { return holds_field(kind.filters | kind.final_filters, field); });
}

// Shares no list with lists_showing_in_every_view: together the two give the lists of
// lists_showing_in_any_view, split by whether --final-only is needed.
std::vector<std::string_view> lists_showing_in_final_view_only(FilterField field) {
    return names_of_lists([&](const ListKind& kind) {
        return !holds_field(kind.filters, field) && holds_field(kind.final_filters, field);
    });
}

std::vector<std::string_view> lists_showing_in_every_view(FilterField field) {
    return names_of_lists([&](const ListKind& kind) { return holds_field(kind.filters, field); });
}

// Takes views or owned strings. A non-empty last replaces between before the final name: egg,
// wild, dome with ", " and " or " give "egg, wild or dome", and two names get " or " alone. No
// names give an empty text.
template <class Names>
std::string joined(const Names& names, std::string_view between, std::string_view last = {}) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() && !last.empty() ? last : between;
        text += names[i];
    }
    return text;
}

// Follows the order of the buttons, unlike names_of_lists, which goes through list_kinds.
std::vector<std::string_view> names_by_button() {
    std::vector<std::string_view> names;
    for (const ListKind* kind : list_kinds_by_button) names.emplace_back(kind->name);
    return names;
}

// Leaves at least one space after the text even when it fills the column: "wild" at width 10 gets
// six spaces, while a text of 10 bytes becomes 11 and pushes the next column right by one.
std::string padded(std::string_view text, std::size_t width) {
    std::string line(text);
    line.resize(std::max(width, text.size() + 1), ' ');
    return line;
}

// Compares whole characters, so the second byte of a Japanese character is not taken for a
// one-byte mark.
template <std::size_t n>
bool is_one_of(std::string_view unit, const std::string_view (&marks)[n]) {
    return std::find(std::begin(marks), std::end(marks), unit) != std::end(marks);
}

// A CP932 line broken where it is wider than the layout (a byte is a column): at its last
// space or, in Japanese, beside a Japanese character where no mark forbids it, with the
// next line at the indent.
std::string fitted(std::string line, const HelpLayout& layout) {
    std::string lines;
    // Each pass moves one finished line to lines and measures the indented rest again. A cut lies
    // beyond the indent, so the rest is shorter each time and the loop ends. With indent 20, a
    // line of 100 bytes cut at a space at byte 78 leaves 21 bytes, which become a line of 41.
    while (line.size() > layout.width) {
        std::size_t cut = 0;  // the last place to break, 0 for none
        bool at_space = false;
        std::string_view before;
        // Starting at the indent keeps a break out of the blank margin, which would give an empty
        // line and the same rest again.
        for (std::size_t at = layout.indent; at < line.size();) {
            const std::size_t size = is_cp932_lead_byte(static_cast<unsigned char>(line[at])) ? 2 : 1;
            const std::string_view unit = std::string_view(line).substr(at, size);
            // A character that starts exactly at the width may still be the cut, since the line
            // before it then has just that many bytes.
            if (at > layout.width) break;
            if (line[at] == ' ' && at > layout.indent) {
                cut = at;
                at_space = true;
            } else if (!before.empty() && (size == 2 || before.size() == 2) && before != " " &&
                       !is_one_of(unit, marks_no_line_begins_with) && !is_one_of(before, marks_no_line_ends_with)) {
                // One of the two neighbours has to be a two-byte character, so option names and
                // numbers in ASCII stay whole. After a space no cut is made here, because the
                // space itself was already taken as one. A later place overwrites an earlier one,
                // which fills the line as far as it can go.
                cut = at;
                at_space = false;
            }
            before = unit;
            at += size;
        }
        // With no place to break, the line stays too wide rather than being cut inside a word.
        if (cut == 0) break;
        lines.append(line, 0, cut).append("\n");
        // The space at the cut is dropped, so that the next line starts exactly at the indent; a
        // cut between characters drops nothing.
        line = std::string(layout.indent, ' ') + line.substr(cut + (at_space ? 1 : 0));
    }
    return lines + line;
}

// The template with its gaps filled; a line a gap filled is fitted to the layout.
std::string filled(std::string_view text, GapValues values, const HelpLayout& layout) {
    std::string help;
    for (std::size_t at = 0; at < text.size();) {
        // The last line may have no line end: find then gives npos, and min turns that into the
        // end of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        const std::string line_filled = fill_gaps(line, values);
        // Lines without a gap keep the layout they have in the template. The line of {lists} is
        // left alone too, as its value brings line ends of its own and its rows are already in
        // columns. Filling comes before fitting because the width depends on the names put in.
        const bool fit = next_gap(line, 0) != std::string_view::npos && line_filled.find('\n') == std::string::npos;
        help += fit ? fitted(line_filled, layout) : line_filled;
        // A line end is added just where the template had one, so the text neither gains nor loses
        // one at its end.
        if (end < text.size()) help += '\n';
        at = end + 1;
    }
    return help;
}

// Both languages share this step and differ in template, table rows, separator and layout. A gap
// added to a template needs its value here as well.
std::string help(std::string_view text, const std::string& lists, std::string_view between, const HelpLayout& layout) {
    const auto set = [&](FilterField field) { return joined(lists_showing_in_any_view(field), between); };
    const std::string star = set(FilterField::star), sync = set(FilterField::sync), nature = set(FilterField::nature),
                      slot = set(FilterField::slot), stats = set(FilterField::stats), lineup = set(FilterField::lineup),
                      gender = set(FilterField::gender), ability = set(FilterField::ability),
                      inherit = set(FilterField::inherit);
    return filled(text,
                  {{"lists", lists}, {"star", star}, {"sync", sync}, {"nature", nature}, {"slot", slot},
                   {"stats", stats}, {"lineup", lineup}, {"gender", gender}, {"ability", ability}, {"inherit", inherit}},
                  layout);
}

}  // namespace

std::string english_help() {
    std::string lists;
    // Two spaces and columns of 10 and 22 put the file name at column 34, counted from 0. The row
    // ends with its own line end, which the template relies on: the text after {lists} follows
    // there without one.
    for (const ListKind* kind : list_kinds_by_button)
        lists += "  " + padded(kind->name, 10) + padded(kind->english, 22) + kind->file_name +
                 (kind->names_slots ? " (slot names from yasei.txt)" : "") + "\n";
    return help(english_usage, lists, ", ", english_layout);
}

std::string japanese_help() {
    std::string lists;
    // The brackets take four of the 18 bytes, so a label of up to 13 bytes keeps the file names
    // aligned at column 30. All the parts are CP932 so that bytes and columns agree.
    for (const ListKind* kind : list_kinds_by_button)
        lists += "  " + padded(kind->name, 10) + padded(u8"「"_cp932 + std::string(kind->button_label) + u8"」"_cp932, 18) +
                 kind->file_name + std::string(kind->names_slots ? words_of(Words::cli_help_slot_names) : "") + "\n";
    return help(words_of(Words::cli_help), lists, u8"、"_cp932, japanese_layout);
}

std::string english_list_names() { return joined(names_by_button(), ", ", " or "); }

// No last separator is given, so the same mark stands between all the names. The result is CP932;
// main passes it through japanese_text before it enters a message.
std::string japanese_list_names() { return joined(names_by_button(), u8"、"_cp932); }

std::string english_lists_showing(FilterField field) {
    // The usual views come first and the final views after them, so a list that needs --final-only
    // is told apart from one that shows the field anyway.
    const auto every = lists_showing_in_every_view(field), final_only = lists_showing_in_final_view_only(field);
    std::string text;
    if (!every.empty()) text = "the " + joined(every, ", ", " and ") + (every.size() == 1 ? " list" : " lists");
    if (!final_only.empty()) {
        std::vector<std::string> views;
        // Spelled as it would be typed, for the brackets after the phrase: egg alone gives "the
        // egg list's final view (egg --final-only)". If other lists show the field in their usual
        // view, this part is joined to theirs with " and ".
        for (std::string_view name : final_only) views.push_back(std::string(name) + " --final-only");
        text += (text.empty() ? "" : " and ") + std::string("the ") + joined(final_only, ", ", " and ") +
                (final_only.size() == 1 ? " list's final view (" : " lists' final views (") + joined(views, ", ") + ")";
    }
    return text;
}

// Owned strings are needed here because the names with --final-only are made on the spot and the
// table has no text a view could point to.
std::string japanese_lists_showing(FilterField field) {
    std::vector<std::string> names;
    for (std::string_view name : lists_showing_in_every_view(field)) names.emplace_back(name);
    for (std::string_view name : lists_showing_in_final_view_only(field)) names.push_back(std::string(name) + " --final-only");
    return joined(names, u8"、"_cp932);
}

}  // namespace quillmarsh

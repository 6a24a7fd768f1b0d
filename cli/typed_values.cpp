/*
 * Turns typed arguments into forms that can be checked against CP932 data: numbers, separated
 * values and names. form_text_of_argument produces CP932 from a UTF-8 argument, and the other
 * functions here read CP932 bytes. Names are compared as folded character codes, so exact
 * matching, substring search and edit distance all ignore the same differences. No state is kept
 * between calls, and the views returned point into the caller's text, which must outlive them.
 */
#include "typed_values.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/cp932_literal.h"
#include "core/natures.h"
#include "lists/cp932.h"
#include "lists/typed_number.h"
#include "lists/unicode.h"

namespace quillmarsh {
namespace {

// Bytes of an argument, for the decoder.
struct ArgumentBytes {
    std::string_view text;
    std::size_t at = 0;
    // -1 marks the end, since a byte read as unsigned is 0 to 255.
    int peek() const { return at < text.size() ? static_cast<unsigned char>(text[at]) : -1; }
    void skip() { ++at; }
};

// A name's characters as a person may type them: hiragana and katakana alike, letters in
// either case, without the full-width filling the lists write.
std::vector<int> folded_name(std::string_view cp932) {
    const std::string_view name = without_filling(cp932);
    std::vector<int> characters;
    for (std::size_t at = 0; at < name.size();) characters.push_back(folded_cp932_character(name, at));
    return characters;
}

// Keeps one row of the distance table: before row[j] is overwritten, its old value moves to
// diagonal for the next column.
std::size_t edit_distance(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            diagonal = std::exchange(row[j], std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])}));
    }
    return row[b.size()];
}

}  // namespace

std::string form_text_of_argument(std::string_view argument) {
    ArgumentBytes bytes{argument};
    bool beyond_ascii = false;
    for (char32_t c; (c = unicode::take_utf8(bytes)) != unicode::end_of_text;) {
        // Bytes that are not UTF-8 go back unchanged, even if earlier characters were well formed.
        if (c == unicode::ill_formed) return std::string(argument);
        beyond_ascii = beyond_ascii || c >= 0x80;
    }
    return beyond_ascii ? utf8_to_cp932(argument, cp932_unmapped) : std::string(argument);
}

WholeNumber whole_number(std::string_view cp932, std::int64_t lowest, std::int64_t highest) {
    const TypedNumber typed = read_typed_number(cp932, whole_number_rule);
    // Too many digits still counts as whole, so a caller can tell an oversized number from text
    // that is no number.
    const bool whole = typed.digits != 0 && (typed.ok() || typed.problem == NumberProblem::too_many_digits);
    return {typed.digits != 0 ? typed.within(lowest, highest) : std::nullopt, whole};
}

std::vector<std::string_view> split_values(std::string_view cp932) {
    constexpr std::string_view separators[] = {",", u8"、"_cp932, u8"，"_cp932};
    std::vector<std::string_view> values;
    std::size_t start = 0;
    for (std::size_t at = 0; at < cp932.size();) {
        // Stepping by whole characters keeps a trail byte from starting a false separator: 83 81
        // followed by 41 contains 81 41, the bytes of "、".
        const std::size_t size = is_cp932_lead_byte(static_cast<unsigned char>(cp932[at])) ? 2 : 1;
        const std::string_view character = cp932.substr(at, size);
        at += size;
        if (std::find(std::begin(separators), std::end(separators), character) == std::end(separators)) continue;
        values.push_back(cp932.substr(start, at - size - start));
        start = at;
    }
    // The last value has no separator after it, so "1,,3" gives "1", "" and "3", and empty text
    // gives one empty value.
    values.push_back(cp932.substr(std::min(start, cp932.size())));
    return values;
}

bool names(std::string_view typed, std::string_view cp932_name) {
    const std::vector<int> name = folded_name(cp932_name);
    return !name.empty() && folded_name(typed) == name;
}

std::vector<std::string_view> nearest_names(std::string_view typed, const std::vector<std::string_view>& names) {
    const std::vector<int> wanted = folded_name(typed);
    std::vector<std::string_view> nearest;
    if (wanted.empty()) return nearest;
    for (std::string_view name : names) {
        const std::vector<int> folded = folded_name(name);
        if (std::search(folded.begin(), folded.end(), wanted.begin(), wanted.end()) != folded.end())
            nearest.push_back(without_filling(name));
    }
    // Up to five characters allow one edit, six allow two, nine allow three.
    const std::size_t most = std::max<std::size_t>(1, wanted.size() / 3);
    // Runs only when no name contains the typed text, and stops at the smallest distance that
    // finds any; distance 0 would already have matched above.
    for (std::size_t distance = 1; nearest.empty() && distance <= most; ++distance)
        for (std::string_view name : names)
            if (edit_distance(folded_name(name), wanted) == distance) nearest.push_back(without_filling(name));
    if (nearest.size() > 3) nearest.resize(3);
    return nearest;
}

}  // namespace quillmarsh

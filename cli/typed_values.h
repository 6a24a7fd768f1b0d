// What a player types on the command line for the form's texts and find's values: an
// argument as the form holds text, whole numbers by the form's one reading, the values of
// a list apart at Japanese commas too, names in either kana, and the names nearest to one
// that is none. Texts are CP932.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmarsh {

// An argument as the form holds text: CP932. A terminal that types UTF-8 gives valid UTF-8
// beyond ASCII; anything else is CP932 already.
std::string form_text_of_argument(std::string_view argument);

// A whole number of the command line's own, read by the form's one rule (full-width digits
// and blanks around it too): the number when it lies from `lowest` to `highest`; `whole`
// tells a whole number out of range from a text that is none.
struct WholeNumber {
    std::optional<std::int64_t> number;
    bool whole = false;
};
WholeNumber whole_number(std::string_view cp932, std::int64_t lowest, std::int64_t highest);

// The values of a list of them, apart at ",", 「、」 or 「，」, as a Japanese input method
// types a comma.
std::vector<std::string_view> split_values(std::string_view cp932);

// Whether a typed name is this name, as a person may type it: hiragana and katakana alike,
// letters in either case, with or without the full-width filling the lists write.
bool names(std::string_view typed, std::string_view cp932_name);

// The names nearest to a typed one that is none of them, at most three, without their
// filling: those that hold what was typed (a name typed in part), else those a character
// or so away (one in three).
std::vector<std::string_view> nearest_names(std::string_view typed, const std::vector<std::string_view>& names);

}  // namespace quillmarsh

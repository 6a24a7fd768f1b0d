// Every number a player types, read by one rule wherever it is typed: the form's edits and
// config.txt, the search window and the command line. The text is CP932.
//
// What a Japanese input method types for a number's own characters reads as their
// half-width twins (０～９, Ａ～Ｆ, ａ～ｆ, Ｘ, ｘ, ＋, －, and the full-width space);
// blanks may stand before and after the number; an empty text is 0. Anything else is not
// passed over: the reading names the first character that is no part of the number, so
// that the door that took the text can say which and what to type instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmarsh {

enum class NumberBase { decimal, hexadecimal };

struct NumberRule {
    NumberBase base;
    std::size_t most;           // characters of the number; blanks around it and 0x take none
    bool sign_counts = false;   // whether a sign is one of them
};

// The form's edits: the seed's 16 hexadecimal digits, with room for a sign and 0x before
// them; 8 characters of the others, a sign one of them (-9999999 to 99999999).
inline constexpr NumberRule seed_rule{NumberBase::hexadecimal, 16};
inline constexpr NumberRule form_count_rule{NumberBase::decimal, 8, true};
// A number whose range is its limit, not its digits: as many as 64 bits hold.
inline constexpr NumberRule whole_number_rule{NumberBase::decimal, 19};

enum class NumberProblem {
    none,
    foreign_character,  // no part of a number of this base: `character`
    space_inside,       // a blank between the number's characters
    misplaced_mark,     // a sign, or 0x, anywhere but once before the digits: `character`
    too_many_digits,    // more than the rule reads: `length` of them, the first past it `character`
};

struct TypedNumber {
    bool negative = false;
    std::uint64_t magnitude = 0;  // of the digits before the first problem
    std::size_t digits = 0;       // of the number, all of them when there are too many
    std::size_t length = 0;       // what the rule counts: the digits, and a sign where it counts one
    NumberProblem problem = NumberProblem::none;
    std::string character;  // CP932, as typed: what the problem is about
    bool blank = true;      // nothing was typed but blanks

    bool ok() const { return problem == NumberProblem::none; }
    // A sign taken modulo 2^64, as the seed takes it.
    std::uint64_t wrapped() const { return negative ? 0 - magnitude : magnitude; }
    // The number, when it was read and lies from `lowest` to `highest`.
    std::optional<std::int64_t> within(std::int64_t lowest, std::int64_t highest) const;
};

TypedNumber read_typed_number(std::string_view cp932, NumberRule rule);

}  // namespace quillmarsh

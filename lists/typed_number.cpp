#include "lists/typed_number.h"

#include <limits>

#include "lists/cp932.h"

namespace quillmarsh {
namespace {

// What an input method types in full width, and what each reads as. Matched by their CP932
// codes from the one table, so that no byte here depends on the compiler.
constexpr std::u32string_view full_width_forms = U"０１２３４５６７８９ＡＢＣＤＥＦａｂｃｄｅｆＸｘ＋－　";
constexpr std::string_view half_width_forms = "0123456789ABCDEFabcdefXx+- ";
static_assert(full_width_forms.size() == half_width_forms.size());

// One character of the text: its bytes as typed, and what the rule reads it as (0 for
// anything that is no half-width character or twin of one).
struct Character {
    std::string_view typed;
    char read;
};

Character character_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (!is_cp932_lead_byte(lead) || at + 1 == text.size() ||
        !is_cp932_trail_byte(static_cast<unsigned char>(text[at + 1])))
        return {text.substr(at, 1), lead < 0x80 ? static_cast<char>(lead) : '\0'};
    const int code = lead << 8 | static_cast<unsigned char>(text[at + 1]);
    for (std::size_t i = 0; i < full_width_forms.size(); ++i)
        if (cp932_code(full_width_forms[i]) == code) return {text.substr(at, 2), half_width_forms[i]};
    return {text.substr(at, 2), '\0'};
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_x(char c) { return c == 'x' || c == 'X'; }

int digit_value(char c, NumberBase base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == NumberBase::decimal) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Grows by one digit; a number beyond 64 bits stays at the largest.
std::uint64_t with_digit(std::uint64_t number, int digit, NumberBase base) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t radix = base == NumberBase::decimal ? 10 : 16;
    const auto value = static_cast<std::uint64_t>(digit);
    return number > (most - value) / radix ? most : number * radix + value;
}

}  // namespace

std::optional<std::int64_t> TypedNumber::within(std::int64_t lowest, std::int64_t highest) const {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!ok() || magnitude > largest + (negative ? 1 : 0)) return std::nullopt;
    const std::int64_t number =
        negative ? (magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude))
                 : static_cast<std::int64_t>(magnitude);
    if (number < lowest || number > highest) return std::nullopt;
    return number;
}

// blanks, one sign, 0x (hexadecimal only), digits, blanks: the first character out of
// that order is the problem.
TypedNumber read_typed_number(std::string_view text, NumberRule rule) {
    TypedNumber number;
    enum class Stage { blanks_before, after_sign, in_digits, blanks_after } stage = Stage::blanks_before;
    bool prefix = false;          // 0x was taken
    std::string_view last_typed;  // the character before, as typed
    const auto refuse = [&](NumberProblem problem, std::string_view character) {
        number.problem = problem;
        number.character = std::string(character);
        return number;
    };
    for (std::size_t at = 0; at < text.size();) {
        const Character c = character_at(text, at);
        at += c.typed.size();
        const std::string_view before = last_typed;
        last_typed = c.typed;
        if (is_blank(c.read)) {
            if (stage != Stage::blanks_before) stage = Stage::blanks_after;
            continue;
        }
        number.blank = false;
        const int digit = digit_value(c.read, rule.base);
        if (stage == Stage::blanks_after)
            return refuse(digit >= 0 ? NumberProblem::space_inside : is_sign(c.read) ? NumberProblem::misplaced_mark
                                                                                     : NumberProblem::foreign_character,
                          c.typed);
        if (is_sign(c.read)) {
            if (stage != Stage::blanks_before) return refuse(NumberProblem::misplaced_mark, c.typed);
            number.negative = c.read == '-';
            number.length = rule.sign_counts ? 1 : 0;
            stage = Stage::after_sign;
            continue;
        }
        if (rule.base == NumberBase::hexadecimal && is_x(c.read) && before.size() != 0 &&
            character_at(before, 0).read == '0' && stage == Stage::in_digits) {
            if (prefix || number.digits != 1) return refuse(NumberProblem::misplaced_mark, std::string(before) += c.typed);
            prefix = true;
            number.digits = 0;
            --number.length;
            continue;
        }
        if (digit < 0) return refuse(NumberProblem::foreign_character, c.typed);
        stage = Stage::in_digits;
        ++number.digits;
        if (++number.length > rule.most) {
            // Every digit of the run is counted, for the door to say how many there are.
            while (at < text.size() && digit_value(character_at(text, at).read, rule.base) >= 0) {
                at += character_at(text, at).typed.size();
                ++number.digits;
                ++number.length;
            }
            return refuse(NumberProblem::too_many_digits, c.typed);
        }
        number.magnitude = with_digit(number.magnitude, digit, rule.base);
    }
    return number;
}

}  // namespace quillmarsh

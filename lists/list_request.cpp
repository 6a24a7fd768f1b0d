/*
 * Turns the form's edit texts and ticks into a ListRequest, then that request into the range of
 * row positions to list. Parsing reports no error: each number ends at the first character that is
 * not a digit, and a text without digits gives 0.
 */
#include "lists/list_request.h"

#include <algorithm>

namespace quillmarsh {
namespace {

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Skips leading white space and one sign; returns true for "-".
bool skip_blanks_and_sign(std::string_view& text) {
    while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
    // Just one sign is taken, so "+-5" leaves "-5" and parses as 0.
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

}  // namespace

// The 16 digits are counted from where they begin, so a seed typed with its 0x keeps all.
std::uint64_t parse_seed_text(std::string_view text) {
    const bool negative = skip_blanks_and_sign(text);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    text = text.substr(0, seed_digit_chars);
    std::uint64_t seed = 0;
    for (char c : text) {
        const int digit = hex_digit(c);
        if (digit < 0) break;
        seed = seed * 16 + static_cast<std::uint64_t>(digit);
    }
    // Unsigned negation wraps modulo 2^64: "-1" becomes 0xFFFFFFFFFFFFFFFF.
    return negative ? 0 - seed : seed;
}

std::int64_t parse_decimal(std::string_view text) {
    constexpr std::int64_t saturation = std::int64_t{1} << 40;
    const bool negative = skip_blanks_and_sign(text);
    std::int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Capping at 2^40 after each digit keeps the next multiplication by 10 well inside 64
        // bits, however long the text.
        number = std::min(number * 10 + (c - '0'), saturation);
    }
    return negative ? -number : number;
}

// The cut comes before parsing, so blanks and a sign use up the 8 characters: two blanks and
// "1234567" give 123456.
std::int32_t parse_count_text(std::string_view text) {
    return static_cast<std::int32_t>(parse_decimal(text.substr(0, count_text_chars)));  // 8 characters always fit
}

ListRequest make_list_request(const FormTexts& texts, const FormTicks& ticks) {
    ListRequest request;
    request.initial_seed = parse_seed_text(texts.seed);
    request.offset = parse_count_text(texts.offset);
    request.first = parse_count_text(texts.first);
    // Only the upper end is capped; a negative last passes through.
    request.last = std::min(parse_count_text(texts.last), max_last_count);
    request.omote_id = parse_count_text(texts.omote_id);
    request.ura_id = parse_count_text(texts.ura_id);
    request.with_metamon = ticks.metamon;
    request.with_kawarazu = ticks.kawarazu;
    request.id_correction = ticks.id_correction;
    request.final_only = ticks.final_only;
    return request;
}

// Widening before adding avoids 32-bit overflow. Only first is raised to 0: rows 0 to 10 at offset
// -5 give {0, 5}, at offset -20 the empty {0, -10}.
PositionRange row_positions(const ListRequest& request) {
    const std::int64_t first = std::int64_t{request.first} + request.offset;
    const std::int64_t last = std::int64_t{request.last} + request.offset;
    return {std::max<std::int64_t>(first, 0), last};
}

}  // namespace quillmarsh

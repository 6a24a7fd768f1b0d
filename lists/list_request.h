// The request a list command builds from the form's texts and boxes, the rules that read
// those texts, and the positions its rows stand at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmarsh {

inline constexpr std::int32_t max_last_count = 9990;
// What a list reads of the form's texts: 16 hexadecimal digits of the seed, counted after
// its blanks, sign and 0x; 8 characters of every other edit. The edits take no more than
// that, the seed edit room for a sign and 0x before its digits.
inline constexpr std::size_t seed_digit_chars = 16;
inline constexpr std::size_t seed_edit_chars = 19;
inline constexpr std::size_t count_text_chars = 8;
// A window hands over at most this much of an edit's text; config.txt's lines fit.
inline constexpr std::size_t form_text_bytes = 255;

struct ListRequest {
    std::uint64_t initial_seed = 0;
    std::int32_t offset = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t omote_id = 0;
    std::int32_t ura_id = 0;
    bool with_metamon = false;
    bool with_kawarazu = false;
    bool id_correction = false;
    bool final_only = false;
};

// The six edit texts as the form holds them; make_list_request applies the cut, and no
// one else does.
struct FormTexts {
    std::string seed;
    std::string offset;
    std::string first;
    std::string last;
    std::string omote_id;
    std::string ura_id;
};

struct FormTicks {
    bool metamon = false;
    bool kawarazu = false;
    bool id_correction = false;
    bool final_only = false;
};

std::uint64_t parse_seed_text(std::string_view text);
// Decimal over the whole text (white space, one sign, digits); saturates far beyond 32 bits.
std::int64_t parse_decimal(std::string_view text);
std::int32_t parse_count_text(std::string_view text);
ListRequest make_list_request(const FormTexts& texts, const FormTicks& ticks);

// Rows exist only for positions 0 and up; an empty range has first > last.
struct PositionRange {
    std::int64_t first;
    std::int64_t last;
};
PositionRange row_positions(const ListRequest& request);
inline std::int64_t position_count(const PositionRange& range) {
    return range.first > range.last ? 0 : range.last - range.first + 1;
}

}  // namespace quillmarsh

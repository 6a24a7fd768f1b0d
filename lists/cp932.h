// CP932 as Windows maps it, both ways, from the one table of core/cp932_table.h: the
// lists are CP932, and text that comes in or goes out as Unicode meets them here. No
// converter of the system is used, so every system converts alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmarsh {

// The first byte of a character of two bytes: 81 to 9F and E0 to FC.
constexpr bool is_cp932_lead_byte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// What a text file gets for a character that CP932 has no code for: 「？」, which shows
// where the character was; a plain "?" could be the user's own.
inline constexpr std::string_view cp932_unmapped = "\x81\x48";
static_assert(cp932_unmapped.size() == 2);

// The second byte of a character of two bytes: 40 to FC but 7F.
constexpr bool is_cp932_trail_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// One character of CP932 text as a code to compare by, as a person types a name: lead << 8
// | trail, a hiragana as its katakana, an ASCII letter as upper case; `at` moves past it.
int folded_cp932_character(std::string_view text, std::size_t& at);

// A character's CP932 code: one byte below 0x100, else lead << 8 | trail; -1 when it has
// none. Where Windows has two codes for one character, its own choice: the lowest code
// outside the rows ED and EE (NEC's copies of IBM's characters), which it never writes.
int cp932_code(char32_t c);

// Appends the character's CP932 bytes, or `unmapped` when it has none.
void append_cp932(char32_t c, std::string& cp932, std::string_view unmapped);

// A byte sequence with no character becomes U+FFFD.
std::string cp932_to_utf8(std::string_view cp932);

// Appends the UTF-8 of what holds whole characters; returns how many bytes at the end (a
// lead byte) begin a character that may go on past them. A lead byte without a trail
// byte is a character of its own that does not exist, and the next byte starts afresh.
std::size_t append_utf8_of_whole_characters(std::string_view cp932, std::string& utf8);

// Bytes that are no UTF-8, and characters without a code, become `unmapped`.
std::string utf8_to_cp932(std::string_view utf8, std::string_view unmapped);

}  // namespace quillmarsh

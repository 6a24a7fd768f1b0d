/*
 * Converts text between CP932 and UTF-8 by table lookup, and folds characters for comparing names.
 * Decoding goes through append_utf8_of_whole_characters, which leaves a lead byte at the end to
 * its caller; cp932_to_utf8 has the whole text and closes that byte off itself. Encoding takes one
 * character at a time from the UTF-8 bytes and passes it to append_cp932, which looks up its code.
 * Input that does not convert leaves a mark in the output instead of stopping the conversion.
 */
#include "lists/cp932.h"

#include <algorithm>
#include <cstdint>

#include "core/cp932_literal.h"
#include "core/cp932_table.h"
#include "lists/unicode.h"

namespace quillmarsh {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_half_width_katakana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

// The trail byte must have passed is_cp932_trail_byte: one below 0x40 would index before the row.
// A zero in the table means that the pair has no character.
char32_t double_byte_character(unsigned char lead, unsigned char trail) {
    const char32_t c = cp932_double_bytes[cp932_row_of_lead(lead)][trail - 0x40];
    return c != 0 ? c : replacement;
}

// Every CP932 character is in the BMP: three bytes at most.
void append_utf8(char32_t c, std::string& utf8) {
    // There is no form of one byte here, so `c` must be 0x80 or more; the decoder copies ASCII
    // itself. U+3042 takes the longer form and gives E3 81 82.
    if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | c >> 6);
    } else {
        utf8 += static_cast<char>(0xE0 | c >> 12);
        utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
}

// Bytes of a string, for the decoders.
struct StringBytes {
    std::string_view text;
    std::size_t at = 0;
    // The end reads as -1, which no byte can equal as they are all taken unsigned.
    int peek() const { return at < text.size() ? static_cast<unsigned char>(text[at]) : -1; }
    void skip() { ++at; }
};

}  // namespace

// Both kana rows run in the same order; the katakana's skips 0x837F.
int folded_cp932_character(std::string_view text, std::size_t& at) {
    // `at` must be inside the text. A lead byte that ends the text is returned alone, and a second
    // byte is taken without a test that it is a trail byte.
    const auto byte = static_cast<unsigned char>(text[at++]);
    if (!is_cp932_lead_byte(byte) || at == text.size()) return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
    int code = byte << 8 | static_cast<unsigned char>(text[at++]);
    if (code >= 0x829F && code <= 0x82F1) {
        // 0x829F becomes 0x8340; 0x82DE would land on the skipped 0x837F and so becomes 0x8380.
        code = 0x8340 + (code - 0x829F);
        if (code >= 0x837F) ++code;
    }
    return code;
}

int cp932_code(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c > 0xFFFF) return -1;
    const std::uint16_t code = cp932_codes<>.of[c];
    return code != 0 ? code : -1;
}

void append_cp932(char32_t c, std::string& cp932, std::string_view unmapped) {
    const int code = cp932_code(c);
    if (code < 0) {
        cp932 += unmapped;
    } else if (code < 0x100) {
        cp932 += static_cast<char>(code);
    } else {
        cp932 += static_cast<char>(code >> 8);
        cp932 += static_cast<char>(code & 0xFF);
    }
}

std::size_t append_utf8_of_whole_characters(std::string_view cp932, std::string& utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(cp932.data());
    const std::size_t size = cp932.size();
    std::size_t i = 0;
    while (i < size) {
        // A trail byte can look like ASCII, as in 83 5C, but pairs are consumed whole below, so
        // this scan starts at the first byte of a character.
        const std::size_t ascii_end = std::find_if(bytes + i, bytes + size, [](unsigned char b) { return b >= 0x80; }) - bytes;
        utf8.append(cp932.data() + i, ascii_end - i);
        if ((i = ascii_end) == size) break;
        const unsigned char byte = bytes[i];
        if (is_cp932_lead_byte(byte)) {
            if (i + 1 == size) return 1;
            const bool pair = is_cp932_trail_byte(bytes[i + 1]);
            append_utf8(pair ? double_byte_character(byte, bytes[i + 1]) : replacement, utf8);
            // After a bad pair only the lead byte is passed over: 81 0A gives U+FFFD and keeps the
            // line feed.
            i += pair ? 2 : 1;
        } else {
            // The katakana run in the same order in both: B1 is U+FF71. 80, A0 and FD to FF have
            // no character.
            append_utf8(is_half_width_katakana(byte) ? U'\uFF61' + (byte - 0xA1) : replacement, utf8);
            ++i;
        }
    }
    return 0;
}

std::string cp932_to_utf8(std::string_view cp932) {
    std::string utf8;
    if (append_utf8_of_whole_characters(cp932, utf8) != 0) append_utf8(replacement, utf8);
    return utf8;
}

std::string utf8_to_cp932(std::string_view utf8, std::string_view unmapped) {
    std::string cp932;
    cp932.reserve(utf8.size());
    StringBytes in{utf8};
    for (char32_t c; (c = unicode::take_utf8(in)) != unicode::end_of_text;) {
        if (c == unicode::ill_formed)
            cp932 += unmapped;
        else
            append_cp932(c, cp932, unmapped);
    }
    return cp932;
}

}  // namespace quillmarsh

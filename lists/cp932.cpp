#include "lists/cp932.h"

#include <algorithm>
#include <cstdint>

#include "lists/cp932_table.h"
#include "lists/unicode.h"

namespace quillmarsh {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_trail_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
bool is_half_width_katakana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

constexpr int lead_of_row(int row) { return row <= 0x9F - 0x81 ? 0x81 + row : 0xE0 + row - (0x9F - 0x81 + 1); }

char32_t double_byte_character(unsigned char lead, unsigned char trail) {
    const int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
    const char32_t c = cp932_double_bytes[row][trail - 0x40];
    return c != 0 ? c : replacement;
}

// Every CP932 character is in the BMP: three bytes at most.
void append_utf8(char32_t c, std::string& utf8) {
    if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | c >> 6);
    } else {
        utf8 += static_cast<char>(0xE0 | c >> 12);
        utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
}

// The table read backwards, made once. Rows in ascending order, each code kept only when
// no lower one has its character: JIS rows first, then NEC's row 13 (87), then IBM's
// extensions (FA to FC).
struct CodesOfCharacters {
    std::uint16_t codes[0x10000] = {};  // 0: none; ASCII is not looked up here

    CodesOfCharacters() {
        for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) codes[c] = static_cast<std::uint16_t>(0xA1 + (c - 0xFF61));
        for (int row = 0; row < cp932_lead_rows; ++row) {
            const int lead = lead_of_row(row);
            if (lead == 0xED || lead == 0xEE) continue;
            for (int trail = 0; trail < cp932_trails; ++trail) {
                const char32_t c = cp932_double_bytes[row][trail];
                if (c != 0 && codes[c] == 0) codes[c] = static_cast<std::uint16_t>(lead << 8 | (0x40 + trail));
            }
        }
    }
};

const CodesOfCharacters& codes_of_characters() {
    static const CodesOfCharacters table;
    return table;
}

// Bytes of a string, for the decoders.
struct StringBytes {
    std::string_view text;
    std::size_t at = 0;
    int peek() const { return at < text.size() ? static_cast<unsigned char>(text[at]) : -1; }
    void skip() { ++at; }
};

}  // namespace

int cp932_code(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c > 0xFFFF) return -1;
    const std::uint16_t code = codes_of_characters().codes[c];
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
        const std::size_t ascii_end = std::find_if(bytes + i, bytes + size, [](unsigned char b) { return b >= 0x80; }) - bytes;
        utf8.append(cp932.data() + i, ascii_end - i);
        if ((i = ascii_end) == size) break;
        const unsigned char byte = bytes[i];
        if (is_cp932_lead_byte(byte)) {
            if (i + 1 == size) return 1;
            const bool pair = is_trail_byte(bytes[i + 1]);
            append_utf8(pair ? double_byte_character(byte, bytes[i + 1]) : replacement, utf8);
            i += pair ? 2 : 1;
        } else {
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

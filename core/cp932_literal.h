// Japanese literals as CP932 bytes, made by the compiler from the one table of
// core/cp932_table.h, whatever its execution character set: u8"固定リスト"_cp932 is a
// `const char[11]` holding 8C C5 92 E8 83 8A 83 58 83 67 and its zero, usable wherever a
// plain literal is (a constexpr table, sizeof, a const char*, a std::string_view).
// A u8 literal is UTF-8 on every compiler; a character CP932 has no code for stops the
// build. tests/literals/narrow_literals.pl fails for a Japanese literal written otherwise.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "core/cp932_table.h"

namespace quillmarsh {

// The CP932 code of every character of the BMP: one byte below 0x100, else lead << 8 |
// trail; 0 where there is none. Where Windows has two codes for one character, its own
// choice: the lowest code outside the rows ED and EE (NEC's copies of IBM's characters),
// which it never writes. Made once, by the compiler, for the literals and for the
// program's own conversions (lists/cp932.h).
struct Cp932Codes {
    std::uint16_t of[0x10000];
};

// The lead bytes 81 to 9F, then E0 to FC, are the table's rows in order.
constexpr int cp932_lead_of_row(int row) { return row <= 0x9F - 0x81 ? 0x81 + row : 0xE0 + row - (0x9F - 0x81 + 1); }
constexpr int cp932_row_of_lead(int lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }
static_assert([] {
    for (int row = 0; row < cp932_lead_rows; ++row)
        if (cp932_row_of_lead(cp932_lead_of_row(row)) != row) return false;
    return true;
}());

// Rows in ascending order, each code kept only when no lower one has its character: JIS
// rows first, then NEC's row 13 (87), then IBM's extensions (FA to FC). A template, so
// that the compiler makes it only where it is used.
template <int = 0>
inline constexpr Cp932Codes cp932_codes = [] {
    Cp932Codes codes{};
    for (int c = 0; c < 0x80; ++c) codes.of[c] = static_cast<std::uint16_t>(c);
    for (int c = 0xFF61; c <= 0xFF9F; ++c) codes.of[c] = static_cast<std::uint16_t>(0xA1 + (c - 0xFF61));
    for (int row = 0; row < cp932_lead_rows; ++row) {
        const int lead = cp932_lead_of_row(row);
        if (lead == 0xED || lead == 0xEE) continue;
        for (int trail = 0; trail < cp932_trails; ++trail) {
            const std::uint16_t c = cp932_double_bytes[row][trail];
            if (c != 0 && codes.of[c] == 0) codes.of[c] = static_cast<std::uint16_t>(lead << 8 | (0x40 + trail));
        }
    }
    codes.of[0] = 0;  // U+0000 is byte 00, but 0 is "none": the literals keep it apart
    return codes;
}();

namespace cp932_literal {

// A u8 literal as a template argument.
template <std::size_t N>
struct Utf8Text {
    char8_t units[N];
    consteval Utf8Text(const char8_t (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) units[i] = text[i];
    }
};

// A character's code, lead << 8 | trail, or one byte as it is.
struct Code {
    int code;
    bool found;
};

// The code of the character that starts at units[at], and where the next one starts. A
// byte that begins no UTF-8 character is taken as it is: an escape writes a CP932 byte
// (u8"こおり\x81\x60"_cp932 is こおり～).
constexpr Code take_code(const char8_t* units, std::size_t size, std::size_t& at) {
    const unsigned lead = units[at];
    const int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xC2 && lead <= 0xDF ? 1 : 0;
    char32_t c = lead & (0x3F >> more);
    bool whole = more > 0 && at + more < size;
    for (int i = 1; whole && i <= more; ++i) {
        whole = (units[at + i] & 0xC0) == 0x80;
        c = c << 6 | (units[at + i] & 0x3F);
    }
    if (!whole) {
        ++at;
        return {static_cast<int>(lead), true};
    }
    at += 1 + more;
    const int code = c <= 0xFFFF ? cp932_codes<>.of[c] : 0;
    return {code, code != 0};
}

// The CP932 size of the text, or -1 when a character has no code.
constexpr std::ptrdiff_t cp932_size(const char8_t* units, std::size_t size) {
    std::ptrdiff_t bytes = 0;
    for (std::size_t at = 0; at < size;) {
        const Code code = take_code(units, size, at);
        if (!code.found) return -1;
        bytes += code.code < 0x100 ? 1 : 2;
    }
    return bytes;
}

template <std::size_t N>
struct Cp932Bytes {
    char bytes[N];
};

// The text's CP932 bytes and their zero; `N` is cp932_size() + 1.
template <std::size_t N>
constexpr Cp932Bytes<N> encoded(const char8_t* units, std::size_t size) {
    Cp932Bytes<N> out{};
    std::size_t n = 0;
    for (std::size_t at = 0; at < size;) {
        const int code = take_code(units, size, at).code;
        if (code >= 0x100) out.bytes[n++] = static_cast<char>(code >> 8);
        out.bytes[n++] = static_cast<char>(code & 0xFF);
    }
    return out;
}

// One array of static storage for each literal's text, made from its units and their zero.
template <const char8_t* units, std::size_t size>
struct Literal {
    static constexpr std::ptrdiff_t bytes = cp932_size(units, size);
    static_assert(bytes >= 0, "a character of this literal has no CP932 code");
    static constexpr Cp932Bytes<(bytes >= 0 ? bytes : 0) + 1> cp932 = encoded<(bytes >= 0 ? bytes : 0) + 1>(units, size);
};

#ifdef __clang__
// clang 14 crashes printing the literal in a note, as an expression that holds it may
// make it do, when the literal's text is one template argument of class type or its
// operator is consteval: there the text comes unit by unit (an extension of GCC's and
// clang's), and the operator is constexpr, its bytes a constant all the same.
template <char8_t... text>
inline constexpr char8_t units_of[] = {text..., 0};
#else
template <Utf8Text text>
inline constexpr auto units_of = text;
#endif

}  // namespace cp932_literal

// A literal's bytes at the start of an array of `Size`, the rest zero: for the rows of a
// table that are copied `Size` bytes at a time, whatever their text's length.
template <std::size_t Size, std::size_t N>
constexpr std::array<char, Size> padded_bytes(const char (&text)[N]) {
    static_assert(N <= Size, "the text is longer than its row");
    std::array<char, Size> bytes{};
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    return bytes;
}

// Whether u8 text can be a literal: every character has a CP932 code.
template <std::size_t N>
constexpr bool cp932_encodable(const char8_t (&text)[N]) {
    return cp932_literal::cp932_size(text, N - 1) >= 0;
}

#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
template <class Unit, Unit... text>
    requires std::same_as<Unit, char8_t>
constexpr const auto& operator""_cp932() {
    return cp932_literal::Literal<cp932_literal::units_of<text...>, sizeof...(text)>::cp932.bytes;
}
#pragma clang diagnostic pop
#else
template <cp932_literal::Utf8Text text>
consteval const auto& operator""_cp932() {
    return cp932_literal::Literal<cp932_literal::units_of<text>.units, sizeof text.units - 1>::cp932.bytes;
}
#endif

}  // namespace quillmarsh

// Decoding UTF-8 and UTF-16 one character at a time, from any source of bytes with
// `int peek()` (a byte, or -1 at the end) and `void skip()`. Bytes that are no character
// give `ill_formed` once for each longest run that could have begun one, as browsers and
// editors show them: the next character is never swallowed.
#pragma once

namespace quillmarsh::unicode {

inline constexpr char32_t end_of_text = 0xFFFFFFFF;
inline constexpr char32_t ill_formed = 0xFFFFFFFE;

constexpr bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Overlong forms, surrogates and anything past U+10FFFF are ill-formed.
template <class Bytes>
char32_t take_utf8(Bytes& in) {
    const int lead = in.peek();
    if (lead < 0) return end_of_text;
    in.skip();
    if (lead < 0x80) return static_cast<char32_t>(lead);
    int needed = 0;
    int lower = 0x80, upper = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) lower = 0xA0;
        if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        c = lead & 0x07;
        if (lead == 0xF0) lower = 0x90;
        if (lead == 0xF4) upper = 0x8F;
    } else {
        return ill_formed;
    }
    for (; needed > 0; --needed) {
        const int next = in.peek();
        if (next < lower || next > upper) return ill_formed;  // the end of the text too
        in.skip();
        c = c << 6 | (next & 0x3F);
        lower = 0x80;
        upper = 0xBF;
    }
    return c;
}

// A lone surrogate and a last odd byte are ill-formed.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool big_endian) : big_endian_(big_endian) {}

    template <class Bytes>
    char32_t take(Bytes& in) {
        const char32_t unit = has_pending_ ? pending_ : take_unit(in);
        has_pending_ = false;
        if (unit == end_of_text || unit == ill_formed || !is_surrogate(unit)) return unit;
        if (is_low_surrogate(unit)) return ill_formed;
        const char32_t next = take_unit(in);
        if (next != end_of_text && next != ill_formed && is_low_surrogate(next))
            return 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        pending_ = next;  // begins the next character
        has_pending_ = true;
        return ill_formed;
    }

private:
    template <class Bytes>
    char32_t take_unit(Bytes& in) {
        const int first = in.peek();
        if (first < 0) return end_of_text;
        in.skip();
        const int second = in.peek();
        if (second < 0) return ill_formed;
        in.skip();
        return static_cast<char32_t>(big_endian_ ? first << 8 | second : second << 8 | first);
    }

    bool big_endian_;
    char32_t pending_ = 0;
    bool has_pending_ = false;
};

}  // namespace quillmarsh::unicode

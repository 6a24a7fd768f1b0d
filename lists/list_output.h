// The byte buffer a list is formatted into: text, numbers, commas and line ends, flushed
// in big chunks to a sink. It knows bytes, not the game. The per-field calls are inline:
// a list is millions of small fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillmarsh {

// Where flushed bytes go; returns 0 or the system's error number.
using ByteSink = int (*)(void* context, const char* bytes, std::size_t size);

namespace format_tables {

constexpr std::array<char, 200> decimal_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr std::array<char, 512> hex_pairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (int i = 0; i < 256; ++i) {
        pairs[2 * i] = digits[i >> 4];
        pairs[2 * i + 1] = digits[i & 0xF];
    }
    return pairs;
}();

// Each number below 256 as its digits, then their count in the last byte.
constexpr std::array<std::array<char, 4>, 256> byte_decimals = [] {
    std::array<std::array<char, 4>, 256> texts{};
    for (int i = 0; i < 256; ++i) {
        std::array<char, 4>& text = texts[i];
        const int digits = i < 10 ? 1 : i < 100 ? 2 : 3;
        for (int d = digits - 1, rest = i; d >= 0; --d, rest /= 10) text[d] = static_cast<char>('0' + rest % 10);
        text[3] = static_cast<char>(digits);
    }
    return texts;
}();

}  // namespace format_tables

class ListOutput {
public:
    ListOutput(ByteSink sink, void* context) : sink_(sink), context_(context) {}
    ListOutput(const ListOutput&) = delete;
    ListOutput& operator=(const ListOutput&) = delete;

    void text(const char* zero_terminated) { bytes(zero_terminated, std::strlen(zero_terminated)); }
    void text(std::string_view name) { bytes(name.data(), name.size()); }
    // A field of known width: a fixed-size move instead of a measured copy.
    template <std::size_t Width>
    void fixed_width(const char* data) { bytes(data, Width); }
    // The consumption count, which opens every row. Rows count up by one, so the last count's digits are kept
    // and stepped rather than converted again.
    // A search's rows are apart but near: where only the last four digits change, they
    // alone are written, into the row after its copy of the last count.
    void count(std::int64_t number) {
        ++rows_;
        if (number != next_count_ && shares_high_digits(number)) {
            char* at = room(sizeof count_text_);
            std::memcpy(at, count_text_, sizeof count_text_);
            set_low_digits(at, static_cast<std::uint64_t>(number - low_digits_from_));
            next_count_ = number + 1;
            at_ = at + count_length_;
            return;
        }
        if (number == next_count_)
            step_count();
        else
            set_count(number);
        next_count_ = number + 1;
        char* at = room(sizeof count_text_);
        std::memcpy(at, count_text_, sizeof count_text_);
        at_ = at + count_length_;
    }
    void bytes(const char* data, std::size_t size) {
        if (size > room_left()) return spill(data, size);
        std::memcpy(at_, data, size);
        at_ += size;
    }
    // A field of at most Room bytes whose width is chosen without a branch: Room bytes are
    // moved from `data`, which holds that many, and the field is the first `size`.
    template <std::size_t Room>
    void padded(const char* data, std::size_t size) {
        char* at = room(Room);
        std::memcpy(at, data, Room);
        at_ = at + size;
    }
    template <std::size_t N>
    void literal(const char (&text)[N]) { bytes(text, N - 1); }
    template <std::size_t N, std::size_t M>
    void either(bool condition, const char (&yes)[N], const char (&no)[M]) {
        if (condition) literal(yes); else literal(no);
    }
    void comma() { literal(","); }
    void line_end() { literal("\r\n"); }

    void decimal(std::int64_t number) {
        char* at = room(20);
        std::uint64_t magnitude = static_cast<std::uint64_t>(number);
        if (number < 0) {
            *at++ = '-';
            magnitude = 0 - magnitude;
        }
        at_ = write_unsigned(at, magnitude);
    }

    // A number below 256 from a table, with no branch on its width: such numbers are as
    // random as the values they come from.
    void byte_decimal(std::uint8_t number) {
        const auto& text = format_tables::byte_decimals[number];
        padded<sizeof text>(text.data(), static_cast<std::size_t>(text.back()));
    }

    void hex8(std::uint32_t value) {
        char* at = room(8);
#ifdef __SSE2__
        // The nibbles spread to bytes, the first the most significant, and made digits at once.
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(__builtin_bswap32(value)));
        const __m128i nibble = _mm_set1_epi8(0x0F);
        const __m128i nibbles =
            _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), nibble), _mm_and_si128(bytes, nibble));
        const __m128i past_nine =
            _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
        const __m128i digits = _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), past_nine);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), digits);
#else
        for (int byte = 0; byte < 4; ++byte)
            std::memcpy(at + 2 * byte, &format_tables::hex_pairs[((value >> (24 - 8 * byte)) & 0xFF) * 2], 2);
#endif
        at_ += 8;
    }

    // Returns 0 or the first error the sink reported; nothing reaches the sink after one.
    int flush();
    int error() const { return error_; }
    // Starts over on unrelated bytes: nothing pending, no error, no count to step from.
    void restart() {
        at_ = buffer_;
        error_ = 0;
        next_count_ = INT64_MIN;
        low_digits_from_ = INT64_MIN;
        rows_ = 0;
    }
    // Rows begun since the last restart: every row opens with its count.
    std::int64_t rows() const { return rows_; }
    // The bytes formatted since the last flush.
    std::string_view pending() const { return {buffer_, static_cast<std::size_t>(at_ - buffer_)}; }

    static constexpr std::size_t capacity = 1 << 17;

private:
    std::size_t room_left() const { return static_cast<std::size_t>(buffer_ + capacity - at_); }
    // Room for `size` more bytes at the returned place; the caller advances at_.
    char* room(std::size_t size) {
        if (size > room_left()) flush();
        return at_;
    }
    void spill(const char* data, std::size_t size);
    static constexpr std::uint64_t low_digits_bound = 10000;
    // Whether the count kept, which steps may have carried further, and `number` both lie
    // from low_digits_from_ to the next ten thousand.
    bool shares_high_digits(std::int64_t number) const {
        const auto from = static_cast<std::uint64_t>(low_digits_from_);
        return static_cast<std::uint64_t>(number) - from < low_digits_bound &&
               static_cast<std::uint64_t>(next_count_) - 1 - from < low_digits_bound;
    }
    // The last four digits of a count of five or more that only they tell from the last
    // one, in the row at `row` and in the count kept.
    void set_low_digits(char* row, std::uint64_t low) {
        char* const in_row = row + count_length_ - 4;
        char* const kept = count_text_ + count_length_ - 4;
        pair(in_row, low / 100);
        pair(in_row + 2, low % 100);
        pair(kept, low / 100);
        pair(kept + 2, low % 100);
    }
    void set_count(std::int64_t number);
    void step_count();

    static void pair(char* at, std::uint64_t two_digits) {
        std::memcpy(at, &format_tables::decimal_pairs[two_digits * 2], 2);
    }

    // Counts, stats and gender values: almost every number has at most four digits.
    static char* write_unsigned(char* at, std::uint64_t number) {
        if (number < 10) {
            *at = static_cast<char>('0' + number);
            return at + 1;
        }
        if (number < 100) {
            pair(at, number);
            return at + 2;
        }
        if (number < 10000) {
            const bool three = number < 1000;
            if (three) *at = static_cast<char>('0' + number / 100); else pair(at, number / 100);
            pair(at + (three ? 1 : 2), number % 100);
            return at + (three ? 3 : 4);
        }
        int digits = 5;
        for (std::uint64_t bound = 100000; digits < 20 && number >= bound; bound *= 10) ++digits;
        char* const end = at + digits;
        char* p = end;
        for (; number >= 100; number /= 100) pair(p -= 2, number % 100);
        if (number >= 10)
            pair(p - 2, number);
        else
            p[-1] = static_cast<char>('0' + number);
        return end;
    }

    ByteSink sink_;
    void* context_;
    int error_ = 0;
    char buffer_[capacity];
    char* at_ = buffer_;  // the next free byte
    char count_text_[24] = {};
    std::size_t count_length_ = 0;
    std::int64_t next_count_ = INT64_MIN;
    std::int64_t low_digits_from_ = INT64_MIN;  // the last count less its last four digits, or none
    std::int64_t rows_ = 0;
};

}  // namespace quillmarsh

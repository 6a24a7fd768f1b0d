// The command line's UTF-8: its table against the system's converter, and characters cut
// between two writes of the encoder or between two pieces of a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "output_encoding.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

std::string_view bytes_of(std::u8string_view utf8) { return {reinterpret_cast<const char*>(utf8.data()), utf8.size()}; }

// The system's UTF-8 for one character; nullopt when it has no character for the bytes.
#ifdef _WIN32
bool has_system_converter() { return IsValidCodePage(932) != 0; }
std::optional<std::string> system_utf8(std::string_view cp932) {
    wchar_t wide[4];
    const int size = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), static_cast<int>(cp932.size()), wide, 4);
    if (size <= 0) return std::nullopt;
    char utf8[16];
    const int utf8_size = WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8, sizeof utf8, nullptr, nullptr);
    return std::string(utf8, static_cast<std::size_t>(utf8_size));
}
#else
bool has_system_converter() {
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}
std::optional<std::string> system_utf8(std::string_view cp932) {
    static const iconv_t cd = iconv_open("UTF-8", "CP932");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(cp932.data());
    std::size_t in_left = cp932.size();
    char utf8[16];
    char* out = utf8;
    std::size_t out_left = sizeof utf8;
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
    return std::string(utf8, static_cast<std::size_t>(out - utf8));
}
#endif

constexpr std::u8string_view replacement = u8"\uFFFD";

bool is_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// Bytes that begin no character: U+FFFD on every system, though Windows maps some of them.
bool begins_nothing(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }

TEST(Cp932Table, EveryCharacterIsTheSystemsOwn) {
    if (!has_system_converter()) GTEST_SKIP() << "no CP932 converter on this system";
    int characters = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (is_lead_byte(static_cast<unsigned char>(byte))) continue;
        const std::string one(1, static_cast<char>(byte));
        const auto expected = begins_nothing(static_cast<unsigned char>(byte)) ? std::nullopt : system_utf8(one);
        EXPECT_EQ(cp932_to_utf8(one), expected.value_or(std::string(bytes_of(replacement)))) << std::hex << byte;
    }
    for (int lead = 0x81; lead <= 0xFC; lead = lead == 0x9F ? 0xE0 : lead + 1) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const auto expected = system_utf8(pair);
            characters += expected.has_value();
            EXPECT_EQ(cp932_to_utf8(pair), expected.value_or(std::string(bytes_of(replacement))))
                << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_GT(characters, 7000) << "the system's converter knows too few characters to compare with";
}

// Every kind of character: ASCII, half-width katakana, double-byte, two bytes that are no
// character, a lone byte, and a lead byte without its trail byte.
const std::string sample = std::string("Aｱあ～") + "\x85\x40" + "\xFF" + "漢\x82" + "1\r\n";
constexpr std::u8string_view sample_utf8 = u8"Aｱあ\uFF5E\uFFFD\uFFFD漢\uFFFD1\r\n";

std::string encoded(const std::vector<std::string_view>& chunks) {
    ListEncoder encoder(true);
    const OutputEncoder e = encoder.encoder();
    std::string utf8;
    for (std::string_view chunk : chunks) EXPECT_EQ(e.write(e.encoder, chunk.data(), chunk.size(), testing::append_to_string, &utf8), 0);
    EXPECT_EQ(e.finish(e.encoder, testing::append_to_string, &utf8), 0);
    return utf8;
}

TEST(ListEncoder, ACharacterCutBetweenWritesComesOutWhole) {
    ASSERT_EQ(cp932_to_utf8(sample), bytes_of(sample_utf8));
    const std::string_view whole = sample;
    for (std::size_t first = 0; first <= whole.size(); ++first) {
        for (std::size_t second = first; second <= whole.size(); ++second) {
            EXPECT_EQ(encoded({whole.substr(0, first), whole.substr(first, second - first), whole.substr(second)}),
                      bytes_of(sample_utf8))
                << "cut at " << first << " and " << second;
        }
    }
}

TEST(ListEncoder, ALeadByteAtTheEndIsNoCharacter) {
    EXPECT_EQ(encoded({"a\x82"}), bytes_of(u8"a\uFFFD"));
    EXPECT_EQ(cp932_to_utf8("a\x82"), bytes_of(u8"a\uFFFD"));
}

// The first 256 rows are short, the rest long, so every later piece outgrows its buffer and
// reaches the encoder in two writes, cut where the buffer was full: mostly in a long field
// of double-byte characters, after an odd number of bytes or an even one.
void rows_of_kana(const ListContext& context, ListOutput& out) {
    const PositionRange rows = row_positions(context.request);
    for (std::int64_t p = rows.first; p <= rows.last; ++p) {
        out.count(p);
        if (p >= 256)
            out.literal(",あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
                        "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン");
        out.line_end();
    }
}
void no_header(const ListContext&, ListOutput&) {}
constexpr ListFormat kana_rows{no_header, rows_of_kana};

struct EncodingSink {
    OutputEncoder encoder;
    std::string cp932;
    std::string utf8;
    std::vector<std::size_t> cuts;  // where each write ended, in cp932
};

int encode_chunk(void* context, const char* bytes, std::size_t size) {
    EncodingSink& sink = *static_cast<EncodingSink*>(context);
    sink.cp932.append(bytes, size);
    sink.cuts.push_back(sink.cp932.size());
    return sink.encoder.write(sink.encoder.encoder, bytes, size, testing::append_to_string, &sink.utf8);
}

bool cuts_a_character(const std::string& cp932, const std::vector<std::size_t>& cuts) {
    std::vector<bool> inside(cp932.size() + 1, false);
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        if (is_lead_byte(static_cast<unsigned char>(cp932[i]))) inside[++i] = true;
    }
    for (std::size_t cut : cuts)
        if (inside[cut]) return true;
    return false;
}

TEST(ListEncoder, ACharacterCutBetweenPiecesComesOutWhole) {
    ListEncoder encoder(true);
    EncodingSink sink{encoder.encoder(), {}, {}, {}};
    const ListRequest request = testing::example_request(1, 0, 0, 60000);
    ASSERT_EQ(write_list(kana_rows, {request}, encode_chunk, &sink).error, 0);
    ASSERT_EQ(sink.encoder.finish(sink.encoder.encoder, testing::append_to_string, &sink.utf8), 0);
    ASSERT_SAME_LIST(sink.cp932, testing::list_bytes(kana_rows, request));
    ASSERT_TRUE(cuts_a_character(sink.cp932, sink.cuts)) << "no write ended inside a character: the test tests nothing";
    const std::string whole = cp932_to_utf8(sink.cp932);
    const auto differ = std::mismatch(sink.utf8.begin(), sink.utf8.end(), whole.begin(), whole.end());
    EXPECT_TRUE(sink.utf8 == whole) << "differs from byte " << differ.first - sink.utf8.begin() << " of " << whole.size();
    EXPECT_EQ(sink.utf8.find(bytes_of(replacement)), std::string::npos);
}

}  // namespace
}  // namespace quillmarsh

// CP932 both ways: the table against the system's converter, Windows' choice among the codes
// of one character, characters cut between two writes of the list encoder or between two
// pieces of a list, and UTF-8 that is no text.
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

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "lists/output_encoding.h"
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

// The system's CP932 for one character; nullopt when it has none. No best fit: a
// character is written as itself or not at all.
#ifdef _WIN32
std::optional<std::string> system_cp932(char32_t c) {
    const wchar_t wide = static_cast<wchar_t>(c);
    char cp932[8];
    BOOL used_default = FALSE;
    const int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, cp932, sizeof cp932, nullptr, &used_default);
    if (size <= 0 || used_default) return std::nullopt;
    return std::string(cp932, static_cast<std::size_t>(size));
}
#else
std::optional<std::string> system_cp932(char32_t c) {
    static const iconv_t cd = iconv_open("CP932", "UTF-32LE");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char utf32[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c >> 16), 0};
    char* in = utf32;
    std::size_t in_left = sizeof utf32;
    char cp932[8];
    char* out = cp932;
    std::size_t out_left = sizeof cp932;
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
    return std::string(cp932, static_cast<std::size_t>(out - cp932));
}
#endif

constexpr std::u8string_view replacement = u8"\uFFFD";

// Bytes that begin no character: U+FFFD on every system, though Windows maps some of them.
bool begins_nothing(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }

TEST(Cp932Table, EveryCharacterIsTheSystemsOwn) {
    if (!has_system_converter()) GTEST_SKIP() << "no CP932 converter on this system";
    int characters = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (is_cp932_lead_byte(static_cast<unsigned char>(byte))) continue;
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

// The one character of a CP932 code, read through cp932_to_utf8; 0 when there is none.
char32_t character_of(const std::string& cp932) {
    const std::string utf8 = cp932_to_utf8(cp932);
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
    if (utf8 == bytes_of(replacement)) return 0;
    if (utf8.size() == 1) return b(0);
    if (utf8.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
}

std::string code_bytes(int code) {
    if (code < 0) return "none";
    if (code < 0x100) return std::string(1, static_cast<char>(code));
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The bytes that begin no character of the table, which Windows alone maps (to U+0080 and
// to private-use characters); no text of the user's holds them.
bool is_windows_only_single_byte(const std::string& cp932) {
    return cp932.size() == 1 && begins_nothing(static_cast<unsigned char>(cp932[0]));
}

// A code of another character is the system's best fit ("〜" U+301C as "～" 81 60), which
// a file never gets.
TEST(Cp932Code, EveryCharacterAsTheSystemWritesIt) {
    if (!has_system_converter()) GTEST_SKIP() << "no CP932 converter on this system";
    int characters = 0;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        auto expected = system_cp932(c);
        if (expected && (is_windows_only_single_byte(*expected) || character_of(*expected) != c)) expected.reset();
        characters += expected.has_value();
        EXPECT_EQ(code_bytes(cp932_code(c)), expected.value_or("none")) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_GT(characters, 7000) << "the system's converter knows too few characters to compare with";
}

// Where one character has several codes, Windows writes the lowest outside ED and EE.
TEST(Cp932Code, OneCodeForACharacterThatHasSeveral) {
    struct Case {
        char32_t c;
        int code;
        const char* copies;
    };
    constexpr Case cases[] = {
        {U'\u2252', 0x81E0, "NEC 8790"},           {U'\u222A', 0x81BE, "NEC 879B"},
        {U'\u2235', 0x81E6, "NEC 879A, IBM FA5B"}, {U'\uFFE2', 0x81CA, "NEC-selected EEF9, IBM FA54"},
        {U'\u2160', 0x8754, "IBM FA4A"},           {U'\u2116', 0x8782, "IBM FA59"},
        {U'\u3231', 0x878A, "IBM FA58"},           {U'\u2170', 0xFA40, "NEC-selected EEEF"},
        {U'\u7E8A', 0xFA5C, "NEC-selected ED40"},  {U'\u9AD9', 0xFBFC, "NEC-selected EEE0"},
        {U'\uFF5E', 0x8160, "none"},               {U'\uFF71', 0xB1, u8"half-width ｱ"_cp932},
        {U'\u005C', 0x5C, "ASCII"},                {U'\u00A5', -1, "no best fit to 5C"},
        {U'\u203E', -1, "no best fit to 7E"},      {U'\u00E9', -1, "none"},
        {U'\u0080', -1, "Windows' own 80"},        {U'\U0001F600', -1, "beyond the BMP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932_code(c.c), c.code) << "U+" << std::hex << static_cast<unsigned>(c.c) << " (" << c.copies << ")";
}

// Every code of the table is written back as a code of the same character: itself or a
// lower one, never one of ED and EE, whose characters all have a code of IBM's beyond.
TEST(Cp932Code, EveryCodeOfTheTableComesBackAsItsCharacter) {
    int own = 0;
    for (int lead = 0x81; lead <= 0xFC; lead = lead == 0x9F ? 0xE0 : lead + 1) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const int code = lead << 8 | trail;
            const char32_t c = trail == 0x7F ? 0 : character_of(code_bytes(code));
            if (c == 0) continue;
            const int written = cp932_code(c);
            ASSERT_EQ(character_of(code_bytes(written)), c) << std::hex << code;
            if (lead != 0xED && lead != 0xEE) {
                ASSERT_LE(written, code) << std::hex << code;
            }
            ASSERT_TRUE(written >> 8 != 0xED && written >> 8 != 0xEE) << std::hex << code << " as " << written;
            own += written == code;
        }
    }
    EXPECT_GT(own, 7000);
}

TEST(Utf8ToCp932, BytesThatAreNoTextBecomeOneMarkEach) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp932;
    };
    const Case cases[] = {
        {"text", std::string(bytes_of(u8"こおり～①♂ｱ")), u8"こおり～①♂ｱ"_cp932},
        {"a lone continuation byte", "a\x80" "b", u8"a？b"_cp932},
        {"an overlong slash", "\xC0\xAF", u8"？？"_cp932},
        {"an encoded surrogate", "\xED\xA0\x80", u8"？？？"_cp932},
        {"a character cut at the end", "a\xE3\x81", u8"a？"_cp932},
        {"a character cut by ASCII", "\xE3\x81" "a", u8"？a"_cp932},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u8"？？？？"_cp932},
        {"beyond the BMP", std::string(bytes_of(u8"\U0001F600!")), u8"？!"_cp932},
        {"no CP932 code", std::string(bytes_of(u8"Café")), u8"Caf？"_cp932},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_to_cp932(c.utf8, cp932_unmapped), c.cp932) << c.what;
    const std::string bad_and_unmapped(bytes_of(u8"\xFFé"));
    EXPECT_EQ(utf8_to_cp932(bad_and_unmapped, "?"), "??") << "the mark is the caller's";
}

// Every kind of character: ASCII, half-width katakana, double-byte, two bytes that are no
// character, a lone byte, and a lead byte without its trail byte.
const std::string sample = u8"Aｱあ～\x85\x40\xFF漢\x82"_cp932 + std::string("1\r\n");
constexpr std::u8string_view sample_utf8 = u8"Aｱあ\uFF5E\uFFFD\uFFFD漢\uFFFD1\r\n";

std::string encoded(const std::vector<std::string_view>& chunks) {
    ListEncoder encoder(ListEncoding::utf8);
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
            out.literal(u8",あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"_cp932
                        u8"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"_cp932);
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
        if (is_cp932_lead_byte(static_cast<unsigned char>(cp932[i]))) inside[++i] = true;
    }
    for (std::size_t cut : cuts)
        if (inside[cut]) return true;
    return false;
}

TEST(ListEncoder, ACharacterCutBetweenPiecesComesOutWhole) {
    ListEncoder encoder(ListEncoding::utf8);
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

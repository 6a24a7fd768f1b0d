// The bytes the compiler makes of u8"…"_cp932 literals, as Windows encodes the same text:
// characters with two codes, the trail bytes that are ASCII marks, half-width katakana and
// escapes of CP932 bytes; and the texts that cannot be literals.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/cp932_literal.h"

namespace quillmarsh {
namespace {

std::string hex_of(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!hex.empty()) hex += ' ';
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

struct LiteralCase {
    std::string_view literal;
    std::string_view hex;
};

constexpr LiteralCase literal_cases[] = {
    {u8"～"_cp932, "81 60"},                           // U+FF5E, not U+301C
    {u8"★"_cp932, "81 9A"},
    {u8"○"_cp932, "81 9B"},
    {u8"×"_cp932, "81 7E"},
    {u8"♂♀"_cp932, "81 89 81 8A"},
    {u8"　"_cp932, "81 40"},
    {u8"がんばりや"_cp932, "82 AA 82 F1 82 CE 82 E8 82 E2"},
    {u8"ボ"_cp932, "83 7B"},                           // its trail byte is "{"
    {u8"表"_cp932, "95 5C"},                           // its trail byte is "\"
    {u8"ｱﾟ"_cp932, "B1 DF"},                           // half-width katakana: one byte each
    {u8"①"_cp932, "87 40"},                            // NEC's row 13
    {u8"∵"_cp932, "81 E6"},                            // in JIS and in row 87: JIS's
    {u8"￢"_cp932, "81 CA"},                           // in JIS, NEC's copies and IBM's: JIS's
    {u8"ⅰ"_cp932, "FA 40"},                            // IBM's, never NEC's copy in EE
    {u8"纊"_cp932, "FA 5C"},                           // IBM's, never NEC's copy in ED
    {u8"髙"_cp932, "FB FC"},
    {u8"初期seed:0x"_cp932, "8F 89 8A FA 73 65 65 64 3A 30 78"},
    {u8",★\r\n"_cp932, "2C 81 9A 0D 0A"},
    {u8"消費数"
     u8"～"_cp932,
     "8F C1 94 EF 90 94 81 60"},  // pieces joined before they are encoded
    {u8"こおり\x81\x60"_cp932, "82 B1 82 A8 82 E8 81 60"},  // an escape is a byte of CP932
    {u8"漢\x82\xE3\x81"_cp932, "8A BF 82 E3 81"},              // bytes that are no UTF-8 stay
    {u8""_cp932, ""},
};

TEST(Cp932Literal, BytesAreWindowsEncoding) {
    for (const LiteralCase& c : literal_cases) EXPECT_EQ(hex_of(c.literal), c.hex) << c.hex;
}

TEST(Cp932Literal, IsAnArrayWithItsZero) {
    static_assert(sizeof u8"配達員リスト"_cp932 == 13);
    constexpr const char* pointer = u8"中止"_cp932;
    static_assert(pointer[4] == '\0');
    static_assert(std::string_view(u8"中止"_cp932).size() == 4);
    // One array for each text, however often it is written.
    EXPECT_EQ(static_cast<const char*>(u8"検索"_cp932), static_cast<const char*>(u8"検索"_cp932));
}

TEST(Cp932Literal, PaddedBytesFillTheirRowWithZeros) {
    constexpr auto row = padded_bytes<8>(u8"♂,1"_cp932);
    EXPECT_EQ(hex_of(std::string_view(row.data(), row.size())), "81 89 2C 31 00 00 00 00");
}

TEST(Cp932Literal, TextWithoutCodesIsRefused) {
    static_assert(cp932_encodable(u8"固定リスト、～★"));
    static_assert(!cp932_encodable(u8"€"));      // CP932 has no euro sign
    static_assert(!cp932_encodable(u8"🙂"));      // beyond the BMP
    static_assert(!cp932_encodable(u8"\xE2\x82\xAC"));  // the euro sign, escaped
    EXPECT_TRUE(cp932_encodable(u8"ﾊﾝｶｸ"));
}

}  // namespace
}  // namespace quillmarsh

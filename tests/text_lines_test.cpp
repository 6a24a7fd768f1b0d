// yasei.txt and config.txt as today's editors save them: UTF-8 with or without a BOM,
// UTF-16 with a BOM, or CP932. Each is read as its CP932 twin, and a CP932 file is never
// taken for UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "lists/dome_list.h"
#include "lists/egg_list.h"
#include "lists/list_kinds.h"
#include "lists/lists.h"
#include "lists/text_lines.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/memory_form.h"
#include "ui/startup_settings.h"

namespace quillmarsh {
namespace {

using testing::write_file;

// One text three ways, each made by the compiler: UTF-8, UTF-16 and CP932.
struct Text {
    // These are views and own nothing, so the strings behind them must outlive the Text. The CP932
    // text is the one the reader has to deliver for all three.
    std::u8string_view utf8;
    std::u16string_view utf16;
    std::string_view cp932;
};

// A std::string cannot be made from char8_t directly, hence the cast; the size goes along, so a
// NUL would not cut the text.
std::string bytes_of(std::u8string_view utf8) { return {reinterpret_cast<const char*>(utf8.data()), utf8.size()}; }

// Splits each unit by shifting, so the result does not depend on the byte order of the machine: あ,
// 3042, becomes 42 30 or, big-endian, 30 42. It adds no BOM; the callers put one in front.
std::string utf16_bytes(std::u16string_view text, bool big_endian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

// A file as Notepad saves it in each of its encodings, lines ended by CR LF.
struct Saving {
    const char* name;
    TextEncoding encoding;  // what the reader must take it for
    // A plain function pointer, so the lambdas in the table must not capture anything.
    std::string (*bytes)(const std::vector<Text>& lines);
};

// Appends the line end to every line, the last one included. The line end comes as bytes already
// in the encoding of the lines, which is why the UTF-16 savings pass four bytes.
template <class Line>
std::string joined(const std::vector<Text>& lines, Line line, std::string_view line_end) {
    std::string bytes;
    for (const Text& text : lines) bytes += line(text) + std::string(line_end);
    return bytes;
}
// The CP932 entry must stay first: the twelve-name test takes savings[0] as the twin that the
// others are measured against.
const Saving savings[] = {
    {"CP932", TextEncoding::cp932,
     [](const std::vector<Text>& lines) { return joined(lines, [](const Text& t) { return std::string(t.cp932); }, "\r\n"); }},
    {"UTF-8", TextEncoding::utf8,
     [](const std::vector<Text>& lines) { return joined(lines, [](const Text& t) { return bytes_of(t.utf8); }, "\r\n"); }},
    {"UTF-8 with BOM", TextEncoding::utf8,
     [](const std::vector<Text>& lines) {
         return "\xEF\xBB\xBF" + joined(lines, [](const Text& t) { return bytes_of(t.utf8); }, "\r\n");
     }},
    {"UTF-16LE", TextEncoding::utf16le,
     [](const std::vector<Text>& lines) {
         // The length 4 is needed because the line end holds NULs; without it the string would
         // stop after the CR. The big-endian one below would even be empty.
         return "\xFF\xFE" + joined(lines, [](const Text& t) { return utf16_bytes(t.utf16, false); }, std::string("\r\0\n\0", 4));
     }},
    {"UTF-16BE", TextEncoding::utf16be,
     [](const std::vector<Text>& lines) {
         return "\xFE\xFF" + joined(lines, [](const Text& t) { return utf16_bytes(t.utf16, true); }, std::string("\0\r\0\n", 4));
     }},
};

// Kana, kanji, half-width kana, ～, NEC's and IBM's characters, ♂ and ♀, and characters
// CP932 lacks, one of them beyond the BMP: its CP932 twin holds 「？」 in their place.
const std::vector<Text> twelve_names = {
    {u8"くさはら", u"くさはら", u8"くさはら"_cp932},
    {u8"こおり～", u"こおり～", u8"こおり\x81\x60"_cp932},
    {u8"洞窟の奥", u"洞窟の奥", u8"洞窟の奥"_cp932},
    {u8"ｶﾀｶﾅの森", u"ｶﾀｶﾅの森", u8"\xB6\xC0\xB6\xC5の森"_cp932},
    {u8"①番道路", u"①番道路", u8"\x87\x40番道路"_cp932},
    {u8"ほし♂", u"ほし♂", u8"ほし\x81\x89"_cp932},
    {u8"ほし♀", u"ほし♀", u8"ほし\x81\x8A"_cp932},
    {u8"ⅱの丘", u"ⅱの丘", u8"\xFA\x41の丘"_cp932},
    {u8"髙い塔", u"髙い塔", u8"\xFB\xFCい塔"_cp932},
    {u8"∵Ⅲ", u"∵Ⅲ", "\x81\xE6\x87\x56"},
    {u8"Café", u"Café", u8"Caf？"_cp932},
    {u8"𩸽の浜", u"𩸽の浜", u8"？の浜"_cp932},
};

class EditorsFiles : public testing::InScratchFolder {};

// Shows every slot, empty ones too, with a bar after each, so a name that slipped into the wrong
// slot changes the text.
std::string names_of(const SlotNameTable& table) {
    std::string joined;
    for (const auto& name : table.names) joined.append(name).append("|");
    return joined;
}

// Asks for the encoding before a line is read, so the reader has to settle it from the file's
// bytes alone.
TextEncoding encoding_of(const char* path) {
    TextLineReader reader(path);
    return reader.encoding();
}

TEST_F(EditorsFiles, TwelveNamesGiveTheListOfTheirCp932Twin) {
    const ListKind& wild = *find_list_kind("wild");
    ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 2000);
    // The CP932 file goes first and its list becomes the yardstick. The names the command loaded
    // are checked against the table itself, because a reader that garbled every encoding alike
    // would otherwise still give equal lists.
    write_file("yasei.txt", savings[0].bytes(twelve_names));
    SlotNameTable twin_names;
    ASSERT_TRUE(write_list_command(wild, request, twin_names, "twin.txt").ok());
    const std::string twin_list = testing::read_file("twin.txt");
    std::string expected_names;
    for (const Text& name : twelve_names) expected_names.append(name.cp932).append("|");
    ASSERT_EQ(names_of(twin_names), expected_names);

    for (const Saving& saving : savings) {
        write_file("yasei.txt", saving.bytes(twelve_names));
        EXPECT_EQ(encoding_of("yasei.txt"), saving.encoding) << saving.name;
        // A new table for each saving: names left from the one before would hide a file that was
        // not read.
        SlotNameTable names;
        ASSERT_TRUE(write_list_command(wild, request, names, "yaseilist.txt").ok()) << saving.name;
        EXPECT_EQ(names_of(names), expected_names) << saving.name;
        SCOPED_TRACE(saving.name);
        EXPECT_SAME_LIST(testing::read_file("yaseilist.txt"), twin_list);
    }
}

// The form after start-up with this config.txt: seed|offset|ticked boxes.
std::string form_after_config() {
    // Reads the config.txt already in the folder, so the caller must write it first. The range and
    // the two IDs are not part of the result.
    MemoryForm form;
    if (const auto settings = read_startup_settings()) apply_startup_settings(form, *settings);
    std::string state = form.control_text(seed_edit_id) + "|" + form.control_text(offset_edit_id) + "|";
    for (int box : {metamon_box_id, kawarazu_box_id, final_only_box_id, id_correction_box_id})
        if (form.is_ticked(box)) state += std::to_string(box) + " ";
    return state;
}

TEST_F(EditorsFiles, ConfigGivesTheFormOfItsAnsiTwin) {
    struct Case {
        const char* what;
        std::vector<Text> lines;
        std::string form;
    };
    const Case cases[] = {
        {"seed, offset, boxes",
         {{u8"0123456789ABCDEF", u"0123456789ABCDEF", "0123456789ABCDEF"}, {u8"5", u"5", "5"}, {u8"1", u"1", "1"},
          {u8"0", u"0", "0"}, {u8"1", u"1", "1"}},
         "0123456789ABCDEF|5|300 303 "},
        {"words after the numbers",
         {{u8"36D30EA2　初期seed", u"36D30EA2　初期seed", u8"36D30EA2　初期seed"_cp932}, {u8"12 消費数", u"12 消費数", u8"12 消費数"_cp932},
          {u8"1　メタモン", u"1　メタモン", u8"1　メタモン"_cp932}, {u8"1 変わらず", u"1 変わらず", u8"1 変わらず"_cp932},
          {u8"１", u"１", u8"１"_cp932}},
         u8"36D30EA2　初期seed|12 消費数|300 301 303 "_cp932},
    };
    for (const Case& c : cases) {
        for (const Saving& saving : savings) {
            write_file("config.txt", saving.bytes(c.lines));
            EXPECT_EQ(form_after_config(), c.form) << c.what << ", " << saving.name;
        }
    }
}

// The seed of config.txt with a BOM before it: the BOM is never part of the seed, which
// read as 0 when it was.
TEST_F(EditorsFiles, AByteOrderMarkIsNoPartOfTheSeed) {
    const ListKind& wild = *find_list_kind("wild");
    SlotNameTable names;
    std::string lists[2];
    // Round 0 writes the file without the BOM and round 1 with it; lists[0] is thus the expected
    // list.
    for (int bom = 0; bom < 2; ++bom) {
        write_file("config.txt", std::string(bom ? "\xEF\xBB\xBF" : "") + "0123456789ABCDEF\r\n0\r\n");
        MemoryForm form;
        apply_startup_settings(form, *read_startup_settings());
        ListRequest request = read_list_request(form).request;
        // Shortens the range the form starts with; row 3, looked for below, is then the last one.
        request.last = 3;
        ASSERT_TRUE(write_list_command(wild, request, names, "yaseilist.txt").ok());
        lists[bom] = testing::read_file("yaseilist.txt");
    }
    EXPECT_SAME_LIST(lists[1], lists[0]);
    // Equal lists alone prove little, since both seeds could be misread alike; this row ties them
    // to the seed in the file. The CR LF on both sides makes the search match a whole row.
    EXPECT_NE(lists[0].find(u8"\r\n3,,さみしがり,○,36D30EA2,\r\n"_cp932), std::string::npos) << lists[0];
}

std::string le16(std::u16string_view text) { return "\xFF\xFE" + utf16_bytes(text, false); }
std::string le16_units(std::initializer_list<char16_t> units) {
    return "\xFF\xFE" + utf16_bytes(std::u16string(units), false);
}

// Every file that is not quite text gives names of CP932 characters, as stated here.
TEST_F(EditorsFiles, BadTextGivesStatedNames) {
    std::string a_127;  // 127 あ in CP932: 254 bytes
    for (int i = 0; i < 127; ++i) a_127 += u8"あ"_cp932;
    std::u8string a_128_utf8;
    for (int i = 0; i < 128; ++i) a_128_utf8 += u8"あ";
    struct Case {
        const char* what;
        std::string file;
        std::string names;  // slots 0 to 2
    };
    // Bad input becomes ？ instead of stopping the read: in the first file the cut-off E3 81 gives
    // one and C0 AF gives two. In UTF-16 only whole units count, so 1A0A, stored as 0A 1A, neither
    // ends the line nor the file. The last case takes 381 bytes of UTF-8, which are 127 あ or 254
    // bytes of CP932, and its b makes exactly 255.
    const Case cases[] = {
        {"a BOM, then bytes that are no UTF-8", "\xEF\xBB\xBF" "a\x80" "b\r\n\xE3\x81\r\n\xC0\xAF\n", u8"a？b|？|？？|"_cp932},
        {"an odd UTF-16 file", std::string("\xFF\xFE" "a\0b", 5), u8"a？|||"_cp932},
        {"an odd UTF-16BE file", std::string("\xFE\xFF\0a\0", 5), u8"a？|||"_cp932},
        {"lone surrogates", le16_units({u'a', 0xD800, u'b', u'\n', 0xDC00, u'\n', 0xD800}), u8"a？b|？|？|"_cp932},
        {"a surrogate pair", le16(u"𩸽\n"), u8"？|||"_cp932},
        {"a NUL in UTF-16 ends the name", le16_units({u'a', 0, u'b', u'\n', u'c', u'\n'}), "a|c||"},
        {"units whose bytes are LF and Ctrl-Z", le16(u"上\n\u1A0A\n下"), u8"上|？|下|"_cp932},
        {"Ctrl-Z in UTF-16 ends the file", le16_units({u'a', u'\n', 0x1A, u'b', u'\n'}), "a|||"},
        {"a lone CR in UTF-16 ends a line", le16(u"a\rb\r\n"), "a|b||"},
        {"a second BOM", "\xEF\xBB\xBF\xEF\xBB\xBF" "a\n", u8"？a|||"_cp932},
        // 128 あ are 256 bytes of CP932: the line is cut before the character that does not fit.
        {"a UTF-8 name longer than a read", bytes_of(a_128_utf8) + "\n", a_127 + "|||"},
        {"a UTF-8 name that fills a read", bytes_of(a_128_utf8).substr(0, 381) + "b\n", a_127 + "b|||"},
    };
    for (const Case& c : cases) {
        write_file("yasei.txt", c.file);
        SlotNameTable table;
        load_slot_names(table);
        std::string first_three;
        // Three slots are enough, as no file here has more than three lines; the unused ones must
        // come out empty.
        for (int slot = 0; slot < 3; ++slot) first_three.append(table.names[slot]).append("|");
        EXPECT_EQ(first_three, c.names) << c.what;
    }
}

// The file as an editor saves it with lone CRs for line ends ("Macintosh (CR)"), unit by unit.
std::string with_lone_crs(const std::string& bytes, TextEncoding encoding) {
    const bool utf16 = encoding == TextEncoding::utf16le || encoding == TextEncoding::utf16be;
    const std::size_t unit = utf16 ? 2 : 1;
    // The CR LF as it stands in this encoding, so that it can be compared with the raw bytes.
    const std::string cr_lf = !utf16                                ? std::string("\r\n")
                              : encoding == TextEncoding::utf16le ? std::string("\r\0\n\0", 4)
                                                                  : std::string("\0\r\0\n", 4);
    std::string saved;
    // Steps by whole units, so that in UTF-16 a match cannot begin in the middle of one. At a line
    // end the first unit, the CR, is copied and the LF skipped: 0D 00 0A 00 becomes 0D 00. A BOM
    // is copied like other text.
    for (std::size_t at = 0; at < bytes.size();) {
        const bool line_end = bytes.compare(at, cr_lf.size(), cr_lf) == 0;
        saved += bytes.substr(at, unit);
        at += line_end ? cr_lf.size() : unit;
    }
    return saved;
}

// A line longer than a read, in every encoding and with either line end: the name is its
// first whole characters that fit 255 bytes, never half of one, and the next line names
// the next slot. 150 あ are 300 bytes of CP932.
TEST_F(EditorsFiles, ALongLineIsCutAtACharacterAndItsRestDropped) {
    std::string a_150, a_127;
    std::u8string a_150_utf8;
    std::u16string a_150_utf16;
    for (int i = 0; i < 150; ++i) {
        a_150 += u8"あ"_cp932;
        a_150_utf8 += u8"あ";
        a_150_utf16 += u"あ";
        if (i < 127) a_127 += u8"あ"_cp932;
    }
    // One or two ASCII letters in front shift the two-byte characters, so the limit of 255 falls
    // at a different place in each long line.
    const std::u8string odd_utf8 = u8"a" + a_150_utf8, even_utf8 = u8"ab" + a_150_utf8;
    const std::u16string odd_utf16 = u"a" + a_150_utf16, even_utf16 = u"ab" + a_150_utf16;
    const std::string odd = "a" + a_150, even = "ab" + a_150;
    const std::vector<Text> lines = {
        {a_150_utf8, a_150_utf16, a_150}, {u8"次", u"次", u8"次"_cp932}, {odd_utf8, odd_utf16, odd},
        {even_utf8, even_utf16, even},    {u8"終", u"終", u8"終"_cp932},
    };
    // 127 あ are 254 bytes, and the byte left over cannot hold half of another. With one a in front
    // they fill 255 exactly. After ab only 126 fit, 252 bytes, which makes 254. The short names
    // between show that the rest of a long line does not become a name.
    const std::string expected = a_127 + u8"|次|a"_cp932 + a_127 + "|ab" + a_127.substr(0, 252) + u8"|終|"_cp932;
    for (const Saving& saving : savings) {
        for (bool lone_crs : {false, true}) {
            const std::string file = saving.bytes(lines);
            write_file("yasei.txt", lone_crs ? with_lone_crs(file, saving.encoding) : file);
            SlotNameTable table;
            load_slot_names(table);
            // Only five slots are named, so only the start is compared. The added bar demands an
            // empty sixth slot, where a leftover piece of a line would show.
            EXPECT_EQ(names_of(table).substr(0, expected.size() + 1), expected + "|")
                << saving.name << (lone_crs ? ", lone CRs" : ", CR LF");
        }
    }
}

// config.txt saved with lone CRs reads as with CR LF, in every encoding.
TEST_F(EditorsFiles, ConfigWithLoneCrsReadsItsSevenLines) {
    const std::vector<Text> lines = {{u8"0123456789ABCDEF", u"0123456789ABCDEF", "0123456789ABCDEF"}, {u8"5", u"5", "5"},
                                     {u8"1", u"1", "1"}, {u8"0", u"0", "0"}, {u8"1", u"1", "1"},
                                     {u8"１２３４５", u"１２３４５", u8"１２３４５"_cp932}, {u8"54321", u"54321", "54321"}};
    for (const Saving& saving : savings) {
        write_file("config.txt", with_lone_crs(saving.bytes(lines), saving.encoding));
        MemoryForm form;
        apply_startup_settings(form, *read_startup_settings());
        // This reads the file again into a form of its own; the form above is needed for the two
        // IDs, which the helper leaves out.
        EXPECT_EQ(form_after_config(), "0123456789ABCDEF|5|300 303 ") << saving.name;
        EXPECT_EQ(form.control_text(omote_id_edit_id), u8"１２３４５"_cp932) << saving.name;
        EXPECT_EQ(form.control_text(ura_id_edit_id), "54321") << saving.name;
    }
}

TEST_F(EditorsFiles, OnlyWholeValidUtf8BeyondAsciiIsUtf8) {
    struct Case {
        const char* what;
        std::string file;
        TextEncoding encoding;
    };
    // The only character beyond ASCII stands at the very end, so a reader that judged by the
    // beginning of the file would get it wrong.
    const std::string long_utf8 = std::string(300000, 'a') + bytes_of(u8"あ\n");
    // Without a BOM, one bad or cut-off sequence makes the whole file CP932: こおり is 9 bytes of
    // UTF-8, and 8 of them do not pass. Plain ASCII is reported as CP932 too. A BOM settles the
    // matter by itself.
    const Case cases[] = {
        {"empty", "", TextEncoding::cp932},
        {"ASCII", "abc\r\n", TextEncoding::cp932},
        {"UTF-8", bytes_of(u8"こおり～\n"), TextEncoding::utf8},
        {"UTF-8 after 300000 ASCII bytes", long_utf8, TextEncoding::utf8},
        {"UTF-8 with one bad byte far on", long_utf8 + "\xFF", TextEncoding::cp932},
        {"UTF-8 cut at the end", bytes_of(u8"こおり").substr(0, 8), TextEncoding::cp932},
        {"CP932", u8"こおり～\n"_cp932, TextEncoding::cp932},
        {"a BOM alone", "\xEF\xBB\xBF", TextEncoding::utf8},
        {"UTF-16 without a BOM", std::string("a\0b\0", 4), TextEncoding::cp932},
    };
    for (const Case& c : cases) {
        write_file("yasei.txt", c.file);
        EXPECT_EQ(encoding_of("yasei.txt"), c.encoding) << c.what;
    }
}

// The CP932 texts of the lists: every field beyond ASCII of each list's header and first rows.
std::vector<std::string> list_texts() {
    // A set, since the same words return in row after row; it also gives the texts a fixed order.
    std::set<std::string> texts;
    for (const ListKind& kind : list_kinds) {
        for (bool final_only : {false, true}) {
            ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 3000);
            request.final_only = final_only;
            request.with_kawarazu = final_only;
            const std::string list = testing::list_bytes(*kind.format, request);
            std::size_t begin = 0;
            // Runs one step past the last byte so that a field without a separator after it is
            // still taken. Splitting by bytes cannot cut a character, as the second byte of a
            // CP932 pair is 40 or higher, above the comma, CR and LF.
            for (std::size_t i = 0; i <= list.size(); ++i) {
                if (i < list.size() && list[i] != ',' && list[i] != '\r' && list[i] != '\n') continue;
                const std::string text = list.substr(begin, i - begin);
                if (std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; })) texts.insert(text);
                begin = i + 1;
            }
        }
    }
    return {texts.begin(), texts.end()};
}

// Names of kana and kanji as a player writes them: one to six characters of the table.
std::vector<std::string> random_names(int count) {
    // A fixed seed, and remainders instead of the library's distributions, give the same names on
    // every run and with every standard library.
    std::mt19937 random(27);
    std::vector<std::string> kanji;
    // Jumps from 9F to E0 because the bytes between do not start a pair. Pairs that convert to
    // U+FFFD have no character and are left out.
    for (int lead = 0x88; lead <= 0xEA; lead = lead == 0x9F ? 0xE0 : lead + 1)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F && cp932_to_utf8(std::string{static_cast<char>(lead), static_cast<char>(trail)}) != bytes_of(u8"\uFFFD"))
                kanji.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i) {
            switch (random() % 3) {
                case 0: name += {'\x82', static_cast<char>(0x9F + random() % (0xF1 - 0x9F + 1))}; break;  // ぁ to ん
                case 1: {  // ァ to ヶ, past the 7F that is no trail byte
                    // Draws one of 86 values, 40 to 95, and moves those from 7F on up by one: 7F
                    // becomes 80 and 95 becomes 96.
                    const int trail = 0x40 + static_cast<int>(random() % (0x96 - 0x40));
                    name += {'\x83', static_cast<char>(trail >= 0x7F ? trail + 1 : trail)};
                    break;
                }
                default: name += kanji[random() % kanji.size()]; break;
            }
        }
        names.push_back(name);
    }
    return names;
}

TEST_F(EditorsFiles, Cp932NamesAreNeverTakenForUtf8) {
    std::vector<std::string> names(std::begin(NatureTable), std::end(NatureTable));
    names.insert(names.end(), std::begin(TrainerTable), std::end(TrainerTable));
    names.push_back(std::string(kawarazu_name));
    const std::vector<std::string> texts = list_texts();
    names.insert(names.end(), texts.begin(), texts.end());
    const std::vector<std::string> random = random_names(600);
    names.insert(names.end(), random.begin(), random.end());
    int files = 0;
    // The reader judges a file as a whole, and one sequence invalid in UTF-8 is enough to give
    // CP932 away. Small files of one table's worth of names are therefore the harder test. Kanji
    // matter here: E3 81 is a pair in CP932 and also begins a kana in UTF-8.
    for (std::size_t first = 0; first < names.size(); first += appearance_slot_count, ++files) {
        std::string file;
        std::string expected;
        for (std::size_t i = first; i < std::min(first + appearance_slot_count, names.size()); ++i) {
            file += names[i] + "\r\n";
            expected += names[i] + "|";
        }
        write_file("yasei.txt", file);
        ASSERT_EQ(encoding_of("yasei.txt"), TextEncoding::cp932) << file;
        SlotNameTable table;
        load_slot_names(table);
        // The last file may name fewer slots than the table has, so only the start is compared.
        // Equality means the CP932 bytes came through unchanged.
        EXPECT_EQ(names_of(table).substr(0, expected.size()), expected);
    }
    // The 600 random names alone fill 50 files of twelve, so this also fails if the tables and
    // list texts contribute too little.
    EXPECT_GT(files, 60);
}

}  // namespace
}  // namespace quillmarsh

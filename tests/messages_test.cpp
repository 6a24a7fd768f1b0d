#include "ui/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "lists/list_kinds.h"
#include "ui/form.h"
#include "ui/search_form.h"

namespace quillmarsh {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The runs of ASCII letters in CP932 text, with what follows a letter in a name (digits,
// dots, hyphens), the digits before it (0x) and the hyphens of an option (--to, -h).
std::vector<std::string> ascii_words(std::string_view cp932) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(cp932[i]);
        const bool starts_option = c == '-' && i + 1 < cp932.size() && (cp932[i + 1] == '-' || is_letter(cp932[i + 1]));
        const bool in_word = is_letter(static_cast<char>(c)) || (c >= '0' && c <= '9') || starts_option ||
                             (!word.empty() && (c == '.' || c == '-' || c == '_'));
        if (in_word) word += static_cast<char>(c);
        if (!in_word && !word.empty()) words.push_back(std::exchange(word, {}));
        if (is_cp932_lead_byte(c)) ++i;
    }
    if (!word.empty()) words.push_back(word);
    for (std::string& w : words)  // H-先: the stat, then the parent
        while (w.size() > 1 && w.back() == '-') w.pop_back();
    std::erase_if(words, [](const std::string& w) { return std::none_of(w.begin(), w.end(), is_letter); });
    return words;
}

// The sentence without its gaps, which hold names and numbers, not words. A brace that is
// the second byte of a character (ボ is 83 7B) opens no gap.
std::string without_gaps(std::string_view text) {
    std::string left;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = next_gap(text, at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        left.append(text.substr(at, open - at));
        if (close == std::string_view::npos) break;
        at = close + 1;
    }
    return left;
}

// The command line's own words (its name, lists, options and their values), the stats as the
// lists head them, the hexadecimal digits A to F, the characters of a line end, and the
// ASCII of the window's own labels.
constexpr std::string_view command_line_names[] = {
    "quillmarsh-cli", "find", "cp932", "utf-8", "UTF-8", "male", "female", "dream", "H", "A", "B", "C", "D", "S",
    "F", "CR", "LF"};

bool is_in_a_label(std::string_view word) {
    std::vector<std::string> labels;
    for (const ControlDescription& control : form_controls) labels.emplace_back(control.initial_text);
    for (const PaintedItem& item : painted_items)
        if (item.text != nullptr) labels.emplace_back(item.text);
    for (const std::string& label : labels)
        for (const std::string& label_word : ascii_words(label))
            if (label_word == word) return true;
    return false;
}

// The texts between 「 and 」, in the order they come.
std::vector<std::string_view> bracketed(std::string_view text) {
    constexpr std::string_view open = u8"「"_cp932, close = u8"」"_cp932;
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at + 1 < text.size();) {
        if (text.substr(at, open.size()) == open) {
            const std::size_t end = text.find(close, at + open.size());
            if (end == std::string_view::npos) break;
            words.push_back(text.substr(at + open.size(), end - at - open.size()));
            at = end + close.size();
        } else {
            at += is_cp932_lead_byte(static_cast<unsigned char>(text[at])) ? 2 : 1;
        }
    }
    return words;
}

// The texts the windows show on their controls and painted labels, without the colon a
// painted label ends in.
std::vector<std::string_view> screen_texts() {
    std::vector<std::string_view> texts;
    for (const ControlDescription& control : form_controls)
        if (*control.initial_text != '\0') texts.push_back(control.initial_text);
    texts.push_back(open_search_button.initial_text);
    for (const PaintedItem& item : painted_items)
        if (item.text != nullptr) {
            std::string_view text = item.text;
            if (text.ends_with(":")) text.remove_suffix(1);
            texts.push_back(text);
        }
    for (const SearchControl& control : search_controls)
        if (!control.text.empty()) texts.push_back(control.text);
    return texts;
}

std::vector<std::string_view> button_texts() {
    std::vector<std::string_view> texts{open_search_button.initial_text};
    for (const ControlDescription& control : form_controls)
        if (control.kind == ControlKind::push_button) texts.push_back(control.initial_text);
    for (const SearchControl& control : search_controls)
        if (control.kind == SearchControlKind::push_button) texts.push_back(control.text);
    return texts;
}

bool is_gap(std::string_view word) { return word.size() > 2 && word.front() == '{' && word.back() == '}'; }

bool holds(const std::vector<std::string_view>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}
bool is_allowed_name(std::string_view word) {
    if (word.substr(0, 1) == "-" || word == "xdg-open" || word == "xdg-utils" || word == "yasei.txt" || word == "config.txt")
        return true;
    for (const ListKind& kind : list_kinds)
        if (word == kind.file_name || word == kind.name || word == search_file_name(kind.file_name)) return true;
    if (word == "kensaku") return true;  // the help names the mark of a search file: _kensaku
    return std::find(std::begin(command_line_names), std::end(command_line_names), word) != std::end(command_line_names) ||
           is_in_a_label(word);
}

// The windows' sentences, before the command line's: a terminal sets its names and options
// apart with spaces, and brackets what the user typed, not what a window shows.
std::span<const WordsText> windows_words() {
    return std::span(words_table).first(static_cast<std::size_t>(Words::cli_help));
}

TEST(Words, TableIsInTheOrderOfItsIds) {
    for (std::size_t i = 0; i < std::size(words_table); ++i)
        EXPECT_EQ(static_cast<std::size_t>(words_table[i].id), i) << cp932_to_utf8(words_table[i].text);
}

// A reader of Japanese meets no English word in a sentence; file and option names are names.
TEST(Words, HoldNoAsciiWordButNames) {
    for (const WordsText& words : words_table)
        for (const std::string& word : ascii_words(without_gaps(words.text)))
            EXPECT_TRUE(is_allowed_name(word)) << word << " in " << cp932_to_utf8(words.text);
}

// A question ends in ？ (「「ひかえめ」ですか？」).
TEST(Words, SentencesEndInAFullStop) {
    constexpr std::string_view full_stop = u8"。"_cp932, question = u8"？"_cp932;
    for (const WordsText& words : words_table) {
        const bool ends_in_stop = words.text.ends_with(full_stop) || words.text.ends_with(question);
        // A sentence may end in a gap that another sentence fills.
        const bool ends_in_gap = words.text.substr(words.text.size() - 1) == "}";
        if (words.kind == WordsKind::sentence) {
            EXPECT_TRUE(ends_in_stop || ends_in_gap) << cp932_to_utf8(words.text);
        } else {
            EXPECT_FALSE(ends_in_stop) << cp932_to_utf8(words.text);
        }
    }
}

// 「固定 ボタン」「10 000」「20 %」: Japanese text sets no space beside a Japanese character,
// nor around the numbers and names that fill its gaps.
TEST(Words, SetNoSpaceBesideJapaneseCharacters) {
    for (const WordsText& words : windows_words()) {
        const std::string_view text = words.text;
        bool after_japanese = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool japanese = is_cp932_lead_byte(static_cast<unsigned char>(text[i]));
            const bool space_after = text[i] == ' ' && after_japanese;
            const bool space_before = japanese && i > 0 && text[i - 1] == ' ';
            EXPECT_FALSE(space_after || space_before) << cp932_to_utf8(text);
            after_japanese = japanese;
            if (japanese) ++i;
        }
        EXPECT_EQ(text.find(" {"), std::string_view::npos) << cp932_to_utf8(text);
        EXPECT_EQ(text.find("} "), std::string_view::npos) << cp932_to_utf8(text);
    }
}

// The main window's buttons and boxes stand in 「」 wherever a sentence names them, and a
// sentence that asks for a press names the button, in 「」 (「…もう一度押してください」 left
// the player guessing which).
TEST(Words, NameTheScreensWordsInBrackets) {
    std::vector<std::string_view> screen_words;
    for (const ControlDescription& control : form_controls)
        if (control.kind != ControlKind::edit) screen_words.push_back(control.initial_text);
    screen_words.push_back(open_search_button.initial_text);
    ASSERT_EQ(screen_words.size(), 10u);
    constexpr std::string_view press = u8"押して"_cp932;
    for (const WordsText& words : words_table) {
        const std::string_view text = words.text;
        for (std::string_view word : screen_words)
            for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
                const bool opened = at >= 2 && text.substr(at - 2, 2) == u8"「"_cp932;
                const bool closed = text.substr(at + word.size(), 2) == u8"」"_cp932;
                EXPECT_TRUE(opened && closed) << cp932_to_utf8(word) << " in " << cp932_to_utf8(text);
            }
        for (std::size_t at = text.find(press); at != std::string_view::npos; at = text.find(press, at + 1))
            EXPECT_TRUE(at >= 4 && text.substr(at - 4, 4) == u8"」を"_cp932) << cp932_to_utf8(text);
    }
}

// What a sentence sets in 「」 is on the screen as it says (a label renamed, 上限 to 最大件数,
// leaves no sentence behind), or a gap that a file or button name fills, or xdg-open; and
// what it asks to press is a button of the windows.
TEST(Words, BracketOnlyWhatTheWindowsShow) {
    const std::vector<std::string_view> on_screen = screen_texts();
    const std::vector<std::string_view> buttons = button_texts();
    ASSERT_TRUE(holds(on_screen, u8"最大件数"_cp932));
    ASSERT_TRUE(holds(buttons, u8"中止"_cp932));
    ASSERT_FALSE(holds(buttons, u8"変わらず"_cp932));
    constexpr std::string_view press = u8"」を押して"_cp932;
    for (const WordsText& words : windows_words()) {
        const std::string_view text = words.text;
        for (std::string_view word : bracketed(text))
            EXPECT_TRUE(holds(on_screen, word) || is_gap(word) || word == "xdg-open")
                << cp932_to_utf8(word) << " in " << cp932_to_utf8(text);
        for (std::size_t at = text.find(press); at != std::string_view::npos; at = text.find(press, at + 1)) {
            const std::size_t open = text.rfind(u8"「"_cp932, at);
            ASSERT_NE(open, std::string_view::npos) << cp932_to_utf8(text);
            const std::string_view button = text.substr(open + 2, at - open - 2);
            EXPECT_TRUE(holds(buttons, button) || button == "{button}")
                << cp932_to_utf8(button) << " in " << cp932_to_utf8(text);
        }
    }
}

// The labels stay labels: a sentence in the tables of controls belongs in this one.
TEST(Words, NoSentenceAmongTheLabels) {
    for (std::string_view text : screen_texts()) EXPECT_FALSE(text.ends_with(u8"。"_cp932)) << cp932_to_utf8(text);
    EXPECT_FALSE(std::string_view(message_close_label).ends_with(u8"。"_cp932));
}

// The literals here are CP932, as the table's are; a failure shows them as UTF-8.
void expect_said(const std::string& said, std::string_view expected) {
    EXPECT_EQ(said, expected) << cp932_to_utf8(said) << " instead of " << cp932_to_utf8(expected);
}

TEST(Say, FillsEveryGapItIsGiven) {
    expect_said(say(Words::search_finished, {{"rows", "1,000"}, {"file", "egglist.txt"}, {"from", "0"}, {"to", "10,000,000"}}),
                u8"1,000件を「egglist.txt」に書き込みました（消費数0～10,000,000）。"_cp932);
    expect_said(say(Words::searching, {{"rows", "12"}, {"percent", "42"}}), u8"検索中…42%（12件）"_cp932);
    // A gap nobody fills shows, rather than vanishing from the sentence.
    expect_said(say(Words::searching, {{"rows", "12"}}), u8"検索中…{percent}%（12件）"_cp932);
}

// A character whose second byte is that of { or } is a character, not a gap's end.
TEST(Say, ReadsTheTextACharacterAtATime) {
    struct Case {
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {u8"「ボ」{file}"_cp932, u8"「ボ」egglist.txt"_cp932},      // ボ is 83 7B
        {u8"ボfile}です"_cp932, u8"ボfile}です"_cp932},          // read a byte at a time: 「\x83」 and then a gap
        {u8"ボ{file}ボ"_cp932, u8"ボegglist.txtボ"_cp932},
        {u8"{file}ボタン}"_cp932, u8"egglist.txtボタン}"_cp932},
        {"{", "{"},
        {u8"ボ"_cp932, u8"ボ"_cp932},
        {"{file}{file}", "egglist.txtegglist.txt"},
    };
    ASSERT_EQ(std::string_view(u8"ボ"_cp932).substr(1), "{");
    for (const Case& c : cases) expect_said(fill_gaps(c.text, {{"file", "egglist.txt"}}), c.said);
}

TEST(JapaneseNumber, GroupsByThousands) {
    struct Case {
        std::int64_t number;
        const char* written;
    };
    constexpr Case cases[] = {{0, "0"},           {31, "31"},           {999, "999"},
                              {1000, "1,000"},    {9990, "9,990"},      {10000000, "10,000,000"},
                              {-1000, "-1,000"},  {-999, "-999"},       {2147483647, "2,147,483,647"},
                              {-2147483648LL, "-2,147,483,648"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) EXPECT_EQ(japanese_number(c.number), c.written) << c.number;
}

// Every reason ends as a Japanese sentence. Under C.UTF-8 the C library's reasons are
// English: a common one is said in the program's words, another by its number, the
// English on a line of its own.
TEST(ReasonLines, EndAsJapaneseSentences) {
    expect_said(reason_lines(28, u8"デバイスに空き領域がありません"_cp932, ENOSPC), u8"理由：デバイスに空き領域がありません。"_cp932);
    expect_said(reason_lines(112, u8"ディスクに十分な空き領域がありません。"_cp932, ENOSPC),
                u8"理由：ディスクに十分な空き領域がありません。"_cp932);
    expect_said(reason_lines(28, "No space left on device", ENOSPC), u8"ディスクの空き容量が足りません。"_cp932);
    expect_said(reason_lines(21, "Is a directory", EISDIR), u8"同じ名前のフォルダがあります。"_cp932);
    expect_said(reason_lines(18, "Invalid cross-device link", EXDEV),
                u8"エラーが起きました（エラー番号18）。\nInvalid cross-device link"_cp932);
    expect_said(reason_lines(1155, "No associated application."),
                u8"エラーが起きました（エラー番号1155）。\nNo associated application."_cp932);
    expect_said(reason_lines(5, ""), u8"エラーが起きました（エラー番号5）。"_cp932);
}

// What fails a list on a player's desktop is said in the program's words under any locale.
TEST(ReasonLines, OwnWordsForTheCommonReasons) {
    for (const int error : {EACCES, ENOSPC, EROFS, EFBIG, EISDIR, ENOENT, ENOTDIR, EPIPE, ENXIO, EIO, EBUSY,
                            ENAMETOOLONG, EMFILE, ENOMEM, ELOOP})
        EXPECT_FALSE(own_reason(error).empty()) << error;
    EXPECT_TRUE(own_reason(0).empty());
}

// ---- No sentence outside the table ----

// The string literals of C++ source, as written between their quotes: comments, character
// literals and digit separators (1'000) are passed over; raw strings are read to their end.
std::vector<std::string_view> string_literals(std::string_view source) {
    std::vector<std::string_view> literals;
    const auto is_name_character = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    for (std::size_t at = 0; at < source.size();) {
        const std::string_view rest = source.substr(at);
        if (rest.starts_with("//")) {
            at = source.find('\n', at);
        } else if (rest.starts_with("/*")) {
            at = source.find("*/", at + 2);
            if (at != std::string_view::npos) at += 2;
        } else if (rest.starts_with("R\"") && (at == 0 || !is_name_character(source[at - 1]) ||
                                              source[at - 1] == '8' || source[at - 1] == 'L' || source[at - 1] == 'u' ||
                                              source[at - 1] == 'U')) {
            const std::size_t open = source.find('(', at);
            if (open == std::string_view::npos) break;
            std::string end(1, ')');
            end.append(source.substr(at + 2, open - at - 2)).push_back('"');
            const std::size_t close = source.find(end, open);
            if (close == std::string_view::npos) break;
            literals.push_back(source.substr(open + 1, close - open - 1));
            at = close + end.size();
        } else if (rest.front() == '"' || (rest.front() == '\'' && (at == 0 || !is_name_character(source[at - 1])))) {
            const char quote = rest.front();
            std::size_t end = at + 1;
            while (end < source.size() && source[end] != quote && source[end] != '\n') end += source[end] == '\\' ? 2 : 1;
            if (quote == '"') literals.push_back(source.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            ++at;
        }
        if (at == std::string_view::npos) break;
    }
    return literals;
}

TEST(StringLiterals, AreFoundOutsideCommentsAndCharacters) {
    struct Case {
        const char* source;
        std::vector<std::string_view> literals;
    };
    const Case cases[] = {
        {"f(\"a\"); // \"not\"\ng(\"b\");", {"a", "b"}},
        {"/* \"not\" */ x = \"c\\\"d\";", {"c\\\"d"}},
        {"char q = '\"'; s = \"e\";", {"e"}},
        {"int n = 1'000'000; s = \"f\";", {"f"}},
        {"s = R\"x(a \"quote\" )x\"; t = u8\"g\"; r = u8R\"(h)\";", {"a \"quote\" ", "g", "h"}},
        {u8"// 日本語のコメント\nreturn \"日本語の文。\";"_cp932, {u8"日本語の文。"_cp932}},
        {"#include \"ui/form.h\"\n", {"ui/form.h"}},
    };
    for (const Case& c : cases) EXPECT_EQ(string_literals(c.source), c.literals) << c.source;
}

// Every Japanese text of the windows is a sentence of this table or a label of the tables
// of controls, so that a reviewer reads them all in one place: a window's source that
// spells one of its own fails here.
TEST(Words, NoJapaneseTextOutsideTheTables) {
#ifndef QUILLMARSH_SOURCE_DIR
    GTEST_SKIP() << "the sources are read where they are built";
#else
    namespace fs = std::filesystem;
    const fs::path ui = fs::path(QUILLMARSH_SOURCE_DIR) / "ui";
    const std::set<fs::path> tables{ui / "messages.h", ui / "form.h", ui / "search_form.h"};
    std::size_t sources = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ui)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
        ++sources;
        if (tables.contains(path)) continue;
        std::ifstream file(path, std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (std::string_view literal : string_literals(source))
            EXPECT_FALSE(in_users_language(literal)) << path.lexically_relative(ui.parent_path()).string() << ": \""
                                                 << literal << "\" belongs in ui/messages.h or a table of labels";
    }
    EXPECT_GE(sources, 10u) << "the sources were not found under " << ui;
#endif
}

}  // namespace
}  // namespace quillmarsh

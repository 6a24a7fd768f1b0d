#include "ui/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "lists/cp932.h"
#include "lists/list_kinds.h"
#include "ui/form.h"
#include "ui/search_form.h"

namespace quillmarsh {
namespace {

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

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
        if (is_lead_byte(c)) ++i;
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
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t close = text[at] == '{' ? text.find('}', at) : std::string_view::npos;
        if (close != std::string_view::npos) {
            at = close;
            continue;
        }
        left += text[at];
        if (is_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) left += text[++at];
    }
    return left;
}

// The command line's own words (its name, lists, options and their values), the stats as the
// lists head them, the characters of a line end, and the ASCII of the window's own labels.
constexpr std::string_view command_line_names[] = {
    "quillmarsh-cli", "find", "cp932", "utf-8", "UTF-8", "male", "female", "dream", "H", "A", "B", "C", "D", "S",
    "CR", "LF"};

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

bool is_allowed_name(std::string_view word) {
    if (word.substr(0, 1) == "-" || word == "xdg-open" || word == "yasei.txt" || word == "config.txt") return true;
    for (const ListKind& kind : list_kinds)
        if (word == kind.file_name || word == kind.name) return true;
    return std::find(std::begin(command_line_names), std::end(command_line_names), word) != std::end(command_line_names) ||
           is_in_a_label(word);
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

TEST(Words, SentencesEndInAFullStop) {
    constexpr std::string_view full_stop = "。";
    for (const WordsText& words : words_table) {
        const bool ends_in_stop = words.text.size() >= full_stop.size() &&
                                  words.text.substr(words.text.size() - full_stop.size()) == full_stop;
        // A sentence may end in a gap that another sentence fills.
        const bool ends_in_gap = words.text.substr(words.text.size() - 1) == "}";
        if (words.kind == WordsKind::sentence) {
            EXPECT_TRUE(ends_in_stop || ends_in_gap) << cp932_to_utf8(words.text);
        } else {
            EXPECT_FALSE(ends_in_stop) << cp932_to_utf8(words.text);
        }
    }
}

// 「固定 ボタン」: a space between two Japanese characters is a gap in the text, not Japanese.
TEST(Words, SetNoSpaceBetweenJapaneseCharacters) {
    for (const WordsText& words : words_table) {
        const std::string_view text = words.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (is_lead_byte(c)) {
                const bool space_then_japanese =
                    i + 3 < text.size() && text[i + 2] == ' ' && is_lead_byte(static_cast<unsigned char>(text[i + 3]));
                EXPECT_FALSE(space_then_japanese) << cp932_to_utf8(words.text);
                ++i;
            }
        }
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
    constexpr std::string_view press = "押して";
    for (const WordsText& words : words_table) {
        const std::string_view text = words.text;
        for (std::string_view word : screen_words)
            for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
                const bool opened = at >= 2 && text.substr(at - 2, 2) == "「";
                const bool closed = text.substr(at + word.size(), 2) == "」";
                EXPECT_TRUE(opened && closed) << cp932_to_utf8(word) << " in " << cp932_to_utf8(text);
            }
        for (std::size_t at = text.find(press); at != std::string_view::npos; at = text.find(press, at + 1))
            EXPECT_TRUE(at >= 4 && text.substr(at - 4, 4) == "」を") << cp932_to_utf8(text);
    }
}

// The literals here are CP932, as the table's are; a failure shows them as UTF-8.
void expect_said(const std::string& said, std::string_view expected) {
    EXPECT_EQ(said, expected) << cp932_to_utf8(said) << " instead of " << cp932_to_utf8(expected);
}

TEST(Say, FillsEveryGapItIsGiven) {
    expect_said(say(Words::search_finished, {{"rows", "1,000"}, {"file", "egglist.txt"}, {"from", "0"}, {"to", "10,000,000"}}),
                "1,000件を egglist.txt に書き込みました（消費数0～10,000,000）。");
    expect_said(say(Words::searching, {{"rows", "12"}, {"percent", "42"}}), "検索中… 42%（12件）");
    // A gap nobody fills shows, rather than vanishing from the sentence.
    expect_said(say(Words::searching, {{"rows", "12"}}), "検索中… {percent}%（12件）");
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

// Under C.UTF-8 the C library's reasons are English: they keep to a line of their own.
TEST(ReasonLines, GlueOnlyWordsInTheUsersLanguage) {
    expect_said(reason_lines(28, "デバイスに空き領域がありません"), "理由：デバイスに空き領域がありません");
    expect_said(reason_lines(28, "No space left on device"), "理由：エラー番号28\nNo space left on device");
    expect_said(reason_lines(5, ""), "理由：エラー番号5");
}

}  // namespace
}  // namespace quillmarsh

// Every Japanese sentence the windows can show, in one table, so that they are read and
// reviewed in one place. A sentence says what happened and what to do, in plain polite
// Japanese, with the words on the screen in 「」. Gaps are named in braces ({file},
// {rows}, ...) and filled by say(); what fills them is a file name, a number, or another
// sentence of this table. Knows no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace quillmarsh {

enum class Words {
    // The search window's status line.
    stat_not_in_range,
    lineup_with_gap,
    count_not_whole,
    counts_reversed,
    limit_not_whole,
    searching,
    search_finished,
    search_found_nothing,
    search_stopped_at_limit,
    search_stopped,
    search_failed,
    // Under and beside the search window's controls.
    busy_while_searching,
    kawarazu_needs_its_box,
    // What became of a list that was not written, in the status line and the message boxes.
    list_unchanged,
    list_not_made,
    list_partly_written,
    // Message boxes.
    list_not_written,
    leftover_not_removed,
    try_again,
    written_not_opened,
    open_it_yourself,
    reason,
    error_number,
    // Why the desktop did not open a list on Linux: xdg-open could not start, or how it ended.
    opener_not_started,
    opener_stopped_by_signal,
    opener_ended,
    opener_found_no_file,
    opener_found_no_program,
    opener_program_failed,
};

// A sentence ends in 。; a piece is put into a sentence or stands as a line of its own.
enum class WordsKind { sentence, piece };

struct WordsText {
    Words id;
    WordsKind kind;
    std::string_view text;  // CP932
};

// In the order of Words, which the test checks.
inline constexpr WordsText words_table[] = {
    {Words::stat_not_in_range, WordsKind::sentence, "「個体値」には0～31の整数を入れるか、空けておいてください。"},
    {Words::lineup_with_gap, WordsKind::sentence,
     "「ドーム」のトレーナーは「1番目」から順に、間を空けずに選んでください。"},
    {Words::count_not_whole, WordsKind::sentence,
     "「消費数」には-2,147,483,648～2,147,483,647の整数を入れてください。"},
    {Words::counts_reversed, WordsKind::sentence,
     "「消費数」の範囲が逆になっています。左の数を右の数以下にしてください。"},
    {Words::limit_not_whole, WordsKind::sentence, "「最大件数」には1以上の整数を入れてください。"},
    {Words::searching, WordsKind::piece, "検索中…{percent}%（{rows}件）"},
    {Words::search_finished, WordsKind::sentence, "{rows}件を「{file}」に書き込みました（消費数{from}～{to}）。"},
    {Words::search_found_nothing, WordsKind::sentence,
     "見つかりませんでした（消費数{from}～{to}）。「{file}」は見出しだけです。"},
    {Words::search_stopped_at_limit, WordsKind::sentence,
     "「最大件数」の{rows}件を「{file}」に書き込みました（消費数{from}～{at}）。"},
    {Words::search_stopped, WordsKind::sentence, "検索を中止しました。{list}"},
    {Words::search_failed, WordsKind::sentence, "「{file}」を書き込めませんでした。{list}"},
    {Words::busy_while_searching, WordsKind::sentence,
     "検索中はリストのボタンと「検索」を使えません。「中止」で止められます。"},
    {Words::kawarazu_needs_its_box, WordsKind::sentence, "メイン画面の「変わらず」にチェックを入れると選べます。"},
    {Words::list_unchanged, WordsKind::sentence, "「{file}」は前の内容のままです。"},
    {Words::list_not_made, WordsKind::sentence, "「{file}」は作成されていません。"},
    {Words::list_partly_written, WordsKind::sentence, "「{file}」は途中で切れています。"},
    {Words::list_not_written, WordsKind::sentence, "「{file}」を書き込めませんでした。"},
    {Words::leftover_not_removed, WordsKind::sentence,
     "作りかけのファイル「{leftover}」を削除できませんでした。次に同じリストを作るときに上書きされます。"},
    {Words::try_again, WordsKind::sentence, "原因を取り除いてから、もう一度「{button}」を押してください。"},
    {Words::written_not_opened, WordsKind::sentence, "「{file}」は保存しましたが、開けませんでした。"},
    {Words::open_it_yourself, WordsKind::sentence,
     "「{file}」は、テキストエディタや表計算ソフトで直接開いてください。"},
    {Words::reason, WordsKind::piece, "理由：{reason}"},
    {Words::error_number, WordsKind::piece, "エラー番号{number}"},
    {Words::opener_not_started, WordsKind::sentence, "「xdg-open」を起動できませんでした。"},
    {Words::opener_stopped_by_signal, WordsKind::sentence, "「xdg-open」がシグナル{signal}で止まりました。"},
    {Words::opener_ended, WordsKind::sentence, "「xdg-open」が終了コード{number}で終わりました。{meaning}"},
    {Words::opener_found_no_file, WordsKind::sentence, "開こうとしたファイルが見つかりませんでした。"},
    {Words::opener_found_no_program, WordsKind::sentence, "このファイルを開くアプリが見つかりませんでした。"},
    {Words::opener_program_failed, WordsKind::sentence, "ファイルを開くアプリがエラーで終了しました。"},
};

constexpr std::string_view words_of(Words id) { return words_table[static_cast<std::size_t>(id)].text; }

// Where the next gap opens, from `at`: a CP932 character of two bytes may end in the byte
// of { (「ボ」 is 83 7B), so the text is read a character at a time.
constexpr std::size_t next_gap(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] != '{') {
        const auto byte = static_cast<unsigned char>(text[at]);
        at += (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 2 : 1;
    }
    return at < text.size() ? at : std::string_view::npos;
}

using GapValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// The text with each {name} replaced by its value; a gap without a value stays as it is.
inline std::string fill_gaps(std::string_view text, GapValues values) {
    std::string said;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = next_gap(text, at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            said.append(text.substr(at));
            break;
        }
        said.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto* value = values.begin();
        while (value != values.end() && value->first != name) ++value;
        said.append(value != values.end() ? value->second : text.substr(open, close - open + 1));
        at = close + 1;
    }
    return said;
}

inline std::string say(Words id, GapValues values = {}) { return fill_gaps(words_of(id), values); }

// 1,000 and -2,147,483,648: numbers as a Japanese text writes them.
inline std::string japanese_number(std::int64_t number) {
    const std::string digits = std::to_string(number);
    const std::size_t sign = number < 0 ? 1 : 0;
    std::string written = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) written += ',';
        written += digits[i];
    }
    return written;
}

// Words in the user's language: any that are not plain ASCII, as a Japanese locale's are.
// English words, as under C.UTF-8 or an English Windows, are not glued into a Japanese
// sentence.
inline bool in_users_language(std::string_view system_words) {
    for (const char c : system_words)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// The system's reason for an error, as lines of a message: its words follow 理由：, or the
// error number does and English words stand on a line of their own.
inline std::string reason_lines(std::int64_t error_number, std::string_view system_words) {
    if (in_users_language(system_words)) return say(Words::reason, {{"reason", system_words}});
    const std::string number = say(Words::error_number, {{"number", std::to_string(error_number)}});
    std::string lines = say(Words::reason, {{"reason", number}});
    if (!system_words.empty()) lines.append("\n").append(system_words);
    return lines;
}

}  // namespace quillmarsh

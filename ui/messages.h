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
    search_stopped_previous_kept,
    search_stopped_nothing_written,
    search_failed,
    busy_while_searching,
    // Message boxes.
    list_not_written,
    previous_list_kept,
    leftover_not_removed,
    try_again,
    written_not_opened,
    open_it_yourself,
    reason,
    error_number,
    // What xdg-open's end means, for the message of a list that did not open.
    opener_stopped_by_signal,
    opener_ended,
    opener_found_no_file,
    opener_found_no_program,
    opener_program_failed,
    opener_failed,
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
    {Words::stat_not_in_range, WordsKind::sentence, "「個体値」には0～31の数を入れてください。"},
    {Words::lineup_with_gap, WordsKind::sentence, "「ドーム」のトレーナーは「1番目」から順に、間を空けずに選んでください。"},
    {Words::count_not_whole, WordsKind::sentence,
     "「消費数」には-2,147,483,648～2,147,483,647の整数を入れてください。"},
    {Words::counts_reversed, WordsKind::sentence,
     "「消費数」の最初が最後より大きくなっています。最初を最後以下にしてください。"},
    {Words::limit_not_whole, WordsKind::sentence, "「最大件数」には1以上の整数を入れてください。"},
    {Words::searching, WordsKind::piece, "検索中… {percent}%（{rows}件）"},
    {Words::search_finished, WordsKind::sentence, "{rows}件を {file} に書き込みました（消費数{from}～{to}）。"},
    {Words::search_found_nothing, WordsKind::sentence,
     "条件に合う行はありませんでした（消費数{from}～{to}）。{file} は見出しだけです。範囲を広げるか、条件をゆるめてください。"},
    {Words::search_stopped_at_limit, WordsKind::sentence,
     "「最大件数」の{rows}件に達したので、消費数{at}で検索を止めました。{file} に書き込みました。"},
    {Words::search_stopped_previous_kept, WordsKind::sentence, "中止しました。{file} は前のままです。"},
    {Words::search_stopped_nothing_written, WordsKind::sentence, "中止しました。{file} は作っていません。"},
    {Words::search_failed, WordsKind::sentence, "{file} を書き込めませんでした。理由はメッセージのとおりです。"},
    {Words::busy_while_searching, WordsKind::sentence,
     "検索中は使えません。検索が終わるか「中止」を押してから、もう一度「{button}」を押してください。"},
    {Words::list_not_written, WordsKind::sentence, "{file} を書き込めませんでした。"},
    {Words::previous_list_kept, WordsKind::sentence, "前の {file} は、そのまま残っています。"},
    {Words::leftover_not_removed, WordsKind::sentence,
     "書きかけのファイル {leftover} を削除できませんでした。次に同じリストを作るときに上書きします。"},
    {Words::try_again, WordsKind::sentence, "原因を取り除いてから、もう一度「{button}」を押してください。"},
    {Words::written_not_opened, WordsKind::sentence, "{file} は保存しましたが、開けませんでした。"},
    {Words::open_it_yourself, WordsKind::sentence, "保存したファイルを、メモ帳などのエディタで開いてください。"},
    {Words::reason, WordsKind::piece, "理由：{reason}"},
    {Words::error_number, WordsKind::piece, "エラー番号{number}"},
    {Words::opener_stopped_by_signal, WordsKind::sentence, "xdg-open がシグナル{number}で止まりました。"},
    {Words::opener_ended, WordsKind::sentence, "xdg-open が終了コード{number}で終わりました。{meaning}"},
    {Words::opener_found_no_file, WordsKind::sentence, "開くファイルが見つかりません。"},
    {Words::opener_found_no_program, WordsKind::sentence, "このファイルを開くアプリが設定されていません。"},
    {Words::opener_program_failed, WordsKind::sentence, "ファイルを開くアプリがエラーで終わりました。"},
    {Words::opener_failed, WordsKind::sentence, "ファイルを開けませんでした。"},
};

constexpr std::string_view words_of(Words id) { return words_table[static_cast<std::size_t>(id)].text; }

// The sentence with each {name} replaced by its value; a gap without a value stays as it is.
inline std::string say(Words id, std::initializer_list<std::pair<std::string_view, std::string_view>> values = {}) {
    const std::string_view text = words_of(id);
    std::string said;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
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

// The system's reason for an error, as lines of a message. Words in the user's language
// (any that are not plain ASCII, as a Japanese locale's are) follow 理由：; English words,
// as under C.UTF-8 or an English Windows, are not glued into a Japanese sentence: the
// reason is the error number, and the system's words stand on a line of their own.
inline std::string reason_lines(std::int64_t error_number, std::string_view system_words) {
    bool plain_ascii = true;
    for (const char c : system_words) plain_ascii = plain_ascii && static_cast<unsigned char>(c) < 0x80;
    if (!plain_ascii) return say(Words::reason, {{"reason", system_words}});
    const std::string number = say(Words::error_number, {{"number", std::to_string(error_number)}});
    std::string lines = say(Words::reason, {{"reason", number}});
    if (!system_words.empty()) lines.append("\n").append(system_words);
    return lines;
}

}  // namespace quillmarsh

// Every Japanese sentence the windows can show, in one table, so that they are read and
// reviewed in one place. A sentence says what happened and what to do, in plain polite
// Japanese, with the words on the screen in 「」. Gaps are named in braces ({file},
// {rows}, ...) and filled by say(); what fills them is a file name, a number, or another
// sentence of this table. Knows no window.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/cp932_literal.h"
#include "lists/cp932.h"

namespace quillmarsh {

// The value of an enumerator is its row in words_table, since words_of() indexes the table without
// a search: counts_reversed is 3 and takes words_table[3]. An enumerator added, moved or removed
// here needs the same change in the table, or the ids after it show a neighbour's text.
enum class Words {
    // The search window's status line.
    stat_not_in_range,
    lineup_with_gap,
    // The bounds in this sentence are those of a signed 32-bit integer. They are written into the
    // text, not filled in, so a change of the accepted range has to be made in the table as well.
    count_not_whole,
    // Has no gaps. press_note() shows it under the main window's buttons too, when the first count
    // is greater than the last, so its wording has to suit both windows.
    counts_reversed,
    // The upper bound of 1,000,000 is part of the text here, while cli_limit_out_of_range takes
    // its bound through {most}.
    limit_not_whole,
    // For two bounds that are each valid but exclude one another, such as at least 20 and at most
    // 10. Gaps: {stat}, {least} and {most}.
    stats_never_match,
    // {stat} stands three times in the text; one pair passed to say() fills all three, because
    // fill_gaps() looks the name up again at each gap.
    inherited_never_match,
    lineup_never_matches,
    // Offers two ways out, one in the search window and one in the main window, since the conflict
    // lies between a choice made here and a tick made there.
    dream_never_matches,
    // A piece, because it is a running display and not a finished sentence: {percent} and {rows}
    // change while the search goes on.
    searching,
    search_finished,
    // A search without a match still leaves its file, holding the heading alone, so the sentence
    // names {file}.
    search_found_nothing,
    // {rows} is the limit that was reached, {from} the count the search began at and {at} the
    // count it stopped at.
    search_stopped_at_limit,
    // {list} stands after the full stop and takes a whole sentence on what became of the file,
    // such as list_unchanged or list_not_made. That sentence brings its own full stop, so none
    // follows the gap.
    search_stopped,
    search_failed,
    // Names the stopped work by its {button}; {list} takes a whole sentence, as in search_stopped.
    list_stopped,
    // Under and beside the search window's controls.
    busy_while_searching,
    busy_while_writing,
    next_rows_a_click_away,
    kawarazu_needs_its_box,
    star_judged_for_ids_zero,
    // A number typed that cannot be read, under the main window's buttons and in the search
    // window's status line: the field, the character, what to type.
    typed_character_unusable,
    // Needs {field} alone: there is no character to show, as a space between 「」 would hardly be
    // seen.
    typed_space_inside,
    typed_mark_misplaced,
    // {most} counts digits only. unreadable_number_words() chooses this one where the rule's
    // sign_counts is false.
    typed_too_many_digits,
    // {most} includes the sign, and {character} is where the surplus begins, from which the player
    // erases. It is chosen where the rule's sign_counts is true.
    typed_too_many_characters,
    // From here to field_ura_id are the names field_words() gives for a FormField. They go into
    // {field} at the head of a sentence and are followed there by a particle, so they are pieces
    // without a full stop.
    field_seed,
    field_offset,
    field_first,
    field_last,
    field_omote_id,
    field_ura_id,
    // No FormField leads to this name or the next in field_words(); a caller of
    // unreadable_number_words() passes its field as plain text, so names from outside the main
    // form fit as well.
    field_limit,
    field_stats,
    // Fills {digits} in the sentence on an unusable character, which goes on with だけ.
    // unreadable_number_words() picks this or decimal_digits by the base of the rule.
    hexadecimal_digits,
    decimal_digits,
    // Under the main window's buttons: a list written over another range than typed.
    list_ends_at_last_count,
    // What became of a list that was not written, in the status line and the message boxes.
    list_unchanged,
    // The last choice of what_became_of(): no previous list was kept and nothing was written
    // straight through.
    list_not_made,
    // Said of bytes that went straight to their target and stopped part way. what_became_of() also
    // puts it before previous_in_leftover, when the earlier content survives under another name.
    list_partly_written,
    // What stands in the way of a list's file, as the reason a message box gives.
    new_file_in_use,
    // Covers two cases in one sentence, another user's file and something that is not an ordinary
    // file; in both the thing found was left untouched.
    new_file_not_ours,
    folder_refuses_files,
    foreign_link,
    // Names the folder through {name}, unlike reason_is_a_folder, which has no gap and can stand
    // for a bare error number.
    folder_of_that_name,
    // Directly follows list_partly_written in what_became_of(), with no line break between them.
    previous_in_leftover,
    // Message boxes.
    list_not_written,
    // Promises that the next list of the same kind overwrites the leftover. This is true only of a
    // half-made file, so failure_message() leaves it out when the leftover holds the previous
    // content.
    leftover_not_removed,
    // The closing line of failure_message(); {button} is the label as the screen shows it, which
    // button_label() can supply.
    try_again,
    written_not_opened,
    open_it_yourself,
    // A piece without a full stop of its own: the filler has to bring one, or reason_lines() adds
    // it.
    reason,
    // Stands in for a reason when the system's words are not in the user's language and the
    // program has none of its own.
    error_number,
    // The program's own words for the common reasons, where the system's are not Japanese.
    reason_no_permission,
    reason_disk_full,
    reason_quota_reached,
    reason_read_only_disk,
    reason_file_too_large,
    // This and the other reason_ sentences without gaps are chosen by error number through
    // own_reasons and stand as a complete line without 理由：.
    reason_is_a_folder,
    reason_no_such_folder,
    reason_not_a_folder,
    // EPIPE: there was a reader and it went away during the writing. reason_no_reader, for ENXIO,
    // is the case where nobody reads the pipe.
    reason_reader_left,
    reason_no_reader,
    reason_disk_error,
    reason_in_use,
    reason_name_too_long,
    // Shared by EMFILE, the limit of one process, and ENFILE, the limit of the whole system.
    reason_too_many_open_files,
    reason_out_of_memory,
    // ELOOP does not tell a circle of links from a chain that is too long, so the sentence names
    // both.
    reason_too_many_links,
    // Why the desktop did not open a list on Linux: xdg-open could not start, or how it ended.
    opener_missing,
    opener_not_started,
    opener_stopped_by_signal,
    // {meaning} comes after the full stop, so it takes a whole sentence, such as one of the three
    // that follow, or an empty text when the exit code {number} says nothing more.
    opener_ended,
    opener_found_no_file,
    opener_found_no_program,
    opener_program_failed,
    // The command line, where the locale is Japanese.
    cli_help,
    cli_help_slot_names,
    cli_try_help,
    cli_needs_value,
    cli_needs_value_after_equals,
    // The cli_typed_ sentences mirror the typed_ ones above, but name an {option} where those name
    // a {field}, and ask the user to specify a value instead of entering it.
    cli_typed_character_unusable,
    cli_typed_space_inside,
    cli_typed_mark_misplaced,
    // Has {count} besides {most}: the command line says how many digits were given, where the
    // window's sentence gives only the limit.
    cli_typed_too_many_digits,
    cli_typed_too_many_characters,
    // A piece ending in a colon, so that the complaint about that line of config.txt can follow it
    // directly.
    cli_config_line,
    cli_encoding_unknown,
    // For a value that is a whole number but lies outside {lowest} to {highest}; text that is no
    // whole number has cli_count_not_whole.
    cli_count_out_of_range,
    cli_count_not_whole,
    cli_stats_invalid,
    cli_nature_unknown,
    cli_nature_nearest,
    cli_slot_unknown,
    cli_ability_unknown,
    cli_inherited_unknown,
    // The limit of three is written into the text, as an egg inherits three stats.
    cli_inherited_too_many,
    cli_trainer_unknown,
    cli_trainer_nearest,
    cli_lineup_too_many,
    cli_limit_out_of_range,
    cli_limit_not_whole,
    cli_gender_unknown,
    cli_filter_elsewhere,
    cli_filter_needs_final_only,
    // For a list in which this nature does not occur at all. cli_kawarazu_never_matches is for a
    // list that can have it, but only with --kawarazu given.
    cli_kawarazu_elsewhere,
    cli_stats_never_match,
    cli_inherited_never_match,
    cli_lineup_never_matches,
    cli_kawarazu_never_matches,
    cli_dream_never_matches,
    cli_unknown_option,
    cli_two_lists,
    cli_unknown_list,
    cli_no_list,
    cli_find_takes_from_to,
    cli_counts_reversed,
    cli_option_of_find,
    cli_written,
    cli_written_to_standard_output,
    cli_found_nothing,
    cli_found_nothing_on_standard_output,
    // {at} is the count where the search stopped and {next} the value to give --from so that it
    // goes on from there.
    cli_limit_reached,
    cli_star_judged_for_ids_zero,
    cli_list_ends_at_last_count,
    cli_counts_reversed_header_only,
    cli_name_not_printed,
    // {reason} stands inside brackets in the middle of the sentence, so what fills it must not end
    // in a full stop.
    cli_not_written,
    cli_standard_output_not_written,
    cli_previous_list_kept,
    cli_leftover_not_removed,
    cli_stopped_previous_kept,
    cli_stopped_nothing_written,
    // This and the next three are pieces, while the window's sentences of the same meaning end in
    // a full stop: they are worded to fit the bracketed {reason} of cli_not_written.
    cli_new_file_in_use,
    cli_new_file_not_ours,
    cli_folder_refuses_files,
    cli_foreign_link,
    cli_previous_in_leftover,
    cli_output_empty,
    cli_searching,
    // Like the four obstacles above, a piece without a full stop that fits into a bracketed
    // {reason}; the window's error_number is a sentence of its own.
    cli_error_number,
};

// A sentence ends in 。; a piece is put into a sentence or stands as a line of its own.
enum class WordsKind { sentence, piece };

// One row of the table. The id repeats the row's position so that the order can be checked against
// Words; words_of() reads the text alone and would not notice a row out of place.
struct WordsText {
    Words id;
    // Says whether the text can stand alone or has to be set into another; say() does not look at
    // it.
    WordsKind kind;
    // May hold gaps in braces. The view points at a literal, so it stays valid for the whole run
    // of the program.
    std::string_view text;  // CP932
};

// In the order of Words, which the test checks.
inline constexpr WordsText words_table[] = {
    {Words::stat_not_in_range, WordsKind::sentence, u8"「個体値」には0～31の整数を入れるか、空けておいてください。"_cp932},
    {Words::lineup_with_gap, WordsKind::sentence,
     u8"「ドーム」のトレーナーは「1番目」から順に、間を空けずに選んでください。"_cp932},
    {Words::count_not_whole, WordsKind::sentence,
     u8"「消費数」には-2,147,483,648～2,147,483,647の整数を入れてください。"_cp932},
    {Words::counts_reversed, WordsKind::sentence,
     u8"「消費数」の範囲が逆になっています。左の数を右の数以下にしてください。"_cp932},
    {Words::limit_not_whole, WordsKind::sentence, u8"「最大件数」には1～1,000,000の整数を入れてください。"_cp932},
    {Words::stats_never_match, WordsKind::sentence,
     u8"「個体値」の{stat}を{least}以上、{most}以下にはできません。「以上」の数を「以下」の数より大きくしないでください。"_cp932},
    {Words::inherited_never_match, WordsKind::sentence,
     u8"「遺伝」で{stat}-先と{stat}-後を両方選んでいます。{stat}は片方の親からしか遺伝しないので、どちらか一方にしてください。"_cp932},
    {Words::lineup_never_matches, WordsKind::sentence,
     u8"「ドーム」で「{trainer}」を2回選んでいます。並びの6人はみな違うトレーナーなので、1回だけ選んでください。"_cp932},
    {Words::dream_never_matches, WordsKind::sentence,
     u8"「メタモン」が親のタマゴは夢特性になりません。「夢特性」のほかに「特性1」か「特性2」も選ぶか、メイン画面で「メタモン」のチェックを外してください。"_cp932},
    {Words::searching, WordsKind::piece, u8"検索中…{percent}%（{rows}件）"_cp932},
    {Words::search_finished, WordsKind::sentence, u8"{rows}件を「{file}」に書き込みました（消費数{from}～{to}）。"_cp932},
    {Words::search_found_nothing, WordsKind::sentence,
     u8"条件に合う行はありませんでした。「{file}」は見出しだけです。"_cp932},
    {Words::search_stopped_at_limit, WordsKind::sentence,
     u8"「最大件数」の{rows}件に達したので、消費数{from}から探して{at}で止めました。"_cp932},
    {Words::search_stopped, WordsKind::sentence, u8"検索を中止しました。{list}"_cp932},
    {Words::search_failed, WordsKind::sentence, u8"「{file}」を書き込めませんでした。{list}"_cp932},
    {Words::list_stopped, WordsKind::sentence, u8"「{button}」を中止しました。{list}"_cp932},
    {Words::busy_while_searching, WordsKind::sentence,
     u8"検索中はリストを作れません。「中止」で止められます。"_cp932},
    {Words::busy_while_writing, WordsKind::sentence, u8"リストを書き込んでいます。「中止」で止められます。"_cp932},
    {Words::next_rows_a_click_away, WordsKind::sentence, u8"続きは「続きを検索」で探せます。"_cp932},
    {Words::kawarazu_needs_its_box, WordsKind::sentence, u8"メイン画面で「変わらず」にチェックすると選べます。"_cp932},
    {Words::star_judged_for_ids_zero, WordsKind::sentence,
     u8"★はIDを0として判定しました。IDを入れてください。"_cp932},
    {Words::typed_character_unusable, WordsKind::sentence,
     u8"{field}に使えない文字「{character}」があります。{digits}だけを入れてください。"_cp932},
    {Words::typed_space_inside, WordsKind::sentence, u8"{field}の数字の間に空白があります。空白を消してください。"_cp932},
    {Words::typed_mark_misplaced, WordsKind::sentence, u8"{field}の「{character}」は、数字の前に1つだけ付けられます。"_cp932},
    {Words::typed_too_many_digits, WordsKind::sentence, u8"{field}は{most}桁までです。"_cp932},
    {Words::typed_too_many_characters, WordsKind::sentence,
     u8"{field}は符号も含めて{most}文字までです。「{character}」から後を消してください。"_cp932},
    {Words::field_seed, WordsKind::piece, u8"初期seed"_cp932},
    {Words::field_offset, WordsKind::piece, u8"オフセット"_cp932},
    {Words::field_first, WordsKind::piece, u8"消費数の最初"_cp932},
    {Words::field_last, WordsKind::piece, u8"消費数の最後"_cp932},
    {Words::field_omote_id, WordsKind::piece, u8"表ID"_cp932},
    {Words::field_ura_id, WordsKind::piece, u8"裏ID"_cp932},
    {Words::field_limit, WordsKind::piece, u8"最大件数"_cp932},
    {Words::field_stats, WordsKind::piece, u8"個体値"_cp932},
    {Words::hexadecimal_digits, WordsKind::piece, u8"0～9とA～F"_cp932},
    {Words::decimal_digits, WordsKind::piece, u8"0～9"_cp932},
    {Words::list_ends_at_last_count, WordsKind::sentence,
     u8"リストは消費数{most}までです。その先は「検索…」で探せます。"_cp932},
    {Words::list_unchanged, WordsKind::sentence, u8"「{file}」は前の内容のままです。"_cp932},
    {Words::list_not_made, WordsKind::sentence, u8"「{file}」は作成されていません。"_cp932},
    {Words::list_partly_written, WordsKind::sentence, u8"「{file}」は途中で切れています。"_cp932},
    {Words::new_file_in_use, WordsKind::sentence, u8"ほかのプログラムが同じリストを「{name}」に書き込んでいます。"_cp932},
    {Words::new_file_not_ours, WordsKind::sentence,
     u8"作業用のファイル名「{name}」が、ほかのユーザーのファイルか、ふつうのファイルではないものに使われているので、手を付けずに残しました。"_cp932},
    {Words::folder_refuses_files, WordsKind::sentence, u8"フォルダ「{name}」にファイルを作る権限がありません。"_cp932},
    {Words::foreign_link, WordsKind::sentence,
     u8"「{name}」は、共有フォルダにほかのユーザーが作ったリンクなので、リンク先には書き込みません。"_cp932},
    {Words::folder_of_that_name, WordsKind::sentence,
     u8"「{name}」という名前のフォルダがあるため、リストを保存できません。"_cp932},
    {Words::previous_in_leftover, WordsKind::sentence, u8"前の内容は「{leftover}」に残っています。"_cp932},
    {Words::list_not_written, WordsKind::sentence, u8"「{file}」を書き込めませんでした。"_cp932},
    {Words::leftover_not_removed, WordsKind::sentence,
     u8"作りかけのファイル「{leftover}」を削除できませんでした。次に同じリストを作るときに上書きされます。"_cp932},
    {Words::try_again, WordsKind::sentence, u8"原因を取り除いてから、もう一度「{button}」を押してください。"_cp932},
    {Words::written_not_opened, WordsKind::sentence, u8"「{file}」は保存しましたが、開けませんでした。"_cp932},
    {Words::open_it_yourself, WordsKind::sentence,
     u8"テキストエディタなどで開いてください。"_cp932},
    {Words::reason, WordsKind::piece, u8"理由：{reason}"_cp932},
    {Words::error_number, WordsKind::sentence, u8"エラーが起きました（エラー番号{number}）。"_cp932},
    {Words::reason_no_permission, WordsKind::sentence, u8"書き込む権限がありません。"_cp932},
    {Words::reason_disk_full, WordsKind::sentence, u8"ディスクの空き容量が足りません。"_cp932},
    {Words::reason_quota_reached, WordsKind::sentence, u8"ディスクの使用量が、このユーザーの上限に達しています。"_cp932},
    {Words::reason_read_only_disk, WordsKind::sentence, u8"読み取り専用のディスクには書き込めません。"_cp932},
    {Words::reason_file_too_large, WordsKind::sentence, u8"ファイルの大きさの上限に達しました。"_cp932},
    {Words::reason_is_a_folder, WordsKind::sentence, u8"同じ名前のフォルダがあります。"_cp932},
    {Words::reason_no_such_folder, WordsKind::sentence, u8"保存先のフォルダが見つかりません。"_cp932},
    {Words::reason_not_a_folder, WordsKind::sentence, u8"保存先のパスの途中に、フォルダではないファイルがあります。"_cp932},
    {Words::reason_reader_left, WordsKind::sentence, u8"書き込み先のパイプを読むプログラムが、途中で終了しました。"_cp932},
    {Words::reason_no_reader, WordsKind::sentence, u8"書き込み先のパイプを読むプログラムがありません。"_cp932},
    {Words::reason_disk_error, WordsKind::sentence, u8"ディスクの読み書きでエラーが起きました。"_cp932},
    {Words::reason_in_use, WordsKind::sentence, u8"ほかのプログラムがファイルを使っています。"_cp932},
    {Words::reason_name_too_long, WordsKind::sentence, u8"ファイルの名前が長すぎます。"_cp932},
    {Words::reason_too_many_open_files, WordsKind::sentence, u8"開いているファイルが多すぎます。"_cp932},
    {Words::reason_out_of_memory, WordsKind::sentence, u8"メモリが足りません。"_cp932},
    {Words::reason_too_many_links, WordsKind::sentence, u8"リンクが多すぎるか、循環しています。"_cp932},
    {Words::opener_missing, WordsKind::sentence,
     u8"「xdg-open」が見つかりませんでした。xdg-utilsを入れると、リストを開けるようになります。"_cp932},
    {Words::opener_not_started, WordsKind::sentence, u8"「xdg-open」を起動できませんでした。"_cp932},
    {Words::opener_stopped_by_signal, WordsKind::sentence, u8"「xdg-open」がシグナル{signal}で止まりました。"_cp932},
    {Words::opener_ended, WordsKind::sentence, u8"「xdg-open」が終了コード{number}で終わりました。{meaning}"_cp932},
    {Words::opener_found_no_file, WordsKind::sentence, u8"開こうとしたファイルが見つかりませんでした。"_cp932},
    {Words::opener_found_no_program, WordsKind::sentence, u8"このファイルを開くアプリが見つかりませんでした。"_cp932},
    {Words::opener_program_failed, WordsKind::sentence, u8"ファイルを開くアプリがエラーで終了しました。"_cp932},
    // The command line, where the locale is Japanese. Option names, list names and file
    // names stay as they are typed; what the user typed is shown in 「」.
    {Words::cli_help, WordsKind::piece,
     u8"使い方: quillmarsh-cli リスト [オプション]\n"_cp932
     u8"        quillmarsh-cli find リスト [条件] [--from=消費数] [--to=消費数]\n"_cp932
     u8"                            [オプション]\n"_cp932
     u8"画面でリストのボタンを押したときと同じリストを1つ作り、ファイル名を表示します。\n"_cp932
     u8"find は、指定した条件のすべてに合う行だけを残して、同じリストを作ります。\n"_cp932
     u8"探す範囲は消費数で自由に決められます。書き込むのはリストのファイルではなく、\n"_cp932
     u8"その名前に _kensaku を付けた検索のファイル（koteilist.txt なら\n"_cp932
     u8"koteilist_kensaku.txt）で、リストはそのまま残ります。終わると、ファイル名と\n"_cp932
     u8"残った行数を表示します。\n"_cp932
     u8"リスト（画面のボタンと、作るファイル）:\n"_cp932
     "{lists}"
     u8"画面の入力欄（値は = のあとに書いても、次の引数にしてもかまいません）:\n"_cp932
     u8"  --seed=値         「初期seed」。16進数で16桁まで。0x を付けてもかまいません\n"_cp932
     u8"                    （既定は空で、0）\n"_cp932
     u8"  --offset=値       「オフセット」（既定は空で、0）\n"_cp932
     u8"  --first=値        「消費数」の最初（既定は0）\n"_cp932
     u8"  --last=値         「消費数」の最後。リストは9,990まで（既定は1,000）\n"_cp932
     u8"  --omote-id=値     「表ID」（既定は空で、0）\n"_cp932
     u8"  --ura-id=値       「裏ID」（既定は空で、0）\n"_cp932
     u8"  この5つは10進数で、符号も含めて8文字まで（-9,999,999～99,999,999）です。\n"_cp932
     u8"数は全角の数字で書いても、前後に空白があってもかまいません。数として読めない\n"_cp932
     u8"値は、どの文字がいけないかを示して、使い方の誤りになります。\n"_cp932
     u8"画面のボックス（--metamon でチェックが入り、--no-metamon で外れます）:\n"_cp932
     u8"  --metamon         「メタモン」\n"_cp932
     u8"  --kawarazu        「変わらず」\n"_cp932
     u8"  --id-correction   「ID補正」\n"_cp932
     u8"  --final-only      「最終結果のみを出力」\n"_cp932
     u8"find では、--first と --last の代わりに次の2つを使います:\n"_cp932
     u8"  --from=消費数 --to=消費数\n"_cp932
     u8"                    探す範囲です。-2,147,483,648～2,147,483,647の整数で、\n"_cp932
     u8"                    既定は0と9,990です\n"_cp932
     u8"find の条件（すべてに合う行が残ります）:\n"_cp932
     u8"  --star            色違いの印「★」がある（{star}）\n"_cp932
     u8"  --sync            シンクロの印「○」がある（{sync}）\n"_cp932
     u8"  --nature=性格[,性格…]\n"_cp932
     u8"                    性格がこのどれか。リストに書かれている名前（ひらがなでも\n"_cp932
     u8"                    カタカナでも、全角スペースはあってもなくてもかまいません）\n"_cp932
     u8"                    か、0～24の番号です（{nature}）。egg では性格「変わらず」も使えます\n"_cp932
     u8"  --slot=枠[,枠…]   出現枠がこのどれか。yasei.txt の行と同じ1～12の番号か、\n"_cp932
     u8"                    その行の名前（ひらがなでもカタカナでも）です（{slot}）\n"_cp932
     u8"  --min=H,A,B,C,D,S どの個体値もこの数以上。0～31です（{stats}）\n"_cp932
     u8"  --max=H,A,B,C,D,S どの個体値もこの数以下。0～31です（{stats}）\n"_cp932
     u8"  --lineup=人[,人…] 並びがこのトレーナーから、この順に始まる。名前か、0～51の\n"_cp932
     u8"                    番号です（{lineup}）\n"_cp932
     u8"  --gender=male|female|♂|♀|オス|メス\n"_cp932
     u8"                    性別（{gender}）\n"_cp932
     u8"  --ability=特性[,特性…]\n"_cp932
     u8"                    特性が1、2、dream のどれか（{ability}。dream は --final-only の\n"_cp932
     u8"                    ときだけ）\n"_cp932
     u8"  --inherit=個体値[,個体値…]\n"_cp932
     u8"                    遺伝する個体値にどれも入っている。H、A、B、C、D、S の\n"_cp932
     u8"                    どれかで、リストと同じく親を付けても書けます（H-先、S-後）。\n"_cp932
     u8"                    {inherit} で --final-only のときに使えます\n"_cp932
     u8"  --limit=件数      条件に合う行をこの件数だけ残し、そこで止めます。続きを探す\n"_cp932
     u8"                    --from= も表示します\n"_cp932
     u8"いくつも並べる値は「,」「、」「，」のどれで区切ってもかまいません。ない性格や\n"_cp932
     u8"トレーナーの名前には、近い名前を示します。どの行も合わない条件は、使い方の誤りに\n"_cp932
     u8"なります。同じオプションを2回指定すると、後のほうが使われます（--x と --no-x も\n"_cp932
     u8"同じです）。\n"_cp932
     u8"出力:\n"_cp932
     u8"  --output=パス     決まったファイル（find では検索のファイル）ではなく、この\n"_cp932
     u8"                    パスに書き込みます。- なら標準出力です\n"_cp932
     "  --encoding=cp932|utf-8\n"
     u8"                    リストの文字コードです。既定は cp932 で、画面がコードページ\n"_cp932
     u8"                    932か、UTF-8ではないロケールで書くものと同じです\n"_cp932
     u8"  -h, --help        この説明を表示します\n"_cp932
     u8"  --version         バージョンを表示します\n"_cp932
     u8"最初の入力内容は画面と同じで、起動したフォルダの config.txt も読みます。\n"_cp932
     u8"リストの改行は CR LF です。終了コードは、書き込めたとき0、書き込めなかったとき\n"_cp932
     u8"1、使い方の誤りのとき2です。\n"_cp932},
    {Words::cli_help_slot_names, WordsKind::piece, u8"（出現枠の名前は yasei.txt から）"_cp932},
    {Words::cli_try_help, WordsKind::sentence, u8"使い方は「quillmarsh-cli --help」で確かめてください。"_cp932},
    {Words::cli_needs_value, WordsKind::sentence, u8"{option} には値を指定してください。"_cp932},
    {Words::cli_needs_value_after_equals, WordsKind::sentence, u8"{option} には「{option}=値」の形で値を指定してください。"_cp932},
    {Words::cli_typed_character_unusable, WordsKind::sentence,
     u8"{option} に使えない文字「{character}」があります。{digits}だけを指定してください。"_cp932},
    {Words::cli_typed_space_inside, WordsKind::sentence,
     u8"{option} の数字の間に空白があります。空白を入れずに指定してください。"_cp932},
    {Words::cli_typed_mark_misplaced, WordsKind::sentence,
     u8"{option} の「{character}」は、数字の前に1つだけ付けられます。"_cp932},
    {Words::cli_typed_too_many_digits, WordsKind::sentence, u8"{option} に書ける数字は{most}桁までです。{count}桁あります。"_cp932},
    {Words::cli_typed_too_many_characters, WordsKind::sentence,
     u8"{option} に書けるのは符号も含めて{most}文字までです。{count}文字あります。"_cp932},
    {Words::cli_config_line, WordsKind::piece, u8"config.txt の{line}行目："_cp932},
    {Words::cli_encoding_unknown, WordsKind::sentence,
     u8"--encoding には cp932 か utf-8 を指定してください。「{value}」は使えません。"_cp932},
    {Words::cli_count_out_of_range, WordsKind::sentence,
     u8"{option} には{lowest}～{highest}の整数を指定してください。{value}は範囲外です。"_cp932},
    {Words::cli_count_not_whole, WordsKind::sentence,
     u8"{option} には整数を指定してください。「{value}」は整数ではありません。"_cp932},
    {Words::cli_stats_invalid, WordsKind::sentence,
     u8"{option} には H,A,B,C,D,S の6つの個体値を、それぞれ0～31の数で指定してください。「{value}」は使えません。"_cp932},
    {Words::cli_nature_unknown, WordsKind::sentence,
     u8"性格「{value}」はありません。リストに書かれている名前か、0～24の番号で指定してください。"_cp932},
    {Words::cli_nature_nearest, WordsKind::sentence, u8"「{value}」という性格はありません。{names}ですか？"_cp932},
    {Words::cli_slot_unknown, WordsKind::sentence,
     u8"出現枠「{value}」はありません。yasei.txt の行と同じ1～12の番号か、その行の名前で指定してください。"_cp932},
    {Words::cli_ability_unknown, WordsKind::sentence,
     u8"--ability には1、2、dream のどれかを指定してください。「{value}」は使えません。"_cp932},
    {Words::cli_inherited_unknown, WordsKind::sentence,
     u8"遺伝する個体値「{value}」はありません。H、A、B、C、D、S のどれかを、そのままか「-先」「-後」を付けて指定してください。"_cp932},
    {Words::cli_inherited_too_many, WordsKind::sentence,
     u8"--inherit に指定できる個体値は3つまでです。タマゴに遺伝する個体値は3つです。"_cp932},
    {Words::cli_trainer_unknown, WordsKind::sentence,
     u8"トレーナー「{value}」はいません。ドームのリストに書かれている名前か、0～51の番号で指定してください。"_cp932},
    {Words::cli_trainer_nearest, WordsKind::sentence, u8"「{value}」というトレーナーはいません。{names}ですか？"_cp932},
    {Words::cli_lineup_too_many, WordsKind::sentence, u8"--lineup に指定できるトレーナーは6人までです。並びは6人です。"_cp932},
    {Words::cli_limit_out_of_range, WordsKind::sentence,
     u8"--limit には1～{most}の件数を指定してください。{value}は範囲外です。"_cp932},
    {Words::cli_limit_not_whole, WordsKind::sentence,
     u8"--limit には件数を整数で指定してください。「{value}」は整数ではありません。"_cp932},
    {Words::cli_gender_unknown, WordsKind::sentence,
     u8"--gender には male、female、♂、♀、オス、メス のどれかを指定してください。「{value}」は使えません。"_cp932},
    {Words::cli_filter_elsewhere, WordsKind::sentence,
     u8"{option} は {lists} のリストで使う条件です。{list} のリストには使えません。"_cp932},
    {Words::cli_filter_needs_final_only, WordsKind::sentence,
     u8"{option} は {lists} のリストで使う条件です。--final-only を付けてください。"_cp932},
    {Words::cli_kawarazu_elsewhere, WordsKind::sentence, u8"性格「変わらず」は {lists} のリストにしか出ません。"_cp932},
    {Words::cli_stats_never_match, WordsKind::sentence,
     u8"--min と --max に合う行はありません。{stat}を{least}以上、{most}以下にはできません。"_cp932},
    {Words::cli_inherited_never_match, WordsKind::sentence,
     u8"--inherit に合う行はありません。{stat}は片方の親からしか遺伝しません。"_cp932},
    {Words::cli_lineup_never_matches, WordsKind::sentence,
     u8"--lineup に合う行はありません。並びの6人はみな違うトレーナーですが、「{trainer}」を2回指定しています。"_cp932},
    {Words::cli_kawarazu_never_matches, WordsKind::sentence,
     u8"--nature に合う行はありません。性格「変わらず」は、--kawarazu（「変わらず」のボックス）を付けたときだけ出ます。"_cp932},
    {Words::cli_dream_never_matches, WordsKind::sentence,
     u8"--ability=dream と --metamon に合う行はありません。「メタモン」が親のタマゴは夢特性になりません。"_cp932},
    {Words::cli_unknown_option, WordsKind::sentence, u8"「{option}」というオプションはありません。"_cp932},
    {Words::cli_two_lists, WordsKind::sentence,
     u8"リストは1つだけ指定してください。{first} と {second} の2つが指定されています。"_cp932},
    {Words::cli_unknown_list, WordsKind::sentence,
     u8"「{list}」というリストはありません。{lists} のどれかを指定してください。"_cp932},
    {Words::cli_no_list, WordsKind::sentence,
     u8"リストを指定してください。{lists} のどれかです。"_cp932},
    {Words::cli_find_takes_from_to, WordsKind::sentence,
     u8"find では {option} は使えません。範囲は --from と --to で指定してください。"_cp932},
    {Words::cli_counts_reversed, WordsKind::sentence,
     u8"--from の{from}が --to の{to}より大きくなっています。--from を --to 以下にしてください。"_cp932},
    {Words::cli_option_of_find, WordsKind::sentence,
     u8"{option} は find で使うオプションです。「{command}」のように指定してください。"_cp932},
    {Words::cli_written, WordsKind::sentence, u8"{rows}件を {file} に書き込みました。"_cp932},
    {Words::cli_written_to_standard_output, WordsKind::sentence, u8"{rows}件を標準出力に書き込みました。"_cp932},
    {Words::cli_found_nothing, WordsKind::sentence, u8"条件に合う行はありませんでした。{file} は見出しだけです。"_cp932},
    {Words::cli_found_nothing_on_standard_output, WordsKind::sentence,
     u8"条件に合う行はありませんでした。標準出力には見出しだけを書き込みました。"_cp932},
    {Words::cli_limit_reached, WordsKind::sentence,
     u8"--limit の件数に達したので、消費数{at}で検索を止めました。続きは --from={next} で探せます。"_cp932},
    {Words::cli_star_judged_for_ids_zero, WordsKind::sentence,
     u8"--omote-id と --ura-id が0のまま色違いを判定しました。自分のIDを指定してください。"_cp932},
    {Words::cli_list_ends_at_last_count, WordsKind::sentence, u8"リストは消費数{most}までです。その先は find で探せます。"_cp932},
    {Words::cli_counts_reversed_header_only, WordsKind::sentence,
     u8"--first の{first}が --last の{last}より大きいので、リストは見出しだけです。"_cp932},
    {Words::cli_name_not_printed, WordsKind::sentence,
     u8"{file} は書き込みましたが、ファイル名を表示できませんでした（{reason}）。"_cp932},
    {Words::cli_not_written, WordsKind::sentence, u8"{file} を書き込めませんでした（{reason}）。"_cp932},
    {Words::cli_standard_output_not_written, WordsKind::sentence, u8"標準出力に書き込めませんでした（{reason}）。"_cp932},
    {Words::cli_previous_list_kept, WordsKind::sentence, u8"前の {file} は、そのまま残っています。"_cp932},
    {Words::cli_leftover_not_removed, WordsKind::sentence,
     u8"書きかけのファイル {leftover} を削除できませんでした（{reason}）。"_cp932},
    {Words::cli_stopped_previous_kept, WordsKind::sentence, u8"中止しました。{file} は前のままです。"_cp932},
    {Words::cli_stopped_nothing_written, WordsKind::sentence, u8"中止しました。{file} は作っていません。"_cp932},
    {Words::cli_new_file_in_use, WordsKind::piece, u8"ほかのプログラムが同じリストを {name} に書き込んでいます"_cp932},
    {Words::cli_new_file_not_ours, WordsKind::piece,
     u8"作業用のファイル名 {name} が、ほかのユーザーのファイルか、ふつうのファイルではないものに使われているので、手を付けずに残しました"_cp932},
    {Words::cli_folder_refuses_files, WordsKind::piece, u8"フォルダ {name} にファイルを作る権限がありません"_cp932},
    {Words::cli_foreign_link, WordsKind::piece,
     u8"{name} は、共有フォルダにほかのユーザーが作ったリンクなので、リンク先には書き込みません"_cp932},
    {Words::cli_previous_in_leftover, WordsKind::sentence, u8"前の内容は {leftover} に残っています。"_cp932},
    {Words::cli_output_empty, WordsKind::sentence,
     u8"--output には書き込むパスを指定してください。標準出力なら「--output=-」です。"_cp932},
    {Words::cli_searching, WordsKind::piece, u8"検索中… {percent}%（消費数{total}個のうち{done}個）"_cp932},
    {Words::cli_error_number, WordsKind::piece, u8"エラー番号{number}"_cp932},
};

// The marks a Japanese line neither begins with nor ends with, where a long text breaks.
inline constexpr std::string_view marks_no_line_begins_with[] = {u8"。"_cp932, u8"、"_cp932, u8"）"_cp932, u8"」"_cp932, u8"』"_cp932, u8"…"_cp932, u8"："_cp932};
// Opening marks: a break right after one would part it from the words it opens.
inline constexpr std::string_view marks_no_line_ends_with[] = {u8"「"_cp932, u8"（"_cp932, u8"『"_cp932};
// Closing marks, after which the words may go on in kana (「固定リスト」を押して).
inline constexpr std::string_view closing_marks[] = {u8"」"_cp932, u8"）"_cp932, u8"』"_cp932};

// A plain index with no range check and no look at the row's id, so it relies on the table
// following the order of Words. Gaps come back unfilled; say() is the way to a finished text.
constexpr std::string_view words_of(Words id) { return words_table[static_cast<std::size_t>(id)].text; }

// How a text to fill is written: the table's CP932, or UTF-8 for a terminal that reads it.
enum class TextBytes { cp932, utf8 };

// Where the next gap opens, from `at`: a CP932 character of two bytes may end in the byte
// of { (「ボ」 is 83 7B), so CP932 is read a character at a time; in UTF-8 that byte is
// always the brace.
constexpr std::size_t next_gap(std::string_view text, std::size_t at, TextBytes bytes = TextBytes::cp932) {
    // Stops only where a character starts, so `at` has to be a character's start on entry too.
    // fill_gaps() keeps to this by going on right after a closing brace.
    while (at < text.size() && text[at] != '{') {
        // With the CP932 bytes 83 7B 7B, the lead byte 83 moves `at` from 0 to 2, past the first
        // 7B, and the brace found is the one at 2. A step of one byte would take the second half
        // of 「ボ」 for a gap.
        at += bytes == TextBytes::cp932 && is_cp932_lead_byte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    // A text that ends in a lone lead byte carries `at` one past size(), so the comparison is <
    // and not a test for equality; the answer is then npos, as for a text without a gap.
    return at < text.size() ? at : std::string_view::npos;
}

using GapValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// The text with each {name} replaced by its value; a gap without a value stays as it is.
inline std::string fill_gaps(std::string_view text, GapValues values, TextBytes bytes = TextBytes::cp932) {
    std::string said;
    // Each turn copies the words before one gap, then its value, and moves past the closing brace.
    // An empty text skips the loop and gives an empty string.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = next_gap(text, at, bytes);
        // When no gap opens, close becomes npos as well, so the one test below covers both a text
        // without a gap and a brace that is not closed. find() goes by bytes, and 7D can be the
        // second byte of a CP932 character, so the names of gaps have to be plain ASCII.
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            // The rest goes out as it stands, an unclosed brace included.
            said.append(text.substr(at));
            break;
        }
        said.append(text.substr(at, open - at));
        // For a gap {file} that opens at 3 and closes at 8, the name is the 4 bytes from 4 on,
        // without the braces.
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // A search from the front: if a name is given twice, the first pair counts. Values that no
        // gap asks for are ignored.
        const auto* value = values.begin();
        while (value != values.end() && value->first != name) ++value;
        // The value is appended without being scanned, so a file name with braces in it is not
        // filled a second time. A gap without a value is copied with both braces, hence the + 1: 6
        // bytes for a {file} from 3 to 8.
        said.append(value != values.end() ? value->second : text.substr(open, close - open + 1));
        at = close + 1;
    }
    return said;
}

// Gives CP932, as the table holds it, so the values must be CP932 too. They are only views: a
// temporary such as std::to_string(...) written in the call lasts until say() returns, but a
// GapValues kept in a variable would outlive it. The result owns its bytes.
inline std::string say(Words id, GapValues values = {}) { return fill_gaps(words_of(id), values); }

// 1,000 and -2,147,483,648: numbers as a Japanese text writes them.
inline std::string japanese_number(std::int64_t number) {
    // The sign is taken from the text and the number is not negated, so the lowest 64-bit value,
    // which has no positive counterpart, is written correctly too.
    const std::string digits = std::to_string(number);
    const std::size_t sign = number < 0 ? 1 : 0;
    std::string written = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For
        // -2147483648, 11 characters with the sign, that is at i = 2, 5 and 8, giving
        // -2,147,483,648. The test i > sign keeps a comma from the front: 100000 has six digits to
        // come at i = 0 and still becomes 100,000.
        if (i > sign && (digits.size() - i) % 3 == 0) written += ',';
        written += digits[i];
    }
    return written;
}

// Words in the user's language: any that are not plain ASCII, as a Japanese locale's are.
// English words, as under C.UTF-8 or an English Windows, are not glued into a Japanese
// sentence.
inline bool in_users_language(std::string_view system_words) {
    // The cast matters where char is signed: a byte such as 0x83 would be negative there and
    // compare as less than 0x80. One such byte is enough, so Japanese words with a Latin file name
    // among them count as the user's language.
    for (const char c : system_words)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    // Empty words end here as well, which sends reason_lines() on to the program's own sentence or
    // the error number.
    return false;
}

// The program's own words for the common reasons a list cannot be written, by the C
// library's error number (ENOENT here is a folder that is missing, not a program).
struct OwnReason {
    // An errno value, not a Windows error code.
    int error;
    // Has to be an entry without gaps, because own_reason() returns the text without filling it.
    Words words;
};
// Several errors may share a sentence, as EACCES and EPERM do. There is no row for 0, which
// reason_lines() relies on: its default error of 0 finds nothing here. EDQUOT is guarded because
// some platforms do not define it.
inline constexpr OwnReason own_reasons[] = {
    {EACCES, Words::reason_no_permission},
    {EPERM, Words::reason_no_permission},
    {ENOSPC, Words::reason_disk_full},
#ifdef EDQUOT
    {EDQUOT, Words::reason_quota_reached},
#endif
    {EROFS, Words::reason_read_only_disk},
    {EFBIG, Words::reason_file_too_large},
    {EISDIR, Words::reason_is_a_folder},
    {ENOENT, Words::reason_no_such_folder},
    {ENOTDIR, Words::reason_not_a_folder},
    {EPIPE, Words::reason_reader_left},
    {ENXIO, Words::reason_no_reader},
    {EIO, Words::reason_disk_error},
    {EBUSY, Words::reason_in_use},
    {ENAMETOOLONG, Words::reason_name_too_long},
    {EMFILE, Words::reason_too_many_open_files},
    {ENFILE, Words::reason_too_many_open_files},
    {ENOMEM, Words::reason_out_of_memory},
    {ELOOP, Words::reason_too_many_links},
};

constexpr std::string_view own_reason(int error) {
    // The first row with the number decides, so the order would matter only if two names had the
    // same value on some platform.
    for (const OwnReason& reason : own_reasons)
        if (reason.error == error) return words_of(reason.words);
    // An empty view means the program has no sentence for this error; reason_lines() tests for it
    // and falls back to the number.
    return {};
}

// Why a step failed, as lines of a message that end as Japanese sentences: the system's
// words after 理由： where they are in the user's language; else the program's own sentence
// for a common reason (`error`: the C library's number, 0 when the step has none of its
// own words), or the error number in a sentence and the system's English on a line of
// its own, never glued into the Japanese.
inline std::string reason_lines(std::int64_t error_number, std::string_view system_words, int error = 0) {
    // Kept in CP932 like the words it is compared with and appended to; the UTF-8 bytes would not
    // match.
    constexpr std::string_view full_stop = u8"。"_cp932;
    // The system's words come first because they can be more exact than the program's general
    // sentence.
    if (in_users_language(system_words)) {
        std::string lines = say(Words::reason, {{"reason", system_words}});
        // Some system messages end in a full stop and some do not; the check keeps a second one
        // from being added. Testing system_words is enough, as the filled text ends with them.
        return system_words.ends_with(full_stop) ? lines : lines.append(full_stop);
    }
    // Used only when the caller passes `error`; the number in error_number is not looked up, as it
    // may be a Windows code that means something else in errno. With EACCES the result is
    // 書き込む権限がありません。 and the system's English is dropped.
    if (const std::string_view own = own_reason(error); !own.empty()) return std::string(own);
    // For number 13, the words Permission denied and no `error`, the lines are エラーが起きました（エラー番号13）。
    // and, below it, Permission denied. The number is written without commas, as a code to look up
    // and not an amount.
    std::string lines = say(Words::error_number, {{"number", std::to_string(error_number)}});
    // Without words from the system the sentence stays alone, with no empty line after it.
    if (!system_words.empty()) lines.append("\n").append(system_words);
    return lines;
}

}  // namespace quillmarsh

// The dome line-up: six different trainers of 52, drawn from six consecutive values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>


namespace quillmarsh {

inline constexpr int trainer_count = 52;

// The game's own order, which every draw depends on (50 and 51 come last on purpose).
inline constexpr std::string_view TrainerTable[trainer_count] = {
    "OLのアツコ", "ウエーターのヒサシ", "ウエートレスのナナ", "エリートトレーナーのタツヤ",
    "エリートトレーナーのルーシー", "おじょうさまのソフィー", "おぼっちゃまのアンソニー", "おまわりさんのジェフ",
    "カラテおうのフミヒト", "クラウンのチャーリー", "げいじゅつかのピエール", "けんきゅういんのヨシノリ",
    "けんきゅういんのイクミ", "サイキッカーのツカサ", "サイキッカーのヤヨイ", "さぎょういんのマシュー",
    "さぎょういんのコウジ", "ジェントルマンのマサオミ", "じゅくがえりのマナブ", "じゅくがえりのコズエ",
    "スキンヘッズのテツヤ", "せいそういんのノブシゲ", "だいすきクラブのヒロシ", "だいすきクラブのケサコ",
    "ダンサーのデヴィット", "たんぱんこぞうのカズキ", "つりびとのカズトモ", "てつどういんのカズマサ",
    "ドクターのリョウイチ", "ナースのユキエ", "パイロットのマサフミ", "バックパッカーのヒロム",
    "バックパッカーのパティ", "バトルガールのユウキ", "パラソルおねえさんのヒヅキ", "ビジネスマンのトシオ",
    "ビジネスマンのアツヤ", "ベーカリーのユリエ", "ベテラントレーナーのアレン", "ベテラントレーナーのサユリ",
    "ほいくしのナナコ", "ポケモンブリーダーのヒロユキ", "ポケモンブリーダーのユキエ", "ポケモンレンジャーのアラン",
    "ポケモンレンジャーのマキコ", "マダムのエミリア", "ミニスカートのリカ", "ミュージシャンのショウイチ",
    "メイドのアリカ", "やまおとこのダイサク", "えんじのモトヤス", "えんじのマユコ",
};

using DomeLineup = std::array<int, 6>;
// Reads values[0] to values[5].
DomeLineup draw_dome_lineup(const std::uint32_t* values);

}  // namespace quillmarsh

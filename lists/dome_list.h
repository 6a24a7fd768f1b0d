// The dome line-up: six different trainers of 52, drawn from six consecutive values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/cp932_literal.h"


namespace quillmarsh {

inline constexpr int trainer_count = 52;

// The game's own order, which every draw depends on (50 and 51 come last on purpose).
inline constexpr std::string_view TrainerTable[trainer_count] = {
    u8"OLのアツコ"_cp932, u8"ウエーターのヒサシ"_cp932, u8"ウエートレスのナナ"_cp932, u8"エリートトレーナーのタツヤ"_cp932,
    u8"エリートトレーナーのルーシー"_cp932, u8"おじょうさまのソフィー"_cp932, u8"おぼっちゃまのアンソニー"_cp932, u8"おまわりさんのジェフ"_cp932,
    u8"カラテおうのフミヒト"_cp932, u8"クラウンのチャーリー"_cp932, u8"げいじゅつかのピエール"_cp932, u8"けんきゅういんのヨシノリ"_cp932,
    u8"けんきゅういんのイクミ"_cp932, u8"サイキッカーのツカサ"_cp932, u8"サイキッカーのヤヨイ"_cp932, u8"さぎょういんのマシュー"_cp932,
    u8"さぎょういんのコウジ"_cp932, u8"ジェントルマンのマサオミ"_cp932, u8"じゅくがえりのマナブ"_cp932, u8"じゅくがえりのコズエ"_cp932,
    u8"スキンヘッズのテツヤ"_cp932, u8"せいそういんのノブシゲ"_cp932, u8"だいすきクラブのヒロシ"_cp932, u8"だいすきクラブのケサコ"_cp932,
    u8"ダンサーのデヴィット"_cp932, u8"たんぱんこぞうのカズキ"_cp932, u8"つりびとのカズトモ"_cp932, u8"てつどういんのカズマサ"_cp932,
    u8"ドクターのリョウイチ"_cp932, u8"ナースのユキエ"_cp932, u8"パイロットのマサフミ"_cp932, u8"バックパッカーのヒロム"_cp932,
    u8"バックパッカーのパティ"_cp932, u8"バトルガールのユウキ"_cp932, u8"パラソルおねえさんのヒヅキ"_cp932, u8"ビジネスマンのトシオ"_cp932,
    u8"ビジネスマンのアツヤ"_cp932, u8"ベーカリーのユリエ"_cp932, u8"ベテラントレーナーのアレン"_cp932, u8"ベテラントレーナーのサユリ"_cp932,
    u8"ほいくしのナナコ"_cp932, u8"ポケモンブリーダーのヒロユキ"_cp932, u8"ポケモンブリーダーのユキエ"_cp932, u8"ポケモンレンジャーのアラン"_cp932,
    u8"ポケモンレンジャーのマキコ"_cp932, u8"マダムのエミリア"_cp932, u8"ミニスカートのリカ"_cp932, u8"ミュージシャンのショウイチ"_cp932,
    u8"メイドのアリカ"_cp932, u8"やまおとこのダイサク"_cp932, u8"えんじのモトヤス"_cp932, u8"えんじのマユコ"_cp932,
};

using DomeLineup = std::array<int, 6>;
// Reads values[0] to values[5].
DomeLineup draw_dome_lineup(const std::uint32_t* values);

}  // namespace quillmarsh

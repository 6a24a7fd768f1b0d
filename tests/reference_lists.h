// A second, deliberately plain writer of every list: values from a step-by-step
// generator in a vector, one snprintf per row, and the game's tables and rules written
// out here afresh rather than taken from the engine. The engine's blocks, jumps,
// on-demand fills and tables must give exactly these bytes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/cp932_literal.h"
#include "lists/slot_names.h"
#include "test_support.h"

namespace quillmarsh::testing {

namespace reference {

// The order is the lookup: nature() uses the scaled draw as the index. Names shorter than five
// characters carry ideographic spaces, which are part of the expected bytes.
const char* const natures[25] = {
    u8"がんばりや"_cp932, u8"さみしがり"_cp932, u8"ゆうかん　"_cp932, u8"いじっぱり"_cp932, u8"やんちゃ　"_cp932,
    u8"ずぶとい　"_cp932, u8"すなお　　"_cp932, u8"のんき　　"_cp932, u8"わんぱく　"_cp932, u8"のうてんき"_cp932,
    u8"おくびょう"_cp932, u8"せっかち　"_cp932, u8"まじめ　　"_cp932, u8"ようき　　"_cp932, u8"むじゃき　"_cp932,
    u8"ひかえめ　"_cp932, u8"おっとり　"_cp932, u8"れいせい　"_cp932, u8"てれや　　"_cp932, u8"うっかりや"_cp932,
    u8"おだやか　"_cp932, u8"おとなしい"_cp932, u8"なまいき　"_cp932, u8"しんちょう"_cp932, u8"きまぐれ　"_cp932,
};

// plain_dome_list draws indices into this array, so moving an entry changes the rows even though
// the set of names stays the same.
const char* const trainers[52] = {
    u8"OLのアツコ"_cp932, u8"ウエーターのヒサシ"_cp932, u8"ウエートレスのナナ"_cp932,
    u8"エリートトレーナーのタツヤ"_cp932, u8"エリートトレーナーのルーシー"_cp932, u8"おじょうさまのソフィー"_cp932,
    u8"おぼっちゃまのアンソニー"_cp932, u8"おまわりさんのジェフ"_cp932, u8"カラテおうのフミヒト"_cp932,
    u8"クラウンのチャーリー"_cp932, u8"げいじゅつかのピエール"_cp932, u8"けんきゅういんのヨシノリ"_cp932,
    u8"けんきゅういんのイクミ"_cp932, u8"サイキッカーのツカサ"_cp932, u8"サイキッカーのヤヨイ"_cp932,
    u8"さぎょういんのマシュー"_cp932, u8"さぎょういんのコウジ"_cp932, u8"ジェントルマンのマサオミ"_cp932,
    u8"じゅくがえりのマナブ"_cp932, u8"じゅくがえりのコズエ"_cp932, u8"スキンヘッズのテツヤ"_cp932,
    u8"せいそういんのノブシゲ"_cp932, u8"だいすきクラブのヒロシ"_cp932, u8"だいすきクラブのケサコ"_cp932,
    u8"ダンサーのデヴィット"_cp932, u8"たんぱんこぞうのカズキ"_cp932, u8"つりびとのカズトモ"_cp932,
    u8"てつどういんのカズマサ"_cp932, u8"ドクターのリョウイチ"_cp932, u8"ナースのユキエ"_cp932,
    u8"パイロットのマサフミ"_cp932, u8"バックパッカーのヒロム"_cp932, u8"バックパッカーのパティ"_cp932,
    u8"バトルガールのユウキ"_cp932, u8"パラソルおねえさんのヒヅキ"_cp932, u8"ビジネスマンのトシオ"_cp932,
    u8"ビジネスマンのアツヤ"_cp932, u8"ベーカリーのユリエ"_cp932, u8"ベテラントレーナーのアレン"_cp932,
    u8"ベテラントレーナーのサユリ"_cp932, u8"ほいくしのナナコ"_cp932, u8"ポケモンブリーダーのヒロユキ"_cp932,
    u8"ポケモンブリーダーのユキエ"_cp932, u8"ポケモンレンジャーのアラン"_cp932, u8"ポケモンレンジャーのマキコ"_cp932,
    u8"マダムのエミリア"_cp932, u8"ミニスカートのリカ"_cp932, u8"ミュージシャンのショウイチ"_cp932,
    u8"メイドのアリカ"_cp932, u8"やまおとこのダイサク"_cp932, u8"えんじのモトヤス"_cp932,
    u8"えんじのマユコ"_cp932,
};

const char* const stat_labels[6] = {"H-", "A-", "B-", "C-", "D-", "S-"};

// Scales a draw to 0 .. n-1 by taking the upper half of the product, which needs 64 bits. For n =
// 25, 0x80000000 gives 12.
inline unsigned upper(std::uint32_t value, unsigned n) {
    return static_cast<unsigned>((std::uint64_t{value} * n) >> 32);
}

inline const char* nature(std::uint32_t value) { return natures[upper(value, 25)]; }

// A bound belongs to the slot below it, because the comparison is strict: r = 320 is slot 0 and r
// = 321 is slot 1. Slot 0 thus covers 321 of the 1600 values, and slot 11 only 1585 to 1599. The
// slot < 11 test must come first, since bounds has no twelfth entry.
inline int appearance_slot(std::uint32_t value) {
    const unsigned bounds[11] = {320, 640, 800, 960, 1120, 1280, 1360, 1440, 1504, 1568, 1584};
    const unsigned r = upper(value, 1600);
    int slot = 0;
    while (slot < 11 && r > bounds[slot]) ++slot;
    return slot;
}

// The masks keep the upper bits of an identifier out of the XOR; without them a negative or large
// one could never come out below 8.
inline bool is_colour_variant(std::uint32_t pv, std::int32_t omote_id, std::int32_t ura_id) {
    return (((pv >> 16) ^ (pv & 0xFFFF) ^ (static_cast<std::uint32_t>(omote_id) & 0xFFFF) ^
             (static_cast<std::uint32_t>(ura_id) & 0xFFFF))) < 8;
}

// Bit 31 made equal to bit 0 and bit 16 flipped; then, corrected, bit 31 from the parity
// of the value and both identifiers.
inline std::uint32_t encounter_personality_value(std::uint32_t raw, const ListRequest& r) {
    std::uint32_t pv = raw ^ 0x00010000u;
    // Bits 0 and 31 are read from raw, which the flip of bit 16 leaves alone. Since they differ
    // here, toggling bit 31 makes it equal to bit 0.
    if ((raw >> 31) != (raw & 1)) pv ^= 0x80000000u;
    if (!r.id_correction) return pv;
    const bool odd = ((pv ^ static_cast<std::uint32_t>(r.omote_id) ^ static_cast<std::uint32_t>(r.ura_id)) & 1) != 0;
    // This overwrites whatever the step above left in bit 31. Raw 1 first becomes 0x80010001; with
    // identifiers 1 and 0 the parity is even and the result is 0x00010001.
    return odd ? pv | 0x80000000u : pv & 0x7FFFFFFFu;
}

}  // namespace reference

// A window of the sequence in which values[0] belongs to position from. A position before the
// window turns into a huge index, so at() throws on either side instead of reading a wrong value.
struct PlainValues {
    std::int64_t from;
    std::vector<std::uint32_t> values;
    std::uint32_t at(std::int64_t position) const { return values.at(static_cast<std::size_t>(position - from)); }
};

// Values for every row of the request, with `reach` positions to spare after the last.
inline PlainValues values_for(const ListRequest& request, std::int64_t reach) {
    // The sum is made in 64 bits, and positions before 0 are dropped. With first 0, last 9 and
    // offset -3 the rows are positions 0 to 6, numbered 3 to 9.
    const std::int64_t first = std::max<std::int64_t>(std::int64_t{request.first} + request.offset, 0);
    const std::int64_t last = std::int64_t{request.last} + request.offset;
    // An empty range still yields the spare values, never a negative count.
    const std::int64_t count = std::max<std::int64_t>(last - first + 1, 0) + reach;
    return {first, plain_values(request.initial_seed, first, count)};
}

// Row must write one NUL-terminated line, with its line end, into the 1024-byte buffer. It may
// read up to reach positions past its own p, since the last row has no more values behind it. A
// range without rows gives the header alone.
template <class Row>
std::string plain_list(const ListRequest& request, std::int64_t reach, const std::string& header, Row row) {
    const PlainValues v = values_for(request, reach);
    std::string bytes = header;
    char line[1024];
    for (std::int64_t p = v.from; p <= std::int64_t{request.last} + request.offset; ++p) {
        row(v, p, line);
        bytes += line;
    }
    return bytes;
}

// Ends a row: the last column is a star or empty, but its comma is written either way.
inline const char* colour(std::uint32_t pv, const ListRequest& r) {
    return reference::is_colour_variant(pv, r.omote_id, r.ura_id) ? u8",★\r\n"_cp932 : ",\r\n";
}

// A row at p reads three draws: p for the synchronise mark, p + 1 for the personality value and p
// + 2 for the nature. The printed number is p without the offset.
inline std::string plain_fixed_list(const ListRequest& r) {
    return plain_list(r, 3, u8"消費数,性格,シンクロ,性格値,色違い\r\n"_cp932, [&](const PlainValues& v, std::int64_t p, char* line) {
        const std::uint32_t pv = reference::encounter_personality_value(v.at(p + 1), r);
        std::snprintf(line, 1024, "%d,%s,%s,%08X%s", static_cast<int>(p - r.offset), reference::nature(v.at(p + 2)),
                      v.at(p) >> 31 ? u8"○"_cp932 : u8"×"_cp932, static_cast<unsigned>(pv), colour(pv, r));
    });
}

inline std::string plain_wild_list(const ListRequest& r, const SlotNameTable& names) {
    return plain_list(r, 5, u8"消費数,出現,性格,シンクロ,性格値,色違い\r\n"_cp932, [&](const PlainValues& v, std::int64_t p, char* line) {
        const std::uint32_t pv = reference::encounter_personality_value(v.at(p + 3), r);
        // The draw at p + 2 is not used. Position 0 leaves the synchronise column empty, whatever
        // its value. The slot can be 0 to 11, so the name table needs twelve entries.
        std::snprintf(line, 1024, "%d,%s,%s,%s,%08X%s", static_cast<int>(p - r.offset),
                      names.names[reference::appearance_slot(v.at(p + 1))], reference::nature(v.at(p + 4)),
                      p == 0 ? "" : (v.at(p) >> 31 ? u8"○"_cp932 : u8"×"_cp932), static_cast<unsigned>(pv), colour(pv, r));
    });
}

inline std::string plain_delivery_list(const ListRequest& r) {
    return plain_list(r, 11, u8"消費数,性格,H,A,B,C,D,S\r\n"_cp932, [&](const PlainValues& v, std::int64_t p, char* line) {
        // The six stats are the top five bits of consecutive draws, so 0 to 31. The nature comes
        // from p + 10; the four draws between are skipped.
        std::snprintf(line, 1024, "%d,%s,%u,%u,%u,%u,%u,%u\r\n", static_cast<int>(p - r.offset),
                      reference::nature(v.at(p + 10)), v.at(p) >> 27, v.at(p + 1) >> 27, v.at(p + 2) >> 27,
                      v.at(p + 3) >> 27, v.at(p + 4) >> 27, v.at(p + 5) >> 27);
    });
}

inline std::string plain_dome_list(const ListRequest& r) {
    return plain_list(r, 6, u8"消費数,1,2,3,4,5,6\r\n"_cp932, [&](const PlainValues& v, std::int64_t p, char* line) {
        // Draws without replacement: each pick is scaled to what is left and then erased, with the
        // order of the rest kept. Three draws of 0x80000000 pick place 26 of 52, then 25 of 51,
        // then 25 of 50, which are trainers 26, 25 and 27.
        std::vector<int> pool;
        for (int i = 0; i < 52; ++i) pool.push_back(i);
        // used excludes the terminating NUL, so each append starts on it and overwrites it.
        int used = std::snprintf(line, 1024, "%d", static_cast<int>(p - r.offset));
        for (int j = 0; j < 6; ++j) {
            const auto place = static_cast<std::size_t>((std::uint64_t{v.at(p + j)} * pool.size()) >> 32);
            used += std::snprintf(line + used, 1024 - used, ",%s", reference::trainers[pool[place]]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(place));
        }
        std::snprintf(line + used, 1024 - used, "\r\n");
    });
}

inline std::string plain_egg_header(const ListRequest& r) {
    std::string header = r.with_metamon ? u8"＜メタモン有り・"_cp932 : u8"＜メタモン無し・"_cp932;
    header += r.with_kawarazu ? u8"変わらず有り＞\r\n"_cp932 : u8"変わらず無し＞\r\n"_cp932;
    // final_only decides first, so those columns are the same with or without Metamon. Otherwise
    // Metamon drops the dream column, as the rows of plain_per_step_egg_list do.
    if (r.final_only) header += u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値,色違い\r\n"_cp932;
    else if (r.with_metamon) header += u8"消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値,色違い\r\n"_cp932;
    else header += u8"消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値,色違い\r\n"_cp932;
    return header;
}

// `reach` must cover the longest row's draws; the vector's bounds check says when not.
inline std::string plain_final_egg_list(const ListRequest& r, std::int64_t reach = 400) {
    return plain_list(r, reach, plain_egg_header(r), [&](const PlainValues& v, std::int64_t i, char* line) {
        const char* nature = reference::nature(v.at(i));
        std::int64_t at = i + 1;
        // The && keeps the draw from being consumed when the option is off; when on, it is
        // consumed whichever way its top bit falls. Every later position in the row depends on
        // this.
        if (r.with_kawarazu && v.at(at++) >> 31) nature = u8"変わらず　"_cp932;
        bool dream = false;
        // Metamon takes two draws whose values don't matter here and leaves dream false; without
        // it a single draw decides, and about three in five reach the limit.
        if (r.with_metamon) at += 2;
        else dream = v.at(at++) >= 0x66666667u;
        int stats[3], parents[3], found = 0;
        // Takes pairs of draws, stat then parent, until three different stats are found. A
        // repeated stat still uses up its pair: 2, 2, 5, 0 takes four pairs and moves at by 8. The
        // loop step runs after the last pair too, so at ends on the draw for the personality
        // value.
        for (; found < 3; at += 2) {
            const int stat = static_cast<int>((std::uint64_t{v.at(at)} * 6) >> 32);
            bool seen = false;
            for (int k = 0; k < found; ++k) seen = seen || stats[k] == stat;
            if (!seen) {
                stats[found] = stat;
                parents[found++] = static_cast<int>(v.at(at + 1) >> 31);
            }
        }
        // The value is the draw less one, with 0 kept at 0 rather than wrapping to 0xFFFFFFFF;
        // draws 0 and 1 therefore give the same result.
        const std::uint32_t pv = v.at(at) == 0 ? 0 : v.at(at) - 1;
        const unsigned gender = pv & 0xFF;
        char ability[16];
        std::snprintf(ability, sizeof ability, u8"特性%u"_cp932, ((pv >> 16) & 1) + 1);
        // Stats appear in the order drawn, not in H to S order. A low byte of 126 or less is
        // female, and a dream ability replaces the numbered one taken from bit 16.
        std::snprintf(line, 1024, "%d,%s,%s%s,%s%s,%s%s,%s,%s,%08X,%u%s", static_cast<int>(i - r.offset), nature,
                      reference::stat_labels[stats[0]], parents[0] ? u8"後"_cp932 : u8"先"_cp932, reference::stat_labels[stats[1]], parents[1] ? u8"後"_cp932 : u8"先"_cp932,
                      reference::stat_labels[stats[2]], parents[2] ? u8"後"_cp932 : u8"先"_cp932, gender <= 126 ? u8"♀"_cp932 : u8"♂"_cp932,
                      dream ? u8"夢特性"_cp932 : ability, static_cast<unsigned>(pv), gender, colour(pv, r));
    });
}

inline std::string plain_per_step_egg_list(const ListRequest& r) {
    return plain_list(r, 8, plain_egg_header(r), [&](const PlainValues& v, std::int64_t s, char* line) {
        const char* nature = reference::nature(v.at(s));
        std::int64_t at = s + 1;
        if (r.with_kawarazu && v.at(at++) >> 31) nature = u8"変わらず　"_cp932;
        // Holds its own comma, so that with Metamon the empty string removes the whole column and
        // not just its content.
        std::string dream;
        if (r.with_metamon) at += 2;
        else dream = v.at(at++) >= 0x66666667u ? u8"夢,"_cp932 : u8"×,"_cp932;
        // Only one stat and parent pair is read, and the personality value is the draw straight
        // after it; no search for three different stats takes place. The furthest read is s + 6,
        // within the reach of 8.
        const int stat = static_cast<int>((std::uint64_t{v.at(at)} * 6) >> 32);
        const std::uint32_t pv = v.at(at + 2) == 0 ? 0 : v.at(at + 2) - 1;
        const unsigned gender = pv & 0xFF;
        std::snprintf(line, 1024, "%d,%08X,%s,%s%s%s,%s%u,%08X,%u%s", static_cast<int>(s - r.offset),
                      static_cast<unsigned>(v.at(s)), nature, dream.c_str(), reference::stat_labels[stat],
                      v.at(at + 1) >> 31 ? u8"後"_cp932 : u8"先"_cp932, gender <= 126 ? u8"♀-"_cp932 : u8"♂-"_cp932, ((pv >> 16) & 1) + 1,
                      static_cast<unsigned>(pv), gender, colour(pv, r));
    });
}

}  // namespace quillmarsh::testing

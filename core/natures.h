// Natures, personality values and the colour-variant test shared by the lists.
// Names are CP932 bytes, made by the compiler from the sources' UTF-8 (core/cp932_literal.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/cp932_literal.h"

namespace quillmarsh {

// The game tests single bits directly: bit 31 of a value is its upper half.
constexpr bool has_bit31(std::uint32_t value) { return (value >> 31) != 0; }

// Every name is five double-byte characters, padded with full-width spaces, so the
// nature column is always 10 bytes wide.
inline constexpr std::string_view NatureTable[25] = {
    u8"がんばりや"_cp932, u8"さみしがり"_cp932, u8"ゆうかん　"_cp932, u8"いじっぱり"_cp932, u8"やんちゃ　"_cp932,
    u8"ずぶとい　"_cp932, u8"すなお　　"_cp932, u8"のんき　　"_cp932, u8"わんぱく　"_cp932, u8"のうてんき"_cp932,
    u8"おくびょう"_cp932, u8"せっかち　"_cp932, u8"まじめ　　"_cp932, u8"ようき　　"_cp932, u8"むじゃき　"_cp932,
    u8"ひかえめ　"_cp932, u8"おっとり　"_cp932, u8"れいせい　"_cp932, u8"てれや　　"_cp932, u8"うっかりや"_cp932,
    u8"おだやか　"_cp932, u8"おとなしい"_cp932, u8"なまいき　"_cp932, u8"しんちょう"_cp932, u8"きまぐれ　"_cp932,
};

// Every name, and the "変わらず　" that can stand in the column instead, has the same
// length: 10 bytes of CP932.
inline constexpr std::size_t nature_name_bytes = NatureTable[0].size();
static_assert([] {
    for (std::string_view name : NatureTable)
        if (name.size() != nature_name_bytes) return false;
    return true;
}());

// A name as a person types it: without the full-width filling the list writes after it.
constexpr std::string_view without_filling(std::string_view name) {
    constexpr std::string_view filling = u8"　"_cp932;
    while (name.size() >= filling.size() && name.substr(name.size() - filling.size()) == filling)
        name.remove_suffix(filling.size());
    return name;
}

// One of n choices from the upper half of value × n, never from a remainder.
constexpr std::uint32_t scale_to(std::uint32_t value, std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(value) * n) >> 32);
}

constexpr int nature_index(std::uint32_t value) {
    return static_cast<int>(scale_to(value, 25));
}

constexpr std::string_view nature_name(std::uint32_t value) { return NatureTable[nature_index(value)]; }

// XOR 0x00010000 when bits 31 and 0 are equal, 0x80010000 when they differ. Written without
// a branch: on random values a branch guesses wrong half the time.
constexpr std::uint32_t adjust_personality_value(std::uint32_t raw) {
    const std::uint32_t bits_differ = ((raw >> 31) ^ raw) & 1;
    return raw ^ 0x00010000u ^ (bits_differ << 31);
}

// Bit 31 becomes bit 0 of pv ^ omote_id ^ ura_id.
constexpr std::uint32_t apply_id_correction(std::uint32_t pv, std::int32_t omote_id, std::int32_t ura_id) {
    const std::uint32_t parity = (pv ^ static_cast<std::uint32_t>(omote_id) ^ static_cast<std::uint32_t>(ura_id)) & 1;
    return (pv & 0x7FFFFFFFu) | (parity << 31);
}

constexpr bool is_colour_variant(std::uint32_t pv, std::int32_t omote_id, std::int32_t ura_id) {
    const std::uint32_t t =
        ((pv >> 16) ^ pv ^ static_cast<std::uint32_t>(omote_id) ^ static_cast<std::uint32_t>(ura_id)) & 0xFFFF;
    return t <= 7;
}

// The personality value of the fixed and wild lists: adjusted, then corrected when asked.
constexpr std::uint32_t encounter_personality_value(std::uint32_t raw, bool id_correction, std::int32_t omote_id,
                                                    std::int32_t ura_id) {
    const std::uint32_t pv = adjust_personality_value(raw);
    return id_correction ? apply_id_correction(pv, omote_id, ura_id) : pv;
}

}  // namespace quillmarsh

#include "lists/egg_list.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "lists/lists.h"
#include "lists/table_blocks.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUILLMARSH_SSE2 1
#endif
// Not on Windows, whose stack GCC does not align for the spills of 32-byte vectors.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#include <immintrin.h>
#define QUILLMARSH_AVX2 1
#endif

#include <atomic>

namespace quillmarsh {

namespace {

BlockTest widest_block_test() {
#ifdef QUILLMARSH_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return BlockTest::avx2;
#endif
#ifdef QUILLMARSH_SSE2
    return BlockTest::sse2;
#else
    return BlockTest::plain;
#endif
}

std::atomic<BlockTest> block_test{widest_block_test()};

BlockTest block_test_in_use() { return block_test.load(std::memory_order_relaxed); }

void write_header(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    out.either(request.with_metamon, "＜メタモン有り・", "＜メタモン無し・");
    out.either(request.with_kawarazu, "変わらず有り＞", "変わらず無し＞");
    out.line_end();
    if (request.final_only)
        out.literal("消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値");
    else if (request.with_metamon)
        out.literal("消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値");
    else
        out.literal("消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値");
    out.literal(",色違い");
    out.line_end();
}

// 性格値, 性別値 and 色違い, the end of a row in both views.
void write_pv_to_row_end(std::uint32_t pv, const ListRequest& request, ListOutput& out) {
    out.hex8(pv);
    out.comma();
    out.byte_decimal(static_cast<std::uint8_t>(gender_value(pv)));
    write_colour_end(pv, request, out);
}

// The draws that open every egg, in both views: the nature, the 変わらず test when the
// parent holds one, then the dream test, or with メタモン two values passed over.
struct EggOpening {
    std::string_view nature;
    int nature_bit;  // the nature's index, or kawarazu_nature_bit
    bool dream_drawn;  // false with メタモン
    bool dream;
    std::int64_t next;  // the position of the first inheritance draw
};

// The 性格 column's choice, from the egg's first value and, with 変わらず ticked, the next.
constexpr int egg_nature_bit(bool with_kawarazu, std::uint32_t nature_value, std::uint32_t kawarazu_value) {
    return with_kawarazu && kawarazu_test(kawarazu_value) ? kawarazu_nature_bit : nature_index(nature_value);
}

template <class Value>
EggOpening open_egg(const ListRequest& request, std::int64_t position, Value&& value) {
    const std::uint32_t nature_value = value(position);
    EggOpening egg{{}, 0, false, false, position + 1};
    const std::uint32_t kawarazu_value = request.with_kawarazu ? value(position + 1) : 0;
    egg.nature_bit = egg_nature_bit(request.with_kawarazu, nature_value, kawarazu_value);
    egg.nature = egg.nature_bit == kawarazu_nature_bit ? kawarazu_name : nature_name(nature_value);
    if (request.with_kawarazu) egg.next = position + 2;
    if (request.with_metamon) {
        egg.next += 2;
    } else {
        egg.dream_drawn = true;
        egg.dream = dream_test(value(egg.next));
        egg.next += 1;
    }
    return egg;
}

// The inheritance draws after the opening: pairs of values, a stat and its parent, until
// three different stats are drawn; a stat drawn again is passed over. The three stats from
// position r in the order drawn, each with the parent drawn after it, the stats as bits,
// and how many pairs they take.
struct InheritanceDraws {
    std::array<InheritancePick, 3> picks{};
    unsigned seen = 0;
    std::int64_t pairs = 0;
};

template <class Value>
InheritanceDraws inheritance_draws(Value&& value, std::int64_t r) {
    InheritanceDraws draws;
    for (int k = 0; k < 3; ++draws.pairs) {  // a stat drawn again is written over: no branch on it
        const std::int64_t at = r + 2 * draws.pairs;
        const int stat = stat_index(value(at));
        draws.picks[k] = {stat, later_parent(value(at + 1))};
        k += static_cast<int>((draws.seen >> stat & 1) ^ 1);
        draws.seen |= 1u << stat;
    }
    return draws;
}

// The 特性 a row shows, as a bit of RowFilter::abilities: the per-step view writes the
// ability number alone, also where its 夢遺伝 column shows 夢.
unsigned ability_bit(std::uint32_t pv, bool dream_ability) {
    return dream_ability ? ability_dream_bit : ability_number(pv) == 1 ? ability_first_bit : ability_second_bit;
}

// A search's test of what an egg's personality value shows: 色違い, the gender, and the
// ability (`ability`, the bit of what the row writes in its 特性 column).
bool keeps_pv(const RowFilter& filter, const ListRequest& request, std::uint32_t pv, unsigned ability) {
    if (filter.star && !is_colour_variant(pv, request.omote_id, request.ura_id)) return false;
    if (filter.gender != EggGender::any && is_female(gender_value(pv)) != (filter.gender == EggGender::female))
        return false;
    return filter.keeps_ability(ability);
}

// A search's test of an egg row. The inherited stats are asked of the final view only,
// which the command line and the search window make sure of.
bool keeps_egg(const RowFilter& filter, const ListRequest& request, const EggOpening& egg, std::uint32_t pv,
               unsigned ability) {
    return filter.keeps_nature(egg.nature_bit) && keeps_pv(filter, request, pv, ability);
}

// The stats a filter asks for, from either parent, are among the three drawn: a test of
// the draws before their parents and order are looked at.
bool draws_inherited_stats(const RowFilter& filter, unsigned seen) {
    for (int wanted = 0; wanted < filter.inherited_count; ++wanted)
        if ((seen >> filter.inherited[wanted].stat & 1) == 0) return false;
    return true;
}

// The picks as bits of the stats drawn and of those from the later parent, with no branch
// on which pick shows which: that is as random as the draws. The three stats differ, so
// the first parent's are the rest.
bool keeps_inherited(const RowFilter& filter, const std::array<InheritancePick, 3>& picks) {
    unsigned drawn = 0;
    unsigned later = 0;
    for (const InheritancePick& pick : picks) {
        drawn |= 1u << pick.stat;
        later |= static_cast<unsigned>(pick.parent) << pick.stat;
    }
    for (int wanted = 0; wanted < filter.inherited_count; ++wanted) {
        const InheritedStat& stat = filter.inherited[wanted];
        const unsigned shown = stat.parent == InheritParent::either ? drawn
                               : stat.parent == InheritParent::later ? later
                                                                     : drawn ^ later;
        if ((shown >> stat.stat & 1) == 0) return false;
    }
    return true;
}

// Positions an egg reads before its first inheritance draw: the nature, the 変わらず test,
// and the dream test or with メタモン two values passed over.
int opening_length(const ListRequest& request) {
    return 1 + (request.with_kawarazu ? 1 : 0) + (request.with_metamon ? 2 : 1);
}

// The final view's rows read as far as their draws go; a block holds this much beyond its
// last row, and a row that goes further (after dozens of repeated stats) asks the generator.
constexpr std::int32_t final_view_reach = 64;

// The final view's fields from 遺伝1 to 特性 come from tables, each moved at once without a
// branch: a row's stats, parents, gender and ability are as random as its values.
constexpr std::size_t parent_mark_bytes = sizeof "後," - 1;
static_assert(sizeof "先," - 1 == parent_mark_bytes);
constexpr std::size_t inherited_text_bytes = 2 + parent_mark_bytes;

// A 遺伝 field and its comma, by stat and parent (先 0, 後 1).
constexpr auto inherited_texts = [] {
    std::array<std::array<std::array<char, inherited_text_bytes>, 2>, 6> texts{};
    constexpr const char* marks[2] = {"先,", "後,"};
    for (int stat = 0; stat < 6; ++stat) {
        for (int parent = 0; parent < 2; ++parent) {
            std::array<char, inherited_text_bytes>& text = texts[stat][parent];
            text[0] = StatLabelTable[stat][0];
            text[1] = StatLabelTable[stat][1];
            for (std::size_t b = 0; b < parent_mark_bytes; ++b) text[2 + b] = marks[parent][b];
        }
    }
    return texts;
}();

// 性別 and 特性 with their commas, by gender (♂ 0, ♀ 1) and ability (夢特性 0, then its number).
constexpr char gender_ability_texts[2][3][16] = {{"♂,夢特性,", "♂,特性1,", "♂,特性2,"},
                                                 {"♀,夢特性,", "♀,特性1,", "♀,特性2,"}};
constexpr std::size_t gender_ability_bytes[3] = {sizeof "♂,夢特性," - 1, sizeof "♂,特性1," - 1, sizeof "♂,特性2," - 1};
static_assert(sizeof "♀," == sizeof "♂,");

void write_final_row(const ListContext& context, const TableBlock& t, std::int64_t i, ListOutput& out) {
    const ListRequest& request = context.request;
    const auto value = [&](std::int64_t p) { return value_at(t, request, p); };
    const RowFilter* filter = context.filter;
    const EggOpening egg = open_egg(request, i, value);
    // The nature comes from the first values, before any draw.
    if (filter != nullptr && !filter->keeps_nature(egg.nature_bit)) return;
    const InheritanceDraws draws = inheritance_draws(value, egg.next);
    const std::uint32_t pv = egg_personality_value(value(egg.next + 2 * draws.pairs));
    if (filter != nullptr &&
        !(keeps_egg(*filter, request, egg, pv, ability_bit(pv, egg.dream)) && keeps_inherited(*filter, draws.picks)))
        return;
    out.count(i - request.offset);
    out.comma();
    write_nature(egg.nature, out);
    out.comma();
    for (const InheritancePick& pick : draws.picks)
        out.fixed_width<inherited_text_bytes>(inherited_texts[pick.stat][pick.parent].data());
    const int ability = egg.dream ? 0 : ability_number(pv);
    out.padded<sizeof gender_ability_texts[0][0]>(gender_ability_texts[is_female(gender_value(pv))][ability],
                                                  gender_ability_bytes[ability]);
    write_pv_to_row_end(pv, request, out);
}

// Whether a stat mask holds three stats or more.
constexpr std::uint8_t holds_three(std::uint8_t mask) {
    const auto two_left = static_cast<std::uint8_t>(mask & (mask - 1));
    return (two_left & (two_left - 1)) != 0 ? 1 : 0;
}

// Draws a row's pairs take, looked at without a branch; rows that take more are marked
// for the full row, which counts them.
constexpr int pairs_looked_at = 8;

// A search for ★ in the final view: marks the rows whose personality value is a colour
// variant, or whose draws go on past the pairs looked at. Where a row's personality value
// lies depends on its draws, so the stat and colour of every value are made once, then
// each row's masks of stats drawn tell which pair ends its draws.
void mark_colour_eggs(const ListRequest& request, const std::uint32_t* values, std::int32_t count,
                      std::uint8_t* marks) {
    const int opening = opening_length(request);
    const std::int32_t read = count + opening + 2 * pairs_looked_at + 1;
    std::uint8_t stat_bit[table_capacity + final_view_reach];
    std::uint8_t colour[table_capacity + final_view_reach];
    for (std::int32_t k = 0; k < read; ++k) {
        stat_bit[k] = static_cast<std::uint8_t>(1u << stat_index(values[k]));
        colour[k] = is_colour_variant(egg_personality_value(values[k]), request.omote_id, request.ura_id);
    }
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint8_t* bit = stat_bit + k + opening;
        const std::uint8_t* colour_at = colour + k + opening;
        auto drawn = static_cast<std::uint8_t>(bit[0] | bit[2]);  // two pairs hold two stats at most
        std::uint8_t had_three = 0;
        std::uint8_t mark = 0;
        for (int pair = 3; pair <= pairs_looked_at; ++pair) {
            drawn = static_cast<std::uint8_t>(drawn | bit[2 * (pair - 1)]);
            const std::uint8_t has_three = holds_three(drawn);
            mark |= static_cast<std::uint8_t>(has_three & ~had_three & colour_at[2 * pair]);
            had_three = has_three;
        }
        marks[k] = static_cast<std::uint8_t>(mark | (had_three ^ 1));
    }
}

// A search by nature first tests every row of a block by its first values alone.
void mark_egg_natures(const ListRequest& request, const ChoiceRuns& natures, const std::uint32_t* values,
                      std::int32_t count, std::uint8_t* marks) {
    const bool with_kawarazu = request.with_kawarazu;
    mark_held_choices(natures, count, marks, [=](std::int32_t k) {
        return static_cast<std::uint32_t>(egg_nature_bit(with_kawarazu, values[k], values[k + 1]));
    });
}

// The least value that scale_to(value, n) turns into `choice`, as a 64-bit number: for
// choice n it is 2^32, past every value. Block loops compare values with these instead of
// scaling them, a multiply of 64 bits and a shift by a lane's own count that SSE2 has not.
constexpr std::uint64_t least_value_of(std::uint32_t choice, std::uint32_t n) {
    return ((std::uint64_t{choice} << 32) + n - 1) / n;
}
static_assert(scale_to(static_cast<std::uint32_t>(least_value_of(1, 25)), 25) == 1 &&
              scale_to(static_cast<std::uint32_t>(least_value_of(1, 25) - 1), 25) == 0);
static_assert(scale_to(static_cast<std::uint32_t>(least_value_of(5, 6)), 6) == 5 &&
              scale_to(static_cast<std::uint32_t>(least_value_of(5, 6) - 1), 6) == 4);

// 1 << stat_index(value), from five comparisons: 1 + 1 + 2 + ... + 2^(s - 1) is 2^s.
constexpr std::uint8_t stat_bit_of(std::uint32_t value) {
    constexpr auto t1 = static_cast<std::uint32_t>(least_value_of(1, 6));
    constexpr auto t2 = static_cast<std::uint32_t>(least_value_of(2, 6));
    constexpr auto t3 = static_cast<std::uint32_t>(least_value_of(3, 6));
    constexpr auto t4 = static_cast<std::uint32_t>(least_value_of(4, 6));
    constexpr auto t5 = static_cast<std::uint32_t>(least_value_of(5, 6));
    return static_cast<std::uint8_t>(1 + (value >= t1 ? 1 : 0) + (value >= t2 ? 2 : 0) + (value >= t3 ? 4 : 0) +
                                     (value >= t4 ? 8 : 0) + (value >= t5 ? 16 : 0));
}
// Each stat's first value and the one before it, and the ends of the range.
static_assert([] {
    for (std::uint32_t stat = 1; stat < 6; ++stat) {
        const auto least = static_cast<std::uint32_t>(least_value_of(stat, 6));
        for (const std::uint32_t value : {least - 1, least})
            if (stat_bit_of(value) != 1u << stat_index(value)) return false;
    }
    return stat_bit_of(0) == 1 && stat_bit_of(UINT32_MAX) == 32;
}());

// The natures 0 to 24 a filter keeps as up to four ranges of the values they come from; a
// set of more runs is held as a larger one, which the full row then tells.
struct NatureValueRuns {
    std::array<std::uint32_t, ChoiceRuns::most> first{};
    std::array<std::uint32_t, ChoiceRuns::most> span{};
    std::uint32_t any = 0;  // all ones when a nature 0 to 24 is kept at all
    int count = 1;          // runs that differ; the others repeat the first
};

NatureValueRuns nature_value_runs(const RowFilter& filter) {
    constexpr std::uint32_t every_nature = (1u << kawarazu_nature_bit) - 1;
    const std::uint32_t natures = filter.natures == 0 ? every_nature : filter.natures & every_nature;
    NatureValueRuns values;
    if (natures == 0) return values;
    values.any = ~0u;
    const ChoiceRuns runs = choice_runs(natures);
    values.count = runs.count;
    for (int run = 0; run < ChoiceRuns::most; ++run) {
        const std::uint64_t low = least_value_of(runs.first[run], 25);
        const std::uint64_t high = least_value_of(runs.first[run] + runs.span[run] + 1, 25) - 1;
        values.first[run] = static_cast<std::uint32_t>(low);
        values.span[run] = static_cast<std::uint32_t>(high - low);
    }
    return values;
}

// A search of the final view by nature and inherited stats tests every row of a block in
// two passes. The first makes a byte of each value: its stat's bit, and bit 6 when the
// row it opens keeps its nature. The second tests, in bytes alone (16 or 32 rows to a
// vector), whether the three stats of a row's first pairs hold the stats asked for; a
// flag is 64 or 0, from x + 63 & 64 for a mask x of six bits, with no comparison, which
// would widen the lanes. A row whose draws go on past the pairs looked at stays marked,
// for the full row to tell.
constexpr std::uint8_t nature_kept_flag = 64;

// What the first pass compares every value with.
struct ValueByteTest {
    NatureValueRuns runs;
    std::uint32_t kawarazu_kept;  // nature_kept_flag when the filter keeps 変わらず
};

template <int RunCount, bool WithKawarazu>
void value_bytes_plain(const ValueByteTest& test, const std::uint32_t* values, std::int32_t from, std::int32_t read,
                       std::uint8_t* bytes) {
    // Locals, which no store to the bytes can change: the loop keeps them in registers.
    const auto [f0, f1, f2, f3] = test.runs.first;
    const auto [s0, s1, s2, s3] = test.runs.span;
    const std::uint32_t any_nature = test.runs.any & nature_kept_flag;
    const std::uint32_t kawarazu_kept = test.kawarazu_kept;
    for (std::int32_t k = from; k < read; ++k) {
        const std::uint32_t v = values[k];
        std::uint32_t held = v - f0 <= s0;
        if constexpr (RunCount > 1) held |= v - f1 <= s1;
        if constexpr (RunCount > 2) held |= (v - f2 <= s2) | (v - f3 <= s3);
        const std::uint32_t nature_kept = any_nature & (0 - held);
        const std::uint32_t kawarazu = WithKawarazu ? 0 - static_cast<std::uint32_t>(kawarazu_test(values[k + 1])) : 0;
        const std::uint32_t kept = (kawarazu & kawarazu_kept) | (~kawarazu & nature_kept);
        bytes[k] = static_cast<std::uint8_t>(stat_bit_of(v) | kept);
    }
}

// v >= least as a signed comparison of v ^ sign with least - 1 ^ sign, which SSE2 and AVX2 have.
constexpr std::int32_t signed_bound(std::uint64_t least) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(least - 1) ^ 0x80000000u);
}

#ifdef QUILLMARSH_SSE2
// The same bytes, 16 at a time: every lane's sum is below 128, so the saturating packs
// narrow it exactly, where a compiler's own narrowing shuffles lane by lane. Returns
// where it stopped.
template <int RunCount, bool WithKawarazu>
std::int32_t value_bytes_sse2(const ValueByteTest& test, const std::uint32_t* values, std::int32_t from,
                              std::int32_t read, std::uint8_t* bytes) {
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    __m128i stat_at[5];
    for (int stat = 0; stat < 5; ++stat) stat_at[stat] = _mm_set1_epi32(signed_bound(least_value_of(stat + 1, 6)));
    // v - first past span, as a signed comparison of both with their sign bits flipped; the
    // subtraction flips v - first's when the first's is flipped.
    __m128i run_first[ChoiceRuns::most];
    __m128i run_past[ChoiceRuns::most];
    for (int run = 0; run < RunCount; ++run) {
        run_first[run] = _mm_set1_epi32(static_cast<std::int32_t>(test.runs.first[run] ^ 0x80000000u));
        run_past[run] = _mm_set1_epi32(static_cast<std::int32_t>(test.runs.span[run] ^ 0x80000000u));
    }
    const __m128i one = _mm_set1_epi32(1);
    const __m128i any = _mm_set1_epi32(static_cast<std::int32_t>(test.runs.any & nature_kept_flag));
    const __m128i kawarazu_flag = _mm_set1_epi32(static_cast<std::int32_t>(test.kawarazu_kept));
    const auto four_bytes = [&](std::int32_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at));
        const __m128i signed_v = _mm_xor_si128(v, sign);
        __m128i sum = one;
        for (int stat = 0; stat < 5; ++stat)
            sum = _mm_add_epi32(sum, _mm_and_si128(_mm_cmpgt_epi32(signed_v, stat_at[stat]), _mm_slli_epi32(one, stat)));
        __m128i outside = _mm_cmpgt_epi32(_mm_sub_epi32(v, run_first[0]), run_past[0]);
        for (int run = 1; run < RunCount; ++run)
            outside = _mm_and_si128(outside, _mm_cmpgt_epi32(_mm_sub_epi32(v, run_first[run]), run_past[run]));
        const __m128i nature_kept = _mm_andnot_si128(outside, any);
        if constexpr (!WithKawarazu) return _mm_add_epi32(sum, nature_kept);
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at + 1));
        const __m128i kawarazu = _mm_srai_epi32(next, 31);
        const __m128i kept =
            _mm_or_si128(_mm_and_si128(kawarazu, kawarazu_flag), _mm_andnot_si128(kawarazu, nature_kept));
        return _mm_add_epi32(sum, kept);
    };
    std::int32_t k = from;
    for (; k + 16 <= read; k += 16) {
        const __m128i low = _mm_packs_epi32(four_bytes(k), four_bytes(k + 4));
        const __m128i high = _mm_packs_epi32(four_bytes(k + 8), four_bytes(k + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + k), _mm_packus_epi16(low, high));
    }
    return k;
}
#endif

#ifdef QUILLMARSH_AVX2
// The same bytes, 32 at a time. AVX2 multiplies the even lanes, and shifts lane by lane:
// a value's stat is the high half of its product with 6, as scale_to makes it, and its bit
// 1 shifted by that.
template <int RunCount, bool WithKawarazu>
[[gnu::target("avx2")]] std::int32_t value_bytes_avx2(const ValueByteTest& test, const std::uint32_t* values,
                                                      std::int32_t read, std::uint8_t* bytes) {
    const __m256i six = _mm256_set1_epi32(6);
    __m256i run_first[ChoiceRuns::most];
    __m256i run_past[ChoiceRuns::most];
    for (int run = 0; run < RunCount; ++run) {
        run_first[run] = _mm256_set1_epi32(static_cast<std::int32_t>(test.runs.first[run] ^ 0x80000000u));
        run_past[run] = _mm256_set1_epi32(static_cast<std::int32_t>(test.runs.span[run] ^ 0x80000000u));
    }
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i any = _mm256_set1_epi32(static_cast<std::int32_t>(test.runs.any & nature_kept_flag));
    const __m256i kawarazu_flag = _mm256_set1_epi32(static_cast<std::int32_t>(test.kawarazu_kept));
    // The packs narrow each 128-bit half on its own: this puts the quarters back in order.
    const __m256i in_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::int32_t k = 0;
    for (; k + 32 <= read; k += 32) {
        __m256i eight[4];
        for (int part = 0; part < 4; ++part) {
            const std::uint32_t* at = values + k + 8 * part;
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i even_stats = _mm256_srli_epi64(_mm256_mul_epu32(v, six), 32);
            const __m256i odd_stats = _mm256_mul_epu32(_mm256_srli_epi64(v, 32), six);
            const __m256i stat = _mm256_blend_epi32(even_stats, odd_stats, 0xAA);
            __m256i outside = _mm256_cmpgt_epi32(_mm256_sub_epi32(v, run_first[0]), run_past[0]);
            for (int run = 1; run < RunCount; ++run)
                outside =
                    _mm256_and_si256(outside, _mm256_cmpgt_epi32(_mm256_sub_epi32(v, run_first[run]), run_past[run]));
            __m256i kept = _mm256_andnot_si256(outside, any);
            if constexpr (WithKawarazu) {
                const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
                const __m256i kawarazu = _mm256_srai_epi32(next, 31);
                kept = _mm256_or_si256(_mm256_and_si256(kawarazu, kawarazu_flag), _mm256_andnot_si256(kawarazu, kept));
            }
            eight[part] = _mm256_or_si256(_mm256_sllv_epi32(one, stat), kept);
        }
        const __m256i low = _mm256_packs_epi32(eight[0], eight[1]);
        const __m256i high = _mm256_packs_epi32(eight[2], eight[3]);
        const __m256i thirty_two = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), in_order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + k), thirty_two);
    }
    return k;
}
#endif

template <int RunCount, bool WithKawarazu>
void make_value_bytes(BlockTest way, const ValueByteTest& test, const std::uint32_t* values, std::int32_t read,
                      std::uint8_t* bytes) {
    std::int32_t k = 0;
#ifdef QUILLMARSH_AVX2
    if (way == BlockTest::avx2) k = value_bytes_avx2<RunCount, WithKawarazu>(test, values, read, bytes);
#endif
#ifdef QUILLMARSH_SSE2
    if (way != BlockTest::plain) k = value_bytes_sse2<RunCount, WithKawarazu>(test, values, k, read, bytes);
#endif
    value_bytes_plain<RunCount, WithKawarazu>(test, values, k, read, bytes);
}

// The second pass, one loop over the rows that the compiler spreads over the vectors of
// the function it is inlined into.
[[gnu::always_inline]] inline void mark_by_first_draws(const std::uint8_t* value_bytes, int opening,
                                                       std::uint8_t asked, std::int32_t count, std::uint8_t* marks) {
    constexpr std::uint8_t flag = nature_kept_flag;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint8_t* bits = value_bytes + k + opening;
        constexpr std::uint8_t stats = flag - 1;
        auto drawn = static_cast<std::uint8_t>((bits[0] | bits[2]) & stats);  // two pairs hold two stats at most
        std::uint8_t had_three = 0;
        std::uint8_t holds_asked = 0;
        for (int pair = 3; pair <= pairs_looked_at; ++pair) {
            drawn = static_cast<std::uint8_t>(drawn | (bits[2 * (pair - 1)] & stats));
            const auto two_left = static_cast<std::uint8_t>(drawn & (drawn - 1));
            const auto third = static_cast<std::uint8_t>(two_left & (two_left - 1));
            const auto has_three = static_cast<std::uint8_t>((third + 63) & flag);
            const auto missing = static_cast<std::uint8_t>((drawn & asked) ^ asked);
            const auto none_missing = static_cast<std::uint8_t>(~(missing + 63) & flag);
            holds_asked = static_cast<std::uint8_t>(holds_asked | (has_three & ~had_three & none_missing));
            had_three = has_three;
        }
        const auto kept = static_cast<std::uint8_t>(value_bytes[k] & (holds_asked | (had_three ^ flag)));
        marks[k] = static_cast<std::uint8_t>(kept >> 6);
    }
}

void mark_by_first_draws_baseline(const std::uint8_t* value_bytes, int opening, std::uint8_t asked,
                                  std::int32_t count, std::uint8_t* marks) {
    mark_by_first_draws(value_bytes, opening, asked, count, marks);
}

#ifdef QUILLMARSH_AVX2
[[gnu::target("avx2")]] void mark_by_first_draws_avx2(const std::uint8_t* value_bytes, int opening, std::uint8_t asked,
                                                      std::int32_t count, std::uint8_t* marks) {
    mark_by_first_draws(value_bytes, opening, asked, count, marks);
}
#endif

void mark_eggs_by_nature_and_stats(const RowFilter& filter, const ListRequest& request, const std::uint32_t* values,
                                   std::int32_t count, std::uint8_t* marks) {
    const BlockTest way = block_test_in_use();
    const int opening = opening_length(request);
    const std::int32_t read = count + opening + 2 * pairs_looked_at;
    std::uint8_t value_bytes[table_capacity + final_view_reach];
    std::uint8_t asked = 0;
    for (int wanted = 0; wanted < filter.inherited_count; ++wanted)
        asked = static_cast<std::uint8_t>(asked | 1u << filter.inherited[wanted].stat);
    const std::uint32_t kawarazu_kept = filter.keeps_nature(kawarazu_nature_bit) ? nature_kept_flag : 0u;
    const ValueByteTest test{nature_value_runs(filter), kawarazu_kept};
    const auto with_runs = [&](auto with_kawarazu) {
        constexpr bool kawarazu = decltype(with_kawarazu)::value;
        if (test.runs.count == 1)
            make_value_bytes<1, kawarazu>(way, test, values, read, value_bytes);
        else if (test.runs.count == 2)
            make_value_bytes<2, kawarazu>(way, test, values, read, value_bytes);
        else
            make_value_bytes<4, kawarazu>(way, test, values, read, value_bytes);
    };
    if (request.with_kawarazu)
        with_runs(std::true_type{});
    else
        with_runs(std::false_type{});
#ifdef QUILLMARSH_AVX2
    if (way == BlockTest::avx2) return mark_by_first_draws_avx2(value_bytes, opening, asked, count, marks);
#endif
    mark_by_first_draws_baseline(value_bytes, opening, asked, count, marks);
}

// The three stats of an egg's first draws (from the value of its first draw on) and the
// pairs they take, found without a branch over the first pairs looked at; pairs is 0 when
// the draws go on past them.
struct FirstDraws {
    unsigned stats;
    int pairs;
};

FirstDraws first_draws(const std::uint32_t* draws) {
    auto drawn = static_cast<std::uint8_t>(1u << stat_index(draws[0]) | 1u << stat_index(draws[2]));
    FirstDraws first{0, 0};
    for (int pair = 3; pair <= pairs_looked_at; ++pair) {
        drawn = static_cast<std::uint8_t>(drawn | 1u << stat_index(draws[2 * (pair - 1)]));
        const bool ends_here = first.pairs == 0 && holds_three(drawn) != 0;
        first.stats = ends_here ? drawn : first.stats;
        first.pairs = ends_here ? pair : first.pairs;
    }
    return first;
}

// The rows marked so far, tested further by what their first draws give: the inherited
// stats, and the colour, gender and ability of the value after them. A row whose draws go
// on past the pairs looked at stays marked, for the full row to tell.
void mark_eggs_by_draws(const RowFilter& filter, const ListRequest& request, const std::uint32_t* values,
                        std::int32_t count, std::uint8_t* marks) {
    const int opening = opening_length(request);
    for_each_mark(marks, count, [&](std::int32_t k) {
        const std::uint32_t* egg = values + k;
        const FirstDraws draws = first_draws(egg + opening);
        if (draws.pairs == 0) return;
        const std::uint32_t pv = egg_personality_value(egg[opening + 2 * draws.pairs]);
        const bool dream = !request.with_metamon && dream_test(egg[opening - 1]);
        marks[k] = draws_inherited_stats(filter, draws.stats) && keeps_pv(filter, request, pv, ability_bit(pv, dream));
    });
}

void write_final_rows(const ListContext& context, ListOutput& out) {
    const auto row = [&](const TableBlock& t, std::int64_t i) { write_final_row(context, t, i, out); };
    const RowFilter* filter = context.filter;
    const bool by_pv = filter != nullptr && (filter->gender != EggGender::any || filter->abilities != 0);
    if (filter == nullptr || (!filter->star && filter->natures == 0 && filter->inherited_count == 0 && !by_pv))
        return for_each_row(context, final_view_reach, row);
    for_each_marked_row(
        context, final_view_reach,
        [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
            if (filter->star) return mark_colour_eggs(context.request, v, count, marks);
            mark_eggs_by_nature_and_stats(*filter, context.request, v, count, marks);
            if (by_pv) mark_eggs_by_draws(*filter, context.request, v, count, marks);
        },
        row);
}

// The per-step view reads a fixed pattern of positions from each row's own.
void write_per_step_row(const ListContext& context, const TableBlock& t, std::int64_t s, ListOutput& out) {
    const ListRequest& request = context.request;
    const std::uint32_t* v = &t.values[s - t.start];
    const EggOpening egg = open_egg(request, 0, [v](std::int64_t p) { return v[p]; });
    const std::int64_t r = egg.next;
    const std::uint32_t pv = egg_personality_value(v[r + 2]);
    if (context.filter != nullptr && !keeps_egg(*context.filter, request, egg, pv, ability_bit(pv, false))) return;
    out.count(s - request.offset);
    out.comma();
    out.hex8(v[0]);
    out.comma();
    write_nature(egg.nature, out);
    out.comma();
    if (egg.dream_drawn) out.either(egg.dream, "夢,", "×,");
    out.fixed_width<2>(StatLabelTable[stat_index(v[r])]);
    out.either(later_parent(v[r + 1]) == 1, "後,", "先,");
    out.either(is_female(gender_value(pv)), "♀-", "♂-");
    out.decimal(ability_number(pv));
    out.comma();
    write_pv_to_row_end(pv, request, out);
}

void write_per_step_rows(const ListContext& context, ListOutput& out) {
    const ListRequest& request = context.request;
    const int pv_offset = opening_length(request) + 2;
    const auto row = [&](const TableBlock& t, std::int64_t s) { write_per_step_row(context, t, s, out); };
    const RowFilter* filter = context.filter;
    const bool by_pv = filter != nullptr && (filter->gender != EggGender::any || filter->abilities != 0);
    if (filter == nullptr || (!filter->star && filter->natures == 0 && !by_pv))
        return for_each_row(context, pv_offset, row);
    const ChoiceRuns natures = choice_runs(filter->natures);
    for_each_marked_row(
        context, pv_offset,
        [&](const std::uint32_t* v, std::int32_t count, std::uint8_t* marks) {
            const std::uint32_t* raw = v + pv_offset;
            if (filter->star) {
                for (std::int32_t k = 0; k < count; ++k)
                    marks[k] = is_colour_variant(egg_personality_value(raw[k]), request.omote_id, request.ura_id);
                return;
            }
            mark_egg_natures(request, natures, v, count, marks);
            if (!by_pv) return;
            for_each_mark(marks, count, [&](std::int32_t k) {
                const std::uint32_t pv = egg_personality_value(raw[k]);
                marks[k] = keeps_pv(*filter, request, pv, ability_bit(pv, false));
            });
        },
        row);
}

void write_rows(const ListContext& context, ListOutput& out) {
    if (context.request.final_only)
        write_final_rows(context, out);
    else
        write_per_step_rows(context, out);
}

}  // namespace

const ListFormat egg_list{write_header, write_rows};

bool processor_runs(BlockTest way) {
    return way == BlockTest::plain || (way == BlockTest::sse2 && widest_block_test() != BlockTest::plain) ||
           widest_block_test() == way;
}

void use_block_test(BlockTest way) { block_test.store(way, std::memory_order_relaxed); }

}  // namespace quillmarsh

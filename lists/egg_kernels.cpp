#include "lists/egg_kernels.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUILLMARSH_SSE2 1
#endif
// Not on Windows, whose stack GCC does not align for the spills of 32-byte vectors.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#include <immintrin.h>
#define QUILLMARSH_AVX2 1
#endif

namespace quillmarsh {

namespace {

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

// Calls fill<RunCount, WithKawarazu>() for the test's runs and box: each pass has a loop of
// its own for each, with its constants in registers.
template <class Fill>
void with_test_shape(const ValueByteTest& test, Fill&& fill) {
    const auto with_runs = [&]<bool WithKawarazu>() {
        if (test.runs.count == 1)
            fill.template operator()<1, WithKawarazu>();
        else if (test.runs.count == 2)
            fill.template operator()<2, WithKawarazu>();
        else
            fill.template operator()<4, WithKawarazu>();
    };
    if (test.with_kawarazu)
        with_runs.template operator()<true>();
    else
        with_runs.template operator()<false>();
}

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

void value_bytes_plain_kernel(const ValueByteTest& test, const std::uint32_t* values, std::int32_t read,
                              std::uint8_t* bytes) {
    with_test_shape(test, [&]<int RunCount, bool WithKawarazu>() {
        value_bytes_plain<RunCount, WithKawarazu>(test, values, 0, read, bytes);
    });
}

#ifdef QUILLMARSH_SSE2
// An unsigned comparison as a signed one, which SSE2 and AVX2 have: both sides with their
// sign bits flipped.
constexpr std::int32_t sign_flipped(std::uint32_t value) { return static_cast<std::int32_t>(value ^ 0x80000000u); }

// v >= least as v > least - 1, signed.
constexpr std::int32_t signed_bound(std::uint64_t least) { return sign_flipped(static_cast<std::uint32_t>(least - 1)); }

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
        run_first[run] = _mm_set1_epi32(sign_flipped(test.runs.first[run]));
        run_past[run] = _mm_set1_epi32(sign_flipped(test.runs.span[run]));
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

void value_bytes_sse2_kernel(const ValueByteTest& test, const std::uint32_t* values, std::int32_t read,
                             std::uint8_t* bytes) {
    with_test_shape(test, [&]<int RunCount, bool WithKawarazu>() {
        const std::int32_t k = value_bytes_sse2<RunCount, WithKawarazu>(test, values, 0, read, bytes);
        value_bytes_plain<RunCount, WithKawarazu>(test, values, k, read, bytes);
    });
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
        run_first[run] = _mm256_set1_epi32(sign_flipped(test.runs.first[run]));
        run_past[run] = _mm256_set1_epi32(sign_flipped(test.runs.span[run]));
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

// 32 values at a time, the rest 16 at a time, then one by one.
void value_bytes_avx2_kernel(const ValueByteTest& test, const std::uint32_t* values, std::int32_t read,
                             std::uint8_t* bytes) {
    with_test_shape(test, [&]<int RunCount, bool WithKawarazu>() {
        std::int32_t k = value_bytes_avx2<RunCount, WithKawarazu>(test, values, read, bytes);
        k = value_bytes_sse2<RunCount, WithKawarazu>(test, values, k, read, bytes);
        value_bytes_plain<RunCount, WithKawarazu>(test, values, k, read, bytes);
    });
}
#endif

// The second pass, one loop over the rows that the compiler spreads over the vectors of
// the function it is inlined into. A flag is 64 or 0, from x + 63 & 64 for a mask x of six
// bits, with no comparison, which would widen the lanes.
[[gnu::always_inline]] inline void mark_by_first_draws(const std::uint8_t* value_bytes, int opening,
                                                       std::uint8_t asked, std::int32_t count, std::uint8_t* marks) {
    constexpr std::uint8_t flag = nature_kept_flag;
    constexpr std::uint8_t stats = flag - 1;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint8_t* bits = value_bytes + k + opening;
        std::uint8_t holds_asked = 0;
        const std::uint8_t ended = scan_first_draws(
            [bits](int pair) { return static_cast<std::uint8_t>(bits[2 * pair] & stats); },
            [&](int, std::uint8_t drawn, std::uint8_t ends) {
                const auto missing = static_cast<std::uint8_t>((drawn & asked) ^ asked);
                const auto none_missing = static_cast<std::uint8_t>(~(missing + 63) & flag);
                holds_asked = static_cast<std::uint8_t>(holds_asked | (ends & none_missing));
            });
        const auto kept = static_cast<std::uint8_t>(value_bytes[k] & (holds_asked | (ended ^ flag)));
        marks[k] = mark_of_flag(kept);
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

// Each wider than the one before, so the processor runs the first few.
constexpr EggBlockKernel built_kernels[] = {
    {"plain", value_bytes_plain_kernel, mark_by_first_draws_baseline},
#ifdef QUILLMARSH_SSE2
    {"SSE2", value_bytes_sse2_kernel, mark_by_first_draws_baseline},
#endif
#ifdef QUILLMARSH_AVX2
    {"AVX2", value_bytes_avx2_kernel, mark_by_first_draws_avx2},
#endif
};

std::size_t kernels_the_processor_runs() {
    std::size_t runs = std::size(built_kernels);
#ifdef QUILLMARSH_AVX2
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) --runs;
#endif
    return runs;
}

const std::span<const EggBlockKernel> runnable_kernels{built_kernels, kernels_the_processor_runs()};

}  // namespace

std::span<const EggBlockKernel> egg_block_kernels() { return runnable_kernels; }

const EggBlockKernel& chosen_egg_block_kernel() { return runnable_kernels.back(); }

}  // namespace quillmarsh

// The form-text parsers and make_list_request against the rules written out afresh:
// white space, one sign, an optional 0x, then 16 hexadecimal digits at most; 8 characters of a count.
#include <algorithm>

#include "fuzz_support.h"
#include "lists/list_request.h"

namespace {

using namespace quillmarsh;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Index after the blanks and the sign; sets negative for "-".
std::size_t skip_sign(const std::string& text, bool& negative) {
    // Blanks are passed before the sign, never after it: "- 5" stops at the inner space, so the
    // digit loops of both callers end at once and give 0. The index returned may equal
    // text.size(), so callers must check it before they read.
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    return i;
}

// Sixteen digits at most, counted from where they begin.
std::uint64_t expected_seed(const std::string& text) {
    bool negative;
    std::size_t i = skip_sign(text, negative);
    // The prefix goes even when no digit follows, so "0x" gives 0. OR with 0x20 turns X into x.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x') i += 2;
    std::uint64_t seed = 0;
    // The end is set after the blanks, sign and prefix, so none of them uses up a digit. Leading
    // zeros do: sixteen zeros and then a 1 give 0.
    for (const std::size_t end = std::min(text.size(), i + 16); i < end; ++i) {
        const char c = text[i];
        const char lower = static_cast<char>(c | 0x20);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (lower >= 'a' && lower <= 'f')
            digit = lower - 'a' + 10;
        else
            break;
        // Sixteen digits of four bits fill the 64 exactly, so no bit is shifted out. "1F" goes 1,
        // then 1 << 4 | 15 = 31.
        seed = (seed << 4) | static_cast<std::uint64_t>(digit);
    }
    // Negation modulo 2^64, in unsigned arithmetic: "-1" gives sixteen F digits.
    return negative ? ~seed + 1 : seed;
}

// Decimal over the whole text; beyond 2^40 the number stays at 2^40.
std::int64_t expected_decimal(const std::string& text) {
    constexpr std::int64_t saturation = std::int64_t{1} << 40;
    bool negative;
    std::size_t i = skip_sign(text, negative);
    std::int64_t number = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The number is below 2^40 whenever it is multiplied, so it stays far inside 64 bits
        // however long the text is.
        if (!saturated) number = number * 10 + (text[i] - '0');
        if (number >= saturation) saturated = true;
    }
    // The digit that crosses the limit can overshoot it: 2000000000000 is brought back to
    // 1099511627776. The sign comes afterwards, so the lower limit is -2^40.
    if (saturated) number = saturation;
    return negative ? -number : number;
}

// The cut comes before the blanks are skipped, so blanks and sign count among the eight
// characters: three spaces and 123456789 give 12345.
std::int32_t expected_count(const std::string& text) {
    return static_cast<std::int32_t>(expected_decimal(text.substr(0, 8)));
}

}  // namespace

// Each text is parsed on its own first and then again through make_list_request, so a field wired
// to the wrong text shows up apart from a parser that is wrong.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const std::uint8_t ticks = bytes.byte();
    FormTexts texts;
    std::string* const fields[] = {&texts.seed, &texts.offset, &texts.first, &texts.last, &texts.omote_id, &texts.ura_id};
    for (std::string* field : fields) *field = bytes.text(40);
    const std::string whole = bytes.rest();

    FUZZ_CHECK(parse_seed_text(texts.seed) == expected_seed(texts.seed), "seed text \"%s\"", fuzz::printable(texts.seed).c_str());
    FUZZ_CHECK(parse_decimal(whole) == expected_decimal(whole), "decimal text \"%s\"", fuzz::printable(whole).c_str());
    for (const std::string* field : fields) {
        const std::int32_t count = parse_count_text(*field);
        FUZZ_CHECK(count == expected_count(*field), "count text \"%s\"", fuzz::printable(*field).c_str());
        // Eight digits reach 99999999; a minus sign takes one of the eight places and leaves seven
        // digits, hence -9999999.
        FUZZ_CHECK(count >= -9999999 && count <= 99999999, "count %d out of eight characters", count);
    }

    const FormTicks form_ticks{(ticks & 1) != 0, (ticks & 2) != 0, (ticks & 4) != 0, (ticks & 8) != 0};
    const ListRequest request = make_list_request(texts, form_ticks);
    FUZZ_CHECK(request.initial_seed == expected_seed(texts.seed), "request seed");
    FUZZ_CHECK(request.offset == expected_count(texts.offset), "request offset");
    FUZZ_CHECK(request.first == expected_count(texts.first), "request first");
    // Only the upper end is capped: "99999999" becomes 9990, while a negative last passes
    // unchanged.
    FUZZ_CHECK(request.last == std::min(expected_count(texts.last), 9990), "request last from \"%s\"",
               fuzz::printable(texts.last).c_str());
    FUZZ_CHECK(request.omote_id == expected_count(texts.omote_id), "request omote_id");
    FUZZ_CHECK(request.ura_id == expected_count(texts.ura_id), "request ura_id");
    FUZZ_CHECK(request.with_metamon == form_ticks.metamon && request.with_kawarazu == form_ticks.kawarazu &&
                   request.id_correction == form_ticks.id_correction && request.final_only == form_ticks.final_only,
               "request boxes");

    const PositionRange rows = row_positions(request);
    const std::int64_t first = std::int64_t{request.first} + request.offset;
    // Only the first position is raised to 0: first -5 with offset 2 gives -3, so 0. The last one
    // may stay negative, which leaves a range with no rows.
    FUZZ_CHECK(rows.first == std::max<std::int64_t>(first, 0), "first row position");
    FUZZ_CHECK(rows.last == std::int64_t{request.last} + request.offset, "last row position");
    return 0;
}

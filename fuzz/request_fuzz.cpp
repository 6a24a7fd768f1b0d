// make_list_request against the reading rule written out afresh: blanks, one sign, 0x (of
// the seed), then at most 16 hexadecimal digits of the seed, or 8 characters of every other
// edit with its sign among them, then blanks; full-width twins of those characters read as they do. Any
// other text is refused, counts as 0, and is named among the refusals in the form's order.
#include <algorithm>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "lists/cp932.h"
#include "lists/list_request.h"

namespace {

using namespace quillmarsh;

// The value of a digit, or -1 for a reading that is none, which is what ends the run of digits in
// expected_number. Letters count only in hexadecimal, so a decimal "1a" stops at the "a" and is
// refused there.
int digit_of(int c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hexadecimal && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hexadecimal && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `most` counts the digits, and a decimal number's sign.
std::optional<std::uint64_t> expected_number(const std::string& text, bool hexadecimal, std::size_t most) {
    const std::vector<int> c = fuzz::typed_readings(text, cp932_code);
    const auto blank = [](int r) { return r == ' ' || r == '\t' || r == '\n' || r == '\v' || r == '\f' || r == '\r'; };
    std::size_t i = 0;
    while (i < c.size() && blank(c[i])) ++i;
    bool negative = false;
    // In decimal the sign uses up one of the characters: "-1234567" makes 8 and passes,
    // "-12345678" makes 9 and is refused.
    std::size_t length = 0;
    if (i < c.size() && (c[i] == '+' || c[i] == '-')) {
        negative = c[i++] == '-';
        if (!hexadecimal) ++length;
    }
    // The prefix comes after the sign and is not counted, so 16 digits may still follow it. No
    // digit has to follow: "0x", a lone sign and an empty text all read as 0 and are not refused.
    if (hexadecimal && i + 1 < c.size() && c[i] == '0' && (c[i + 1] == 'x' || c[i + 1] == 'X')) i += 2;
    std::uint64_t number = 0;
    for (; i < c.size() && digit_of(c[i], hexadecimal) >= 0; ++i) {
        // Leading zeros count too, so nine zeros are refused as a decimal. As the test comes
        // before the multiplication, 16 hexadecimal digits just fill the 64 bits and nothing is
        // lost.
        if (++length > most) return std::nullopt;
        number = number * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit_of(c[i], hexadecimal));
    }
    while (i < c.size() && blank(c[i])) ++i;
    // Anything left over refuses the whole text, such as the "2" of "1 2", where the blank has
    // ended the digits.
    if (i != c.size()) return std::nullopt;
    // The negation wraps: "-1" as the seed is 0xFFFFFFFFFFFFFFFF, and the low 32 bits that `count`
    // takes of it are -1 again.
    return negative ? 0 - number : number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const std::uint8_t ticks = bytes.byte();
    FormTexts texts;
    // The order has to be that of FormField's values, since the index of a text is cast to its
    // field below and picks its expected number. The seed is at 0.
    std::string* const fields[] = {&texts.seed, &texts.offset, &texts.first, &texts.last, &texts.omote_id, &texts.ura_id};
    for (std::string* field : fields) *field = bytes.text(40);

    const FormTicks form_ticks{(ticks & 1) != 0, (ticks & 2) != 0, (ticks & 4) != 0, (ticks & 8) != 0};
    const FormReading reading = make_list_request(texts, form_ticks);
    std::optional<std::uint64_t> expected[form_field_count];
    std::vector<FormField> refused;
    for (int f = 0; f < form_field_count; ++f) {
        const bool seed = f == 0;
        expected[f] = expected_number(*fields[f], seed, seed ? 16 : 8);
        if (!expected[f]) refused.push_back(static_cast<FormField>(f));
    }
    // The sizes are compared first because the loop below indexes the refusals by the expected
    // number of them.
    FUZZ_CHECK(reading.refusals.size() == refused.size(), "%zu refusals, expected %zu", reading.refusals.size(),
               refused.size());
    for (std::size_t r = 0; r < refused.size(); ++r)
        FUZZ_CHECK(reading.refusals[r].field == refused[r], "refusal %zu of field %d, expected %d", r,
                   static_cast<int>(reading.refusals[r].field), static_cast<int>(refused[r]));
    const auto count = [&](int f) { return static_cast<std::int32_t>(expected[f].value_or(0)); };
    const ListRequest& request = reading.request;
    FUZZ_CHECK(request.initial_seed == expected[0].value_or(0), "seed of \"%s\"", fuzz::printable(texts.seed).c_str());
    FUZZ_CHECK(request.offset == count(1), "offset of \"%s\"", fuzz::printable(texts.offset).c_str());
    FUZZ_CHECK(request.first == count(2), "first of \"%s\"", fuzz::printable(texts.first).c_str());
    FUZZ_CHECK(reading.typed_last == count(3), "last of \"%s\"", fuzz::printable(texts.last).c_str());
    // Only the upper end is clamped: 9999 becomes 9990 while typed_last stays 9999, and a negative
    // number passes through unchanged.
    FUZZ_CHECK(request.last == std::min(count(3), 9990), "clamped last of \"%s\"", fuzz::printable(texts.last).c_str());
    FUZZ_CHECK(request.omote_id == count(4), "omote_id of \"%s\"", fuzz::printable(texts.omote_id).c_str());
    FUZZ_CHECK(request.ura_id == count(5), "ura_id of \"%s\"", fuzz::printable(texts.ura_id).c_str());
    // From 1, as the seed is no count. The bounds differ because a minus sign leaves room for
    // seven digits only.
    for (int f = 1; f < form_field_count; ++f)
        FUZZ_CHECK(count(f) >= -9999999 && count(f) <= 99999999, "count %d beyond eight characters", count(f));
    FUZZ_CHECK(request.with_metamon == form_ticks.metamon && request.with_kawarazu == form_ticks.kawarazu &&
                   request.id_correction == form_ticks.id_correction && request.final_only == form_ticks.final_only,
               "request boxes");

    const PositionRange rows = row_positions(request);
    const std::int64_t first = std::int64_t{request.first} + request.offset;
    // Positions before 0 are cut from the front alone. With offset -5, first 2 and last 3, the
    // rows run from 0 to -2, so the last may lie before the first.
    FUZZ_CHECK(rows.first == std::max<std::int64_t>(first, 0), "first row position");
    FUZZ_CHECK(rows.last == std::int64_t{request.last} + request.offset, "last row position");
    return 0;
}

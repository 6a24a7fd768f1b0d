/*
 * Checks the path from the form's texts to the rows of a list. make_list_request turns six texts
 * and four ticks into a request, caps the last count at 9990 and names the fields it refuses;
 * row_positions then adds the offset to both ends of the range. Each step is tested alone, with
 * requests for the second built by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/cp932_literal.h"
#include "lists/list_request.h"

namespace quillmarsh {
namespace {

TEST(MakeListRequest, ParsesEveryTextAndClampsTheLastCount) {
    struct LastCase {
        const char* text;
        std::int32_t last;
    };
    // The cap works from above only: 9991 becomes 9990, while -5 passes unchanged. An empty text
    // counts as 0 and is no refusal.
    for (const LastCase& c : {LastCase{"20000", 9990}, {"9991", 9990}, {"9990", 9990}, {"-5", -5}, {"", 0}}) {
        FormTexts texts{"0123456789ABCDEF", "5", "-3", c.text, "12345", "54321"};
        // Neighbouring ticks differ, so two of them swapped would fail below.
        const FormReading reading = make_list_request(texts, FormTicks{true, false, true, false});
        const ListRequest& request = reading.request;
        EXPECT_TRUE(reading.refusals.empty());
        EXPECT_EQ(request.last, c.last) << c.text;
        EXPECT_EQ(request.initial_seed, 0x0123456789ABCDEFu);
        EXPECT_EQ(request.offset, 5);
        EXPECT_EQ(request.first, -3);
        EXPECT_EQ(request.omote_id, 12345);
        EXPECT_EQ(request.ura_id, 54321);
        EXPECT_TRUE(request.with_metamon);
        EXPECT_FALSE(request.with_kawarazu);
        EXPECT_TRUE(request.id_correction);
        EXPECT_FALSE(request.final_only);
    }
}

TEST(MakeListRequest, KeepsTheLastCountAsTypedBesideTheClamp) {
    for (const char* last : {"20000", "9990", "-5"}) {
        const FormReading reading = make_list_request(FormTexts{"", "", "0", last, "", ""}, FormTicks{});
        EXPECT_EQ(reading.typed_last, std::stoi(last));
    }
}

// Every field is read by the rule of its edit; each that cannot be read is named, in the
// form's order, and counts as 0.
TEST(MakeListRequest, NamesEveryFieldThatCannotBeRead) {
    // The seed has 17 hexadecimal digits, one more than the 16 read above. Full-width digits are
    // read as numbers, so the last count is 1000 and the final field fails only at its x.
    const FormTexts texts{"0123456789ABCDEF0", "12.5", "7", u8"１０００"_cp932, "12345", u8"５４３２１x"_cp932};
    const FormReading reading = make_list_request(texts, FormTicks{});
    // Stops the test here on a wrong count, since the lines below index three refusals.
    ASSERT_EQ(reading.refusals.size(), 3u);
    EXPECT_EQ(reading.refusals[0].field, FormField::seed);
    EXPECT_EQ(reading.refusals[0].reading.problem, NumberProblem::too_many_digits);
    EXPECT_EQ(reading.refusals[1].field, FormField::offset);
    EXPECT_EQ(reading.refusals[1].reading.character, ".");
    EXPECT_EQ(reading.refusals[2].field, FormField::ura_id);
    EXPECT_EQ(reading.refusals[2].reading.character, "x");
    EXPECT_EQ(reading.request.initial_seed, 0u);
    EXPECT_EQ(reading.request.offset, 0);
    EXPECT_EQ(reading.request.first, 7);
    EXPECT_EQ(reading.request.last, 1000);
    EXPECT_EQ(reading.request.omote_id, 12345);
}

TEST(RowPositions, StartAtZeroAndAddTheOffsetAfterTheClamp) {
    struct RangeCase {
        std::int32_t offset, first, last;
        std::int64_t first_position, last_position;
    };
    // The first position is raised to 0 only after the sum: 9999999 + -9999999 gives 0, where
    // raising first would give 9999999. The last is not raised, so -20 + 5 stays -15, below the
    // first.
    const RangeCase cases[] = {
        {5, 0, 3, 5, 8},
        {0, -10, 4, 0, 4},
        {-20, 0, 5, 0, -15},  // no rows
        {99999999, 99999999, 9990, 199999998, 100009989},
        {9999999, -9999999, 9990, 0, 10009989},
    };
    for (const RangeCase& c : cases) {
        ListRequest request;
        request.offset = c.offset;
        request.first = c.first;
        request.last = c.last;
        const PositionRange rows = row_positions(request);
        EXPECT_EQ(rows.first, c.first_position);
        EXPECT_EQ(rows.last, c.last_position);
    }
}

}  // namespace
}  // namespace quillmarsh

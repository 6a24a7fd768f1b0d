/*
 * Compares the bytes ListOutput writes for counts, small numbers and hexadecimal values with what
 * std::to_string and snprintf give. ListOutput gathers bytes in a buffer and hands them to a sink,
 * so a test flushes before it reads the string. A count can build on the one written before it,
 * which makes the order of the numbers part of a case. The last test uses a sink that fails.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "lists/list_output.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

// One ListOutput takes all the numbers of a case: with a new one for each, no count would be
// stepped from another.
std::string counts(std::initializer_list<std::int64_t> numbers) {
    std::string bytes;
    ListOutput out(testing::append_to_string, &bytes);
    for (std::int64_t number : numbers) {
        out.count(number);
        out.comma();
    }
    out.flush();
    return bytes;
}

std::string printed(std::initializer_list<std::int64_t> numbers) {
    std::string text;
    for (std::int64_t number : numbers) text += std::to_string(number) + ",";
    return text;
}

// A piece of a list starts its counts from scratch; the rows after it step them.
TEST(ListOutputCount, FromScratchAndSteppedAcrossPowersOfTen) {
    // One number alone is written from scratch. In the longer cases the length or the sign changes
    // on the way: 9999 to 10000 gains a digit, -10000 to -9999 loses one, -1 to 0 drops the sign.
    const std::initializer_list<std::int64_t> cases[] = {
        {-100000}, {-10000}, {-1000}, {-10}, {-1}, {0}, {9}, {10}, {10000}, {100000}, {99999999}, {-9999999},
        {-100001, -100000, -99999}, {-10001, -10000, -9999}, {9999, 10000, 10001}, {99999, 100000, 100001},
        {-11, -10, -9}, {-2, -1, 0, 1}, {-100000, 99, 100, -7}, {100000, 5, -100000},
    };
    for (const auto& numbers : cases) EXPECT_EQ(counts(numbers), printed(numbers));
}

// A search's rows are apart: a count near the last one changes its last four digits alone,
// one past the next ten thousand or of another length is written in full.
TEST(ListOutputCount, ApartWithinAndAcrossTenThousands) {
    // 12345 to 12399 keeps the leading 1, while 19999 to 20000 changes it though the step is one.
    // Some cases also go back, such as 20000 to 15005.
    const std::initializer_list<std::int64_t> cases[] = {
        {12345, 12399, 19999, 20000, 20007, 29990},
        {10000, 10003, 19998, 20001, 99999, 100002, 100003, 109999, 110000},
        {99999990, 99999995, 100000007, 100009999, 100010000, 2147483647},
        {9998, 10001, 10002, 9, 10005, 10000},
        {-30, -7, 10003, 10010, -10010, -10003},
        {50000, 40000, 49999, 40001}, {25, 40, 1234, 1300, 9999, 10000, 10050},
        {15000, 19999, 20000, 15005}, {15000, 19998, 19999, 19990}, {99990, 99999, 100000, 99995},
    };
    for (const auto& numbers : cases) EXPECT_EQ(counts(numbers), printed(numbers));
}

TEST(ListOutputByteDecimal, EveryNumberBelow256AcrossTheBufferEnd) {
    std::string bytes;
    std::string expected;
    ListOutput out(testing::append_to_string, &bytes);
    // Leaves 300 bytes free. With their commas 0 to 99 take 290, and 100 and 101 take 8, so the
    // buffer's end falls inside "102,".
    const std::string filler(ListOutput::capacity - 300, 'x');
    out.text(filler);
    expected = filler;
    for (int round = 0; round < 2; ++round) {
        for (int number = 0; number < 256; ++number) {
            out.byte_decimal(static_cast<std::uint8_t>(number));
            out.comma();
            expected += std::to_string(number) + ",";
        }
    }
    out.flush();
    EXPECT_EQ(bytes, expected);
}

TEST(ListOutputHex, EightDigitsAtEachNibbleEdge) {
    for (const std::uint32_t value : {0x00000000u, 0x00000009u, 0x0000000Au, 0x0000000Fu, 0x00000090u, 0x0123ABCDu,
                                      0x89ABCDEFu, 0x7FFFFFFFu, 0x80000000u, 0xA0F09E1Bu, 0xFFFFFFFFu}) {
        std::string bytes;
        ListOutput out(testing::append_to_string, &bytes);
        out.hex8(value);
        out.flush();
        char expected[9];
        std::snprintf(expected, sizeof expected, "%08X", static_cast<unsigned>(value));
        EXPECT_EQ(bytes, expected);
    }
}

// Takes `accepted` calls, then fails every call.
struct FailingSink {
    int accepted;
    int calls = 0;
};

int take_then_fail(void* context, const char*, std::size_t) {
    FailingSink& sink = *static_cast<FailingSink*>(context);
    return sink.calls++ >= sink.accepted ? ENOSPC : 0;
}

TEST(ListOutputFlush, NothingReachesTheSinkAfterItsError) {
    FailingSink sink{1};
    ListOutput out(take_then_fail, &sink);
    const std::string field(ListOutput::capacity / 3, 'x');
    // Twenty thirds fill the buffer more than six times, yet the sink sees two calls: the one it
    // accepts and the one it refuses. The flush at the end still returns that error.
    for (int i = 0; i < 20; ++i) out.text(field);
    EXPECT_EQ(out.flush(), ENOSPC);
    EXPECT_EQ(sink.calls, 2);
}

}  // namespace
}  // namespace quillmarsh

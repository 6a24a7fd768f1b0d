#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "lists/list_output.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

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
    const std::initializer_list<std::int64_t> cases[] = {
        {-100000}, {-10000}, {-1000}, {-10}, {-1}, {0}, {9}, {10}, {10000}, {100000}, {99999999}, {-9999999},
        {-100001, -100000, -99999}, {-10001, -10000, -9999}, {9999, 10000, 10001}, {99999, 100000, 100001},
        {-11, -10, -9}, {-2, -1, 0, 1}, {-100000, 99, 100, -7}, {100000, 5, -100000},
    };
    for (const auto& numbers : cases) EXPECT_EQ(counts(numbers), printed(numbers));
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
    for (int i = 0; i < 20; ++i) out.text(field);
    EXPECT_EQ(out.flush(), ENOSPC);
    EXPECT_EQ(sink.calls, 2);
}

}  // namespace
}  // namespace quillmarsh

/*
 * Compares whole delivery lists, rendered from a request by list_bytes, with literal CP932 lines,
 * and checks the step from a 32-bit value to a stat on its own by calling stat_value directly at
 * its edges.
 */
#include <gtest/gtest.h>

#include "core/cp932_literal.h"
#include "lists/lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::crlf_lines;
using testing::example_request;
using testing::list_bytes;

TEST(DeliveryList, Examples) {
    struct Case {
        ListRequest request;
        std::string file;
    };
    // The second argument moves the starting point: with 2, row 0 equals row 2 of the first case.
    // The last two are the first and last row, both included, so 4 to 3 leaves only the header.
    const Case cases[] = {
        {example_request(0x0123456789ABCDEF, 0, 0, 3),
         crlf_lines({u8"消費数,性格,H,A,B,C,D,S"_cp932, u8"0,しんちょう,0,3,22,25,25,22"_cp932, u8"1,のうてんき,3,22,25,25,22,22"_cp932,
                     u8"2,おとなしい,22,25,25,22,22,2"_cp932, u8"3,のうてんき,25,25,22,22,2,0"_cp932})},
        {example_request(0x0123456789ABCDEF, 2, 0, 1),
         crlf_lines({u8"消費数,性格,H,A,B,C,D,S"_cp932, u8"0,おとなしい,22,25,25,22,22,2"_cp932, u8"1,のうてんき,25,25,22,22,2,0"_cp932})},
        {example_request(0, 0, 0, 1),
         crlf_lines({u8"消費数,性格,H,A,B,C,D,S"_cp932, u8"0,おくびょう,0,0,14,1,1,25"_cp932, u8"1,てれや　　,0,14,1,1,25,1"_cp932})},
        {example_request(0x0123456789ABCDEF, 0, 4, 3), crlf_lines({u8"消費数,性格,H,A,B,C,D,S"_cp932})},
    };
    for (const Case& c : cases) EXPECT_SAME_LIST(list_bytes(delivery_list, c.request), c.file);
}

TEST(DeliveryList, FirstRowTakesHFromTheInitialSeed) {
    // The seed's upper 32 bits are all ones, so their top five give 31.
    const std::string file = list_bytes(delivery_list, example_request(0xFFFFFFFF00000000, 0, 0, 0));
    const auto lines = testing::split_crlf(file);
    // Header and row 0; stopping here keeps lines[1] in range.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(12, 4), ",31,");  // after "0," and the 10-byte nature
}

TEST(StatValue, TopFiveBits) {
    struct Case {
        std::uint32_t value;
        int stat;
    };
    // Values on both sides of a step: 0xF7FFFFFF >> 27 is 30, and one more gives 31.
    for (auto c : {Case{0x07FFFFFF, 0}, {0x08000000, 1}, {0xF7FFFFFF, 30}, {0xF8000000, 31}, {0xFFFFFFFF, 31}})
        EXPECT_EQ(stat_value(c.value), c.stat) << std::hex << c.value;
}

}  // namespace
}  // namespace quillmarsh

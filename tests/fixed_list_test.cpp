/*
 * Checks fixed_list by comparing its CP932 bytes with whole expected files. The example requests
 * come from fixed_example, and each test then changes a few fields before list_bytes turns the
 * request into output. A difference between two outputs can so be traced to the offset, ura_id or
 * the correction flag.
 */
#include <gtest/gtest.h>

#include "core/cp932_literal.h"
#include "lists/lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::crlf_lines;
using testing::list_bytes;

ListRequest fixed_example(std::int32_t ura_id, bool id_correction = false) {
    ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 3);
    request.omote_id = 12345;
    request.ura_id = ura_id;
    request.id_correction = id_correction;
    return request;
}

TEST(FixedList, ExampleAndItsVariations) {
    constexpr const char* header = u8"消費数,性格,シンクロ,性格値,色違い"_cp932;
    // Rows are renumbered from the offset: with offset 2, rows 0 and 1 carry the values of rows 2
    // and 3.
    ListRequest offset_two = fixed_example(54321);
    offset_two.offset = 2;
    offset_two.last = 1;
    struct Case {
        ListRequest request;
        std::string file;
    };
    // 12345 ^ 17830 is 0x759F, and so is C970 ^ BCEF, hence the star on row 2. 12345 and 54320
    // differ in parity, so correction flips the top bit: 1DB80D64 becomes 9DB80D64.
    const Case cases[] = {
        {fixed_example(54321), crlf_lines({header, u8"0,れいせい　,×,1DB80D64,"_cp932, u8"1,うっかりや,×,B6627069,"_cp932,
                                            u8"2,おだやか　,○,C970BCEF,"_cp932, u8"3,れいせい　,○,4CD6158A,"_cp932})},
        {fixed_example(54320, true), crlf_lines({header, u8"0,れいせい　,×,9DB80D64,"_cp932, u8"1,うっかりや,×,36627069,"_cp932,
                                                  u8"2,おだやか　,○,4970BCEF,"_cp932, u8"3,れいせい　,○,CCD6158A,"_cp932})},
        {fixed_example(17830), crlf_lines({header, u8"0,れいせい　,×,1DB80D64,"_cp932, u8"1,うっかりや,×,B6627069,"_cp932,
                                            u8"2,おだやか　,○,C970BCEF,★"_cp932, u8"3,れいせい　,○,4CD6158A,"_cp932})},
        {offset_two, crlf_lines({header, u8"0,おだやか　,○,C970BCEF,"_cp932, u8"1,れいせい　,○,4CD6158A,"_cp932})},
    };
    for (const Case& c : cases) EXPECT_SAME_LIST(list_bytes(fixed_list, c.request), c.file);
}

TEST(FixedList, FirstRowTakesItsMarkFromTheInitialSeed) {
    ListRequest request = testing::example_request(0x8000000000000000, 0, 0, 0);
    EXPECT_EQ(testing::split_crlf(list_bytes(fixed_list, request)).at(1).substr(12, 4), u8",○,"_cp932);
}

TEST(FixedList, IdCorrectionWithIdentifiersOfEqualParityChangesNothing) {
    ListRequest plain = fixed_example(54321);
    plain.last = 300;
    ListRequest corrected = plain;
    corrected.id_correction = true;
    EXPECT_SAME_LIST(list_bytes(fixed_list, corrected), list_bytes(fixed_list, plain));
    // An even ura_id against the odd 12345 must change the list, which shows the flag is not
    // ignored.
    corrected.ura_id = 54320;
    EXPECT_FALSE(testing::same_list(list_bytes(fixed_list, corrected), list_bytes(fixed_list, plain)));
}

}  // namespace
}  // namespace quillmarsh

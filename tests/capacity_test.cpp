// Every request the form can express writes its complete list: past the table's last
// index, at far offsets and from below position 0, compared with a plain generator.
#include <gtest/gtest.h>

#include "lists/lists.h"
#include "lists/slot_names.h"
#include "reference_lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::example_request;
using testing::list_bytes;

struct RangeCase {
    const char* what;
    // A row's position is the offset plus its count, so a case covers positions offset + first to
    // offset + last: 1005, -1005, 1200 starts at position 0 and ends at 2205.
    std::int32_t offset, first, last;
};
// The three-block case holds 30001 rows, positions 0 to 30000. The range 7 to 6 is empty, for
// which the delivery and dome lists still write their header line.
const RangeCase ranges[] = {
    {"full range", 0, 0, 9990},
    {"full range behind an offset", 25000, 0, 9990},
    {"block edges", 0, 9980, 9990},
    {"far offset", 99999999, 9900, 9990},
    {"first below position 0", -20, 0, 30},
    {"first count below 0", 0, -9999999, 12},
    {"counts through zero, each way past every power of ten", 1005, -1005, 1200},
    {"last below position 0", -20, 0, 5},
    {"first above last", 0, 7, 6},
    {"single row at position 0", 0, 0, 0},
    {"three blocks", 9999999, -9999999, -9999999 + 30000},
    // Counts converted afresh where a list starts: at powers of ten.
    {"first count -100000", 100000, -100000, -99990},
    {"first count -10000", 10000, -10000, -9990},
    {"first count 10000", 0, 10000, 10010},
    {"first count 100000", -5, 100000, 100010},
};

// The seed and both IDs are the same for every case, so a mismatch in one case alone points to its
// offset or counts.
ListRequest range_request(const RangeCase& c) {
    ListRequest request = example_request(0x0123456789ABCDEF, c.offset, c.first, c.last);
    request.omote_id = 12345;
    request.ura_id = 17830;
    return request;
}

TEST(Capacity, FixedDeliveryAndDomeListsMatchAPlainGenerator) {
    for (const RangeCase& c : ranges) {
        const ListRequest request = range_request(c);
        EXPECT_SAME_LIST(list_bytes(fixed_list, request), testing::plain_fixed_list(request)) << c.what;
        EXPECT_SAME_LIST(list_bytes(delivery_list, request), testing::plain_delivery_list(request)) << c.what;
        EXPECT_SAME_LIST(list_bytes(dome_list, request), testing::plain_dome_list(request)) << c.what;
    }
}

TEST(Capacity, WildListMatchesAPlainGenerator) {
    SlotNameTable names;
    // Twelve different names, slot0 to slot11, so a row that picks the wrong slot differs in its
    // text.
    for (int slot = 0; slot < appearance_slot_count; ++slot) std::snprintf(names.names[slot], 256, "slot%d", slot);
    for (const RangeCase& c : ranges) {
        ListRequest request = range_request(c);
        request.id_correction = true;  // 12345 and 17830: of unequal parity, so it bites
        EXPECT_SAME_LIST(list_bytes(wild_list, request, &names), testing::plain_wild_list(request, names)) << c.what;
    }
}

TEST(Capacity, BothEggViewsMatchAPlainGeneratorInEveryBoxSetting) {
    for (const RangeCase& c : ranges) {
        // Each bit of boxes is one setting: 5 means final_only and with_kawarazu without
        // with_metamon. With 15 ranges this compares 120 lists.
        for (int boxes = 0; boxes < 8; ++boxes) {
            ListRequest request = range_request(c);
            request.final_only = boxes & 1;
            request.with_metamon = boxes & 2;
            request.with_kawarazu = boxes & 4;
            // final_only decides which of the two plain generators gives the expected list; the
            // other two settings reach it inside the request.
            const std::string expected =
                request.final_only ? testing::plain_final_egg_list(request) : testing::plain_per_step_egg_list(request);
            ASSERT_SAME_LIST(list_bytes(egg_list, request), expected) << c.what << " boxes " << boxes;
        }
    }
}

}  // namespace
}  // namespace quillmarsh

// The egg list: the value rules and the draws shared by the final-results and the per-step
// views and by their searches. The rows are formatted in egg_list.cpp, a search's tests
// are in egg_filter.h, the block kernels of the final view's search in egg_kernels.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/cp932_literal.h"
#include "core/natures.h"
#include "lists/list_format.h"

namespace quillmarsh {

// The 遺伝 columns' labels: a stat's letter and a hyphen, "H-" to "S-".
inline constexpr auto stat_label_bytes = [] {
    std::array<char, 3 * stat_count> bytes{};
    for (std::size_t stat = 0; stat < stat_count; ++stat) {
        bytes[3 * stat] = stat_letters[stat];
        bytes[3 * stat + 1] = '-';
    }
    return bytes;
}();
inline constexpr const char* StatLabelTable[stat_count] = {&stat_label_bytes[0],  &stat_label_bytes[3],
                                                           &stat_label_bytes[6],  &stat_label_bytes[9],
                                                           &stat_label_bytes[12], &stat_label_bytes[15]};

// What the 性格 column shows when the 変わらず parent passes its nature on: as wide as a
// nature.
inline constexpr std::string_view kawarazu_name = u8"変わらず　"_cp932;
static_assert(kawarazu_name.size() == nature_name_bytes);

struct InheritancePick {
    std::int32_t stat;    // index into StatLabelTable
    std::int32_t parent;  // 1: the later parent ("後"), 0: the first ("先")
};

constexpr bool kawarazu_test(std::uint32_t value) { return has_bit31(value); }
constexpr bool dream_test(std::uint32_t value) { return scale_to(value, 5) >= 2; }
constexpr int stat_index(std::uint32_t value) { return static_cast<int>(scale_to(value, 6)); }
constexpr int later_parent(std::uint32_t value) { return has_bit31(value) ? 1 : 0; }
constexpr std::uint32_t egg_personality_value(std::uint32_t value) { return value == 0 ? 0 : value - 1; }
constexpr int gender_value(std::uint32_t pv) { return static_cast<int>(pv & 0xFF); }
constexpr bool is_female(int gender) { return gender <= 126; }
constexpr int ability_number(std::uint32_t pv) { return static_cast<int>((pv >> 16) & 1) + 1; }

// The inheritance draws end with the third different stat. For the loops over a block's
// rows: whether a mask of the stats drawn (bit i for stat i) holds three, as
// third_stat_flag or 0, a flag of a byte made without a comparison, which would widen the
// loops' lanes.
inline constexpr std::uint8_t third_stat_flag = 64;
constexpr std::uint8_t holds_three_stats(std::uint8_t drawn) {
    const auto two_left = static_cast<std::uint8_t>(drawn & (drawn - 1));
    const auto third = static_cast<std::uint8_t>(two_left & (two_left - 1));  // six bits: below 64
    return static_cast<std::uint8_t>((third + 63) & third_stat_flag);
}

// The 性格 column's choice, from the egg's first value and, with 変わらず ticked, the next.
constexpr int egg_nature_bit(bool with_kawarazu, std::uint32_t nature_value, std::uint32_t kawarazu_value) {
    return with_kawarazu && kawarazu_test(kawarazu_value) ? kawarazu_nature_bit : nature_index(nature_value);
}

// The draws that open every egg, in both views: the nature, the 変わらず test when the
// parent holds one, then the dream test, or with メタモン two values passed over.
struct EggOpening {
    std::string_view nature;
    int nature_bit;     // the nature's index, or kawarazu_nature_bit
    bool dream;         // false with メタモン
    std::int64_t next;  // the position of the first inheritance draw
};

// The opening of the egg at `position`; value(p) is the value at position p.
template <class Value>
constexpr EggOpening open_egg(const ListRequest& request, std::int64_t position, Value&& value) {
    const std::uint32_t nature_value = value(position);
    EggOpening egg{{}, 0, false, position + 1};
    const std::uint32_t kawarazu_value = request.with_kawarazu ? value(position + 1) : 0;
    egg.nature_bit = egg_nature_bit(request.with_kawarazu, nature_value, kawarazu_value);
    egg.nature = egg.nature_bit == kawarazu_nature_bit ? kawarazu_name : nature_name(nature_value);
    if (request.with_kawarazu) egg.next = position + 2;
    if (request.with_metamon) {
        egg.next += 2;
    } else {
        egg.dream = dream_test(value(egg.next));
        egg.next += 1;
    }
    return egg;
}

// Positions an egg reads before its first inheritance draw, as open_egg reads them.
constexpr int opening_length(const ListRequest& request) {
    return static_cast<int>(open_egg(request, 0, [](std::int64_t) { return std::uint32_t{0}; }).next);
}

// The per-step view's row reads its opening, one draw (a stat and its parent), then the
// personality value.
constexpr int per_step_pv_offset(const ListRequest& request) { return opening_length(request) + 2; }

struct EggBlockKernel;

// The egg list's rows, the final view's searches testing their blocks with `kernel`. The
// egg_list format (lists.h) passes the kernel chosen when the program starts.
void write_egg_rows(const ListContext& context, const EggBlockKernel& kernel, ListOutput& out);

}  // namespace quillmarsh

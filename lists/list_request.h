// The request a list command builds from the form's texts and boxes, and the positions its
// rows stand at; lists/typed_number.h reads the texts. Knows no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lists/typed_number.h"

namespace quillmarsh {

inline constexpr std::int32_t max_last_count = 9990;
// What the edits take: room for a sign and 0x before the seed's 16 digits, and 8 characters
// of every other edit (lists/typed_number.h reads them).
inline constexpr std::size_t seed_edit_chars = 19;
inline constexpr std::size_t count_edit_chars = 8;
// A window hands over at most this much of an edit's text; config.txt's lines fit.
inline constexpr std::size_t form_text_bytes = 255;

struct ListRequest {
    std::uint64_t initial_seed = 0;
    std::int32_t offset = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t omote_id = 0;
    std::int32_t ura_id = 0;
    bool with_metamon = false;
    bool with_kawarazu = false;
    bool id_correction = false;
    bool final_only = false;
};

// The six edit texts as the form holds them, in the form's order.
struct FormTexts {
    std::string seed;
    std::string offset;
    std::string first;
    std::string last;
    std::string omote_id;
    std::string ura_id;
};

struct FormTicks {
    bool metamon = false;
    bool kawarazu = false;
    bool id_correction = false;
    bool final_only = false;
};

enum class FormField { seed, offset, first, last, omote_id, ura_id };
inline constexpr int form_field_count = 6;

// A text of the form that holds no number the rule reads, and why.
struct FieldRefusal {
    FormField field;
    TypedNumber reading;
};

// What a press of a list button reads. A field that was refused counts as 0 in `request`,
// which no list is written from while any field is refused.
struct FormReading {
    ListRequest request;
    std::int32_t typed_last = 0;         // before the clamp to max_last_count
    std::vector<FieldRefusal> refusals;  // in the form's order; empty when every text reads
};

NumberRule field_rule(FormField field);
FormReading make_list_request(const FormTexts& texts, const FormTicks& ticks);

// Rows exist only for positions 0 and up; an empty range has first > last.
struct PositionRange {
    std::int64_t first;
    std::int64_t last;
};
PositionRange row_positions(const ListRequest& request);
inline std::int64_t position_count(const PositionRange& range) {
    return range.first > range.last ? 0 : range.last - range.first + 1;
}

}  // namespace quillmarsh

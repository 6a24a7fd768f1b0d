/*
 * Reads the form's six texts into a list request and turns a request's counts into row positions.
 * A text that its field's rule refuses is noted and read as 0, so one pass gathers every refusal.
 */
#include "lists/list_request.h"

#include <algorithm>

namespace quillmarsh {

NumberRule field_rule(FormField field) { return field == FormField::seed ? seed_rule : form_count_rule; }

FormReading make_list_request(const FormTexts& texts, const FormTicks& ticks) {
    FormReading reading;
    ListRequest& request = reading.request;
    const auto read = [&](const std::string& text, FormField field) {
        TypedNumber number = read_typed_number(text, field_rule(field));
        if (!number.ok()) reading.refusals.push_back({field, number});
        return number.ok() ? number.wrapped() : 0;
    };
    // Eight decimal digits always fit 32 bits.
    const auto count = [&](const std::string& text, FormField field) { return static_cast<std::int32_t>(read(text, field)); };
    // The reads run in the form's order because each appends its refusal as it is met.
    request.initial_seed = read(texts.seed, FormField::seed);
    request.offset = count(texts.offset, FormField::offset);
    request.first = count(texts.first, FormField::first);
    reading.typed_last = count(texts.last, FormField::last);
    // Only the upper end is clamped: 12000 typed stays in typed_last and gives 9990 here.
    request.last = std::min(reading.typed_last, max_last_count);
    request.omote_id = count(texts.omote_id, FormField::omote_id);
    request.ura_id = count(texts.ura_id, FormField::ura_id);
    request.with_metamon = ticks.metamon;
    request.with_kawarazu = ticks.kawarazu;
    request.id_correction = ticks.id_correction;
    request.final_only = ticks.final_only;
    return reading;
}

PositionRange row_positions(const ListRequest& request) {
    // Widened before the sum, which could overflow 32 bits.
    const std::int64_t first = std::int64_t{request.first} + request.offset;
    const std::int64_t last = std::int64_t{request.last} + request.offset;
    // Only the first position is raised to 0: offset -5 turns counts 1 to 10 into 0 to 5, and
    // counts 1 to 3 into 0 to -2, an empty range.
    return {std::max<std::int64_t>(first, 0), last};
}

}  // namespace quillmarsh

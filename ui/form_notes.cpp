/*
 * Turns a reading of the form into at most one Japanese note. press_note() picks the first thing
 * worth telling; for an unreadable field it goes through refusal_words(), which looks up the
 * field's name and number rule and hands both to unreadable_number_words(). An empty string means
 * there is nothing to say.
 */
#include "ui/form_notes.h"

#include "ui/messages.h"

namespace quillmarsh {

std::string_view field_words(FormField field) {
    switch (field) {
        case FormField::seed: return words_of(Words::field_seed);
        case FormField::offset: return words_of(Words::field_offset);
        case FormField::first: return words_of(Words::field_first);
        case FormField::last: return words_of(Words::field_last);
        case FormField::omote_id: return words_of(Words::field_omote_id);
        case FormField::ura_id: return words_of(Words::field_ura_id);
    }
    // Reached only by a value with no case above; the sentence would then name no field.
    return {};
}

std::string unreadable_number_words(std::string_view field, const TypedNumber& number, NumberRule rule) {
    const std::string_view digits =
        words_of(rule.base == NumberBase::hexadecimal ? Words::hexadecimal_digits : Words::decimal_digits);
    switch (number.problem) {
        case NumberProblem::none: return {};
        case NumberProblem::foreign_character:
            return say(Words::typed_character_unusable, {{"field", field}, {"character", number.character}, {"digits", digits}});
        case NumberProblem::space_inside: return say(Words::typed_space_inside, {{"field", field}});
        case NumberProblem::misplaced_mark:
            return say(Words::typed_mark_misplaced, {{"field", field}, {"character", number.character}});
        case NumberProblem::too_many_digits:
            // Where the sign counts towards the limit, the sentence speaks of characters and names
            // the one to erase from.
            if (rule.sign_counts)
                return say(Words::typed_too_many_characters,
                           {{"field", field}, {"most", std::to_string(rule.most)}, {"character", number.character}});
            return say(Words::typed_too_many_digits, {{"field", field}, {"most", std::to_string(rule.most)}});
    }
    return {};
}

std::string refusal_words(const FieldRefusal& refusal) {
    return unreadable_number_words(field_words(refusal.field), refusal.reading, field_rule(refusal.field));
}

std::string press_note(const FormReading& reading) {
    // Refusals come first: one is told at a time, and the range is not judged while a text is
    // unreadable.
    if (!reading.refusals.empty()) return refusal_words(reading.refusals.front());
    if (reading.request.first > reading.typed_last) return say(Words::counts_reversed);
    // Compares the last count as typed, before any limit.
    if (reading.typed_last > max_last_count)
        return say(Words::list_ends_at_last_count, {{"most", japanese_number(max_last_count)}});
    return {};
}

}  // namespace quillmarsh

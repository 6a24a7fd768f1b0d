// What the windows say of the numbers the player typed: a text that cannot be read (nothing
// is written from it), and a range that a list does not take as typed. Sentences of
// ui/messages.h, in CP932; knows no window.
#pragma once

#include <string>
#include <string_view>

#include "lists/list_request.h"
#include "lists/typed_number.h"

namespace quillmarsh {

// A field of the main window as a sentence names it.
std::string_view field_words(FormField field);

// Why `number`, typed into `field` and read by `rule`, is no number; empty when it is one.
std::string unreadable_number_words(std::string_view field, const TypedNumber& number, NumberRule rule);
std::string refusal_words(const FieldRefusal& refusal);

// Under the main window's buttons after a press: the first text that cannot be read (and
// no list is written), else the range the list was written over when it is not the one
// typed, else nothing.
std::string press_note(const FormReading& reading);

}  // namespace quillmarsh

// What the command line says about its lists: the help in both languages and the names of
// the lists its usage errors give, all taken from the table of lists.
#pragma once

#include <string>

#include "lists/row_filter.h"

namespace quillmarsh {

std::string english_help();
std::string japanese_help();  // CP932

// Every list, in the order of their buttons: "fixed, egg, wild, delivery or dome" and
// "fixed、egg、wild、delivery、dome" (CP932).
std::string english_list_names();
std::string japanese_list_names();

// The lists whose rows show a field, for the error of a filter given to another list:
// "the fixed, wild and egg lists", "the egg list's final view (egg --final-only)";
// "fixed、wild、egg", "egg --final-only".
std::string english_lists_showing(FilterField field);
std::string japanese_lists_showing(FilterField field);

}  // namespace quillmarsh

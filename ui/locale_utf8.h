// Whether a locale writes UTF-8, where locales name their codeset (not Windows).
#pragma once

namespace quillmarsh {

// The codeset of a locale this system has, or what the name says of one it has not
// (locale_name_says_utf8). "" is the user's, as LC_ALL, LC_CTYPE and LANG set it.
bool locale_is_utf8(const char* name);

}  // namespace quillmarsh

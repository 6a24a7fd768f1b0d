/*
 * Asks the C library for a locale's codeset, and judges by the name when newlocale() cannot make
 * that locale.
 */
#include "ui/locale_utf8.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include "ui/window_arguments.h"

namespace quillmarsh {

bool locale_is_utf8(const char* name) {
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
        const bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
        freelocale(locale);
        return utf8;
    }
    if (*name == '\0') {
        // LC_ALL overrides LC_CTYPE, which overrides LANG; an empty variable counts as unset.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* set = std::getenv(variable);
            if (set != nullptr && *set != '\0') return locale_name_says_utf8(set);
        }
    }
    return locale_name_says_utf8(name);
}

}  // namespace quillmarsh

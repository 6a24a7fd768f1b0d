/*
 * Turns the window's arguments into an encoding choice, a help flag or the first problem met, and
 * separately tests whether a locale name's codeset is UTF-8.
 */
#include "ui/window_arguments.h"

#include <cctype>

namespace quillmarsh {

WindowArguments parse_window_arguments(const std::vector<std::string>& arguments) {
    WindowArguments taken;
    for (std::size_t i = 0; i < arguments.size() && taken.problem.empty(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            // Reading goes on, so a later bad argument can still set problem beside help.
            taken.help = true;
            continue;
        }
        std::string value;
        if (argument == "--encoding") {
            if (i + 1 == arguments.size()) {
                taken.problem = "option --encoding needs a value";
                break;
            }
            value = arguments[++i];
        } else if (argument.substr(0, 11) == "--encoding=") {
            value = argument.substr(11);
        } else {
            taken.problem = "unknown argument " + std::string(argument);
            break;
        }
        // A repeated option overwrites the earlier choice, so the last one counts.
        taken.encoding = list_encoding_named(value);
        if (!taken.encoding) taken.problem = "--encoding is cp932 or utf-8, not '" + value + "'";
    }
    return taken;
}

bool locale_name_says_utf8(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string codeset;
    // Without an "@" the count wraps to a huge number and substr stops at the name's end; in
    // "ja_JP.UTF-8@x" it is 11 - 5 - 1 = 5, giving "UTF-8".
    for (char c : name.substr(dot + 1, name.find('@') - dot - 1))
        if (c != '-') codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return codeset == "utf8";
}

}  // namespace quillmarsh

// The windows' own command line, which only chooses the encoding of the lists. Without
// it each window writes what its platform's viewer reads (UTF-8 under a UTF-8 locale on
// Linux; CP932 under Windows' code page 932, UTF-8 under any other).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/output_encoding.h"

namespace quillmarsh {

struct WindowArguments {
    std::optional<ListEncoding> encoding;  // asked for; nothing leaves the platform's choice
    bool help = false;
    std::string problem;  // why the arguments cannot be taken (English); empty when they can
};

// The arguments after the program's name.
WindowArguments parse_window_arguments(const std::vector<std::string>& arguments);

inline constexpr const char* window_usage =
    "usage: quillmarsh [--encoding=cp932|utf-8]\n"
    "Opens the window. --encoding sets the encoding of the lists it writes; without it they\n"
    "are written as the system's viewer reads them: on Linux UTF-8 under a UTF-8 locale and\n"
    "CP932 under any other, on Windows CP932 under the Japanese code page (932) and UTF-8\n"
    "under any other.\n";

// A locale's name (LC_ALL, LC_CTYPE or LANG, as set) says UTF-8: "ja_JP.UTF-8", "C.utf8".
bool locale_name_says_utf8(std::string_view name);

}  // namespace quillmarsh

/*
 * Checks how the window program's arguments are parsed and which locale names count as UTF-8. Each
 * parse result is turned into one line of text, so a case is a list of arguments and the line it
 * must give.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/window_arguments.h"

namespace quillmarsh {
namespace {

// A problem hides everything else that was parsed. An encoding that was not given is told apart
// from either named one.
std::string taken(const std::vector<std::string>& arguments) {
    const WindowArguments parsed = parse_window_arguments(arguments);
    if (!parsed.problem.empty()) return "problem: " + parsed.problem;
    std::string what = parsed.help ? "help " : "";
    if (!parsed.encoding) return what + "the platform's";
    return what + (*parsed.encoding == ListEncoding::utf8 ? "utf-8" : "cp932");
}

TEST(WindowArguments, OnlyTheEncodingIsTaken) {
    struct Case {
        std::vector<std::string> arguments;
        std::string taken;
    };
    // The last encoding given wins, but the first problem is the one reported: -x, not the bad
    // value after it. Values are matched with their case.
    const Case cases[] = {
        {{}, "the platform's"},
        {{"--encoding=utf-8"}, "utf-8"},
        {{"--encoding=cp932"}, "cp932"},
        {{"--encoding", "utf-8"}, "utf-8"},
        {{"--encoding=utf-8", "--encoding=cp932"}, "cp932"},
        {{"--help"}, "help the platform's"},
        {{"--encoding=UTF-8"}, "problem: --encoding is cp932 or utf-8, not 'UTF-8'"},
        {{"--encoding="}, "problem: --encoding is cp932 or utf-8, not ''"},
        {{"--encoding"}, "problem: option --encoding needs a value"},
        {{"--encodings=utf-8"}, "problem: unknown argument --encodings=utf-8"},
        {{"koteilist.txt"}, "problem: unknown argument koteilist.txt"},
        {{"--encoding=utf-8", "-x", "--encoding=bad"}, "problem: unknown argument -x"},
    };
    for (const Case& c : cases) EXPECT_EQ(taken(c.arguments), c.taken) << ::testing::PrintToString(c.arguments);
}

TEST(WindowArguments, LocaleNamesThatSayUtf8) {
    // Case, the hyphen and an @ part make no difference, but the codeset must follow a dot: a bare
    // "utf8" does not count.
    for (const char* name : {"ja_JP.UTF-8", "C.UTF-8", "C.utf8", "en_US.utf-8@euro", "de_DE.Utf8"})
        EXPECT_TRUE(locale_name_says_utf8(name)) << name;
    for (const char* name : {"", "C", "POSIX", "ja_JP.eucJP", "ja_JP.SJIS", "en_US.ISO-8859-15", "ja_JP", "utf8"})
        EXPECT_FALSE(locale_name_says_utf8(name)) << name;
}

}  // namespace
}  // namespace quillmarsh

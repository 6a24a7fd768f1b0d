// The language the command line speaks, decided once at start, and the one door its words
// go out by. Japanese where the user's messages locale (Linux) or user interface (Windows)
// is Japanese, English everywhere else, exactly as scripts have always read it. Japanese
// text is what the terminal reads: UTF-8 on Linux, CP932 on Windows (a console is given
// UTF-16, whatever its code page). The lists never see any of this.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace quillmarsh {

enum class Words;      // ui/messages.h; this header is also read by a unit of UTF-8 literals
enum class TextBytes;  // ui/messages.h

// Japanese text as the terminal reads it: UTF-8 on Linux, CP932 on Windows.
extern const TextBytes terminal_bytes;

struct Voice {
    bool japanese = false;
    std::string messages_locale;  // Linux: the locale whose messages are Japanese; its reasons are
};

Voice user_voice();

// Writes `text` (in the voice's bytes) to `stream`; false, with errno set, when it could not.
bool speak(const Voice& voice, std::FILE* stream, std::string_view text);

using Gaps = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// A sentence of the table as the terminal reads Japanese, each {gap} filled with a value
// that is already in those bytes: a number, or a name as it was typed.
std::string japanese(Words id, Gaps values = {});

// CP932 text of the program's own (a trainer's name, a file's) as the terminal reads Japanese.
std::string japanese_text(std::string_view cp932);

// The system's reason for an error, in the voice's language.
std::string system_reason(const Voice& voice, int error, std::uint32_t windows_error = 0);

// The system's words for an error when they are in the user's language; else the number.
std::string japanese_reason(int error, std::string_view words);

// The progress line's words, without the return that redraws it.
std::string progress_words(const Voice& voice, std::int64_t done, std::int64_t positions);

}  // namespace quillmarsh

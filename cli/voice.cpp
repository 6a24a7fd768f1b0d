/*
 * Builds the command line's Japanese wording: table sentences are turned into the terminal's
 * bytes, then their gaps are filled, and error numbers and progress lines both go through that
 * path.
 */
#include "voice.h"

#include <cstdio>
#include <string>

#include "lists/cp932.h"
#include "ui/messages.h"

namespace quillmarsh {

std::string japanese_reason(int error, std::string_view words) {
    if (in_users_language(words)) return std::string(words);
    return japanese(Words::cli_error_number, {{"number", std::to_string(error)}});
}

std::string japanese_text(std::string_view cp932) {
    return terminal_bytes == TextBytes::cp932 ? std::string(cp932) : cp932_to_utf8(cp932);
}

// The sentence is converted before its gaps are filled, because the values are already in the
// terminal's bytes and must not be converted twice.
std::string japanese(Words id, Gaps values) { return fill_gaps(japanese_text(words_of(id)), values, terminal_bytes); }

std::string progress_words(const Voice& voice, std::int64_t done, std::int64_t positions) {
    // With no positions the search counts as complete, which also avoids dividing by zero; 1 of 8
    // gives 12.5.
    const double part = positions > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(positions) : 100.0;
    char percent[32];
    if (!voice.japanese) {
        char line[128];
        std::snprintf(line, sizeof line, "searching: %5.1f%% (%lld of %lld counts)", part, static_cast<long long>(done),
                      static_cast<long long>(positions));
        return line;
    }
    std::snprintf(percent, sizeof percent, "%.1f", part);
    return japanese(Words::cli_searching,
                    {{"percent", percent}, {"done", japanese_number(done)}, {"total", japanese_number(positions)}});
}

}  // namespace quillmarsh

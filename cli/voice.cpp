#include "voice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lists/cp932.h"
#include "ui/messages.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "ui/win32/windows_errors.h"
#else
#include <locale.h>

#include "ui/locale_utf8.h"
#endif

namespace quillmarsh {

namespace {

#ifdef _WIN32
constexpr TextBytes terminal_bytes = TextBytes::cp932;
#else
constexpr TextBytes terminal_bytes = TextBytes::utf8;
#endif

// Words a system has no Japanese for are not glued into a Japanese sentence: the number says it.
std::string japanese_reason(int error, std::string_view words) {
    if (in_users_language(words)) return std::string(words);
    return japanese(Words::cli_error_number, {{"number", std::to_string(error)}});
}

#ifndef _WIN32
// "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@modifier": Japanese; "jam" is not.
bool names_japanese(std::string_view locale) {
    return locale.substr(0, 2) == "ja" && (locale.size() == 2 || std::strchr("_.@", locale[2]) != nullptr);
}

#endif

}  // namespace

#ifdef _WIN32

Voice user_voice() {
    Voice voice;
    voice.japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
    return voice;
}

bool speak(const Voice& voice, std::FILE* stream, std::string_view text) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (voice.japanese && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const int size = static_cast<int>(text.size());
        std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(932, 0, text.data(), size, nullptr, 0)), L'\0');
        MultiByteToWideChar(932, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
        DWORD written = 0;
        if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return true;
        errno = EIO;
        return false;
    }
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

namespace {

// Windows' words without their 。: the sentence around them has its own.
std::string windows_reason(DWORD code) {
    std::string words = windows_words(code);
    constexpr std::string_view full_stop = "\x81\x42";  // 。 in CP932
    if (std::string_view(words).ends_with(full_stop)) words.resize(words.size() - full_stop.size());
    return words;
}

}  // namespace

std::string system_reason(const Voice& voice, int error, std::uint32_t windows_error) {
    if (!voice.japanese) return std::strerror(error);
    const DWORD code = windows_error != 0 ? windows_error : windows_error_of(error);
    return japanese_reason(code != 0 ? static_cast<int>(code) : error, code != 0 ? windows_reason(code) : "");
}

#else

Voice user_voice() {
    Voice voice;
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = std::getenv(variable);
        if (name != nullptr && *name != '\0') break;
        name = nullptr;
    }
    // Japanese only in UTF-8: of any other codeset we cannot know what the terminal reads.
    if (name != nullptr && names_japanese(name) && locale_is_utf8(name)) {
        voice.japanese = true;
        voice.messages_locale = name;
    }
    return voice;
}

bool speak(const Voice&, std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// The locale is used for this call alone: the program's own stays "C", so numbers, lists and
// file names never change with it.
std::string system_reason(const Voice& voice, int error, std::uint32_t) {
    if (!voice.japanese) return std::strerror(error);
    const locale_t locale =
        newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, voice.messages_locale.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return japanese_reason(error, "");
    const std::string words = strerror_l(error, locale);
    freelocale(locale);
    return japanese_reason(error, words);
}

#endif

std::string japanese_text(std::string_view cp932) {
    return terminal_bytes == TextBytes::cp932 ? std::string(cp932) : cp932_to_utf8(cp932);
}

std::string japanese(Words id, Gaps values) { return fill_gaps(japanese_text(words_of(id)), values, terminal_bytes); }

std::string progress_words(const Voice& voice, std::int64_t done, std::int64_t positions) {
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

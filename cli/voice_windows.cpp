// The command line's voice on Windows: Japanese where the user interface is, in CP932, and
// UTF-16 to a console whatever its code page.
#include "voice.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "ui/messages.h"
#include "ui/win32/windows_errors.h"

namespace quillmarsh {

const TextBytes terminal_bytes = TextBytes::cp932;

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

}  // namespace quillmarsh

// What Windows says of an error, so that the window and the command line say a failure in
// the same words; lists/windows_errors.h gives the Windows error an errno stands for.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "lists/windows_errors.h"

namespace quillmarsh {

// Windows' text for one of its error codes, in the user's language and in CP932 (a
// character CP932 cannot hold becomes "?"), without its line end; empty when it has none.
inline std::string windows_words(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring_view words(text, size);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' '))
        words.remove_suffix(1);
    const int length = static_cast<int>(words.size());
    std::string cp932(
        static_cast<std::size_t>(WideCharToMultiByte(932, 0, words.data(), length, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(932, 0, words.data(), length, cp932.data(), static_cast<int>(cp932.size()), nullptr, nullptr);
    LocalFree(text);
    return cp932;
}

}  // namespace quillmarsh

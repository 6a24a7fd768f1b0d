// What Windows says of an error, and the Windows error a C runtime errno was made from, so
// that the window and the command line say a failure in the same words.
#pragma once

#include <windows.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace quillmarsh {

// The C runtime reports a list it could not write by errno; each of these stands for the
// Windows error it was made from, whose words Windows has in the user's language. 0 for
// any other.
inline DWORD windows_error_of(int error) {
    struct ErrnoCode {
        int error;
        DWORD code;
    };
    constexpr ErrnoCode errno_codes[] = {
        {EACCES, ERROR_ACCESS_DENIED},       {ENOENT, ERROR_PATH_NOT_FOUND},    {ENOSPC, ERROR_DISK_FULL},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY}, {EROFS, ERROR_WRITE_PROTECT},
        {EEXIST, ERROR_FILE_EXISTS},         {EINVAL, ERROR_INVALID_NAME},      {EPIPE, ERROR_BROKEN_PIPE},
        {EBADF, ERROR_INVALID_HANDLE},       {EIO, ERROR_WRITE_FAULT},          {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const ErrnoCode& known : errno_codes)
        if (known.error == error) return known.code;
    return 0;
}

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

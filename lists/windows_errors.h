// The one table between Windows' error codes and the C runtime's errno: a failed call of
// Windows is reported by its errno, and an errno of the C runtime is said in the words of
// the Windows error it stands for. Plain numbers, so that every layer may read it.
#pragma once

#include <cerrno>
#include <cstdint>

namespace quillmarsh {

struct WindowsErrno {
    std::uint32_t code;
    int error;
};

// Read both ways: the first row of an errno is the code said for it.
inline constexpr WindowsErrno windows_errno_table[] = {
    {5, EACCES},          // ERROR_ACCESS_DENIED
    {32, EBUSY},          // ERROR_SHARING_VIOLATION: another program holds the file
    {33, EBUSY},          // ERROR_LOCK_VIOLATION
    {3, ENOENT},          // ERROR_PATH_NOT_FOUND
    {2, ENOENT},          // ERROR_FILE_NOT_FOUND
    {112, ENOSPC},        // ERROR_DISK_FULL
    {39, ENOSPC},         // ERROR_HANDLE_DISK_FULL
    {19, EROFS},          // ERROR_WRITE_PROTECT
    {123, EINVAL},        // ERROR_INVALID_NAME
    {206, ENAMETOOLONG},  // ERROR_FILENAME_EXCED_RANGE
    {4, EMFILE},          // ERROR_TOO_MANY_OPEN_FILES
    {8, ENOMEM},          // ERROR_NOT_ENOUGH_MEMORY
    {109, EPIPE},         // ERROR_BROKEN_PIPE
    {232, EPIPE},         // ERROR_NO_DATA: the pipe is being closed
    {233, EPIPE},         // ERROR_PIPE_NOT_CONNECTED
    {80, EEXIST},         // ERROR_FILE_EXISTS
    {183, EEXIST},        // ERROR_ALREADY_EXISTS
    {6, EBADF},           // ERROR_INVALID_HANDLE
    {29, EIO},            // ERROR_WRITE_FAULT
};

// The errno a Windows error is reported by; EIO for any code the table has not.
constexpr int errno_of_windows_error(std::uint32_t code) {
    for (const WindowsErrno& row : windows_errno_table)
        if (row.code == code) return row.error;
    return EIO;
}

// The Windows error an errno stands for, whose words Windows has in the user's language;
// 0 for any errno the table has not.
constexpr std::uint32_t windows_error_of(int error) {
    for (const WindowsErrno& row : windows_errno_table)
        if (row.error == error) return row.code;
    return 0;
}

}  // namespace quillmarsh

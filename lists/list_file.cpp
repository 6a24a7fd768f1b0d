#include "lists/list_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <fcntl.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>
#else
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#endif

#include "lists/list_pieces.h"

namespace quillmarsh {

namespace {

int error_or_io(int error) { return error != 0 ? error : EIO; }

// Why a step failed: the system's error number, and on Windows its own code as well.
struct Failure {
    int error = 0;
    std::uint32_t windows_error = 0;
};

Failure failure_of(int error) { return {error_or_io(error), 0}; }

ListResult failed(const char* path, Failure failure, bool previous_kept) {
    ListResult result{path, failure.error};
    result.windows_error = failure.windows_error;
    result.previous_kept = previous_kept;
    return result;
}

// ---- Bytes into a descriptor ----

// Where the bytes of a list go; a caller that stops the list stops its writes too.
struct FileSink {
    int fd;
    const SearchProgress* progress;
    std::uint32_t windows_error = 0;  // Windows: its own code for the write that failed
    bool stopped() const { return progress != nullptr && progress->stop.load(std::memory_order_relaxed); }
};

#ifdef _WIN32
Failure windows_failure(DWORD code);

// Straight to the system, which says why a write failed (the C runtime's _write may not).
int write_some(FileSink& to, const char* bytes, std::size_t size) {
    DWORD written = 0;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(to.fd));
    if (WriteFile(handle, bytes, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &written, nullptr) ||
        written > 0)
        return static_cast<int>(written);
    const Failure failure = windows_failure(GetLastError());
    to.windows_error = failure.windows_error;
    errno = failure.error;
    return -1;
}
int close_file(int fd) { return _close(fd); }
bool wait_for_room(int) { return false; }
#else
ssize_t write_some(const FileSink& to, const char* bytes, std::size_t size) { return ::write(to.fd, bytes, size); }
int close_file(int fd) { return ::close(fd); }

// A pipe whose reader sleeps is waited on in short steps, so that a stop (中止, a closing
// window, a signal) ends the list within a fraction of a second.
constexpr int room_wait_milliseconds = 100;
bool wait_for_room(int fd) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd room{fd, POLLOUT, 0};
    ::poll(&room, 1, room_wait_milliseconds);
    return true;
}
#endif

// Every byte or the system's reason. A signal that interrupts a write has come to stop the
// list: the next round sees the stop.
int write_to_fd(void* context, const char* bytes, std::size_t size) {
    FileSink& to = *static_cast<FileSink*>(context);
    while (size != 0) {
        if (to.stopped()) return ECANCELED;
        errno = 0;
        const auto written = write_some(to, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
        } else if (written == 0 || (errno != EINTR && !wait_for_room(to.fd))) {
            return error_or_io(errno);
        }
    }
    return 0;
}

struct EncodedFile {
    const OutputEncoder* encoder;
    FileSink file;
};

// An encoder that runs out of memory fails the list, as a piece that runs out of memory does.
int write_encoded(void* context, const char* bytes, std::size_t size) {
    EncodedFile& to = *static_cast<EncodedFile*>(context);
    try {
        return to.encoder->write(to.encoder->encoder, bytes, size, write_to_fd, &to.file);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

int finish_encoded(EncodedFile& to) {
    try {
        return to.encoder->finish(to.encoder->encoder, write_to_fd, &to.file);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

// The whole list into an open file, through the encoder when there is one.
ListResult write_list_to(const ListFormat& format, const ListContext& context, int fd, const OutputEncoder* encoder) {
    EncodedFile to{encoder, {fd, context.progress}};
    ListResult result = encoder == nullptr ? write_list(format, context, write_to_fd, &to.file)
                                           : write_list(format, context, write_encoded, &to);
    if (result.error == 0 && encoder != nullptr) result.error = finish_encoded(to);
    if (result.error != 0) result.windows_error = to.file.windows_error;
    return result;
}

ListResult write_to_stdout(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder) {
    errno = 0;
    if (std::fflush(stdout) != 0) return {path, error_or_io(errno)};
#ifdef _WIN32
    const int fd = _fileno(stdout);
    _setmode(fd, _O_BINARY);  // the rows carry their own CR LF
#else
    const int fd = STDOUT_FILENO;
#endif
    ListResult result = write_list_to(format, context, fd, encoder);
    result.file_name = path;
    result.written_through = true;
    return result;
}

// ---- Where a list goes, and the new file it is written into ----

// What stands under a list's name.
struct Destination {
    std::string file;       // the file the list takes the place of: the name, links followed
    bool through = false;   // a pipe, a device or a folder: written to (or refused) as it is
    bool previous = false;  // a list the player has: replaced only by a complete one
    unsigned mode = 0;      // the previous list's permissions, which the new one keeps
    Failure failure{};      // the name cannot be looked at
};

// The new file while a list is written into it. POSIX: `fd` writes, `lock_fd` holds the
// lock until the file has its list's name, as closing `fd` is a step that may fail.
struct NewFile {
    std::string name;
    int fd = -1;
    int lock_fd = -1;
};

#ifdef _WIN32

// The few codes a list meets, as the C runtime would turn them into errno.
Failure windows_failure(DWORD code) {
    struct Known {
        DWORD code;
        int error;
    };
    constexpr Known known[] = {
        {ERROR_ACCESS_DENIED, EACCES},   {ERROR_SHARING_VIOLATION, EBUSY}, {ERROR_LOCK_VIOLATION, EBUSY},
        {ERROR_FILE_NOT_FOUND, ENOENT},  {ERROR_PATH_NOT_FOUND, ENOENT},   {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_WRITE_PROTECT, EROFS},    {ERROR_INVALID_NAME, EINVAL},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG}, {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
        {ERROR_NOT_ENOUGH_MEMORY, ENOMEM}, {ERROR_BROKEN_PIPE, EPIPE}, {ERROR_NO_DATA, EPIPE},
        {ERROR_PIPE_NOT_CONNECTED, EPIPE},
    };
    for (const Known& k : known)
        if (k.code == code) return {k.error, code};
    return {EIO, code};
}

// The names are in the system's code page, as the C runtime's own calls take them; a
// trail byte of a double-byte character may look like a backslash.
std::size_t file_name_start(const std::string& path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size())
            ++i;
        else if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
    }
    return start;
}

// Opened for nothing but a look, which no other program's sharing refuses. A folder or a
// device is written to as it is; Windows has no links a list follows.
Destination find_destination(const char* path) {
    Destination to{path};
    const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION) to.previous = true;  // a list some program holds
        return to;  // the list is made there, or the new file's creation says why not
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool disk_file = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
                           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(handle);
    to.previous = disk_file;
    to.through = !disk_file;
    return to;
}

int open_through(const char* path) { return _open(path, _O_WRONLY | _O_BINARY); }

// Not shared with anyone: a second program writing the same list cannot open it, nor
// can anyone empty it meanwhile. Not hidden, as the list would take that over.
Failure create_new_file(NewFile& file) {
    const HANDLE handle =
        CreateFileA(file.name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return windows_failure(GetLastError());
    file.fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (file.fd >= 0) return {};
    CloseHandle(handle);
    DeleteFileA(file.name.c_str());
    return failure_of(EMFILE);
}

Failure keep_permissions(const NewFile&, unsigned) { return {}; }

Failure close_new_file(NewFile& file) {
    errno = 0;
    const int closed = _close(file.fd);
    file.fd = -1;
    return closed == 0 ? Failure{} : failure_of(errno);
}

// Windows says a list that another program has open (a spreadsheet) may not be replaced,
// as if the user had no right to; the program that holds it is the reason to say. An open
// that shares nothing fails only then.
bool held_by_another_program(const std::string& file) {
    const HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

Failure move_over(const NewFile& file, const Destination& to) {
    if (MoveFileExA(file.name.c_str(), to.file.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
    DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED && held_by_another_program(to.file)) code = ERROR_SHARING_VIOLATION;
    return windows_failure(code);
}

Failure remove_new_file(const NewFile& file) {
    return DeleteFileA(file.name.c_str()) ? Failure{} : windows_failure(GetLastError());
}

void release_new_file(NewFile&) {}

#else

namespace fs = std::filesystem;

// As many links as the system follows before it says ELOOP.
constexpr int most_links = 40;

std::size_t file_name_start(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// A link stands for the file at its end: the list replaces that file, and every link stays.
// A link to nothing makes the list where it points.
Destination find_destination(const char* path) {
    Destination to{path};
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(to.file.c_str(), &status) != 0) {
            if (errno != ENOENT) to.failure = failure_of(errno);
            return to;
        }
        if (!S_ISLNK(status.st_mode)) {
            to.previous = S_ISREG(status.st_mode);
            to.through = !to.previous;
            to.mode = status.st_mode & 07777;
            return to;
        }
        if (links == most_links) {
            to.failure = failure_of(ELOOP);
            return to;
        }
        std::error_code error;
        const std::string target = fs::read_symlink(to.file, error).string();
        if (error) {
            to.failure = failure_of(error.value());
            return to;
        }
        to.file = !target.empty() && target.front() == '/' ? target
                                                           : to.file.substr(0, file_name_start(to.file)) + target;
    }
}

// A named pipe without a reader would block the open for ever: the open does not wait
// (ENXIO). Its writes do not either: a full pipe is waited on in short steps.
int open_through(const char* path) { return ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

// Whether the locked file is still the one of that name, and has no other: another program
// may have finished its list meanwhile and moved it away, and a file with a second name (a
// player's backup under this name) must keep its bytes, as emptying it would cut them.
bool still_named(int fd, const std::string& name) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino && opened.st_nlink == 1;
}

// Locked, so that a second program writing the same list does not write into it, and
// emptied only then: a file left by a program that was killed is written afresh.
Failure create_new_file(NewFile& file) {
    for (int tries = 0; tries < 3; ++tries) {
        const int fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) return failure_of(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            return failure_of(error);
        }
        if (!still_named(fd, file.name)) {
            ::close(fd);
            continue;
        }
        struct stat opened {};
        int error = ::fstat(fd, &opened) != 0 ? errno : !S_ISREG(opened.st_mode) ? EEXIST : 0;
        if (error == 0 && ::ftruncate(fd, 0) != 0) error = errno;
        if (error == 0 && (file.lock_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0) error = errno;
        if (error != 0) {
            ::close(fd);
            return failure_of(error);
        }
        file.fd = fd;
        return {};
    }
    return failure_of(EBUSY);
}

Failure keep_permissions(const NewFile& file, unsigned mode) {
    return ::fchmod(file.fd, mode) == 0 ? Failure{} : failure_of(errno);
}

// A network disk reports a write it could not make as late as here.
Failure close_new_file(NewFile& file) {
    errno = 0;
    const int closed = ::close(file.fd);
    file.fd = -1;
    return closed == 0 ? Failure{} : failure_of(errno);
}

// One step: the name holds the previous list or the new one, never a part of either. Over a
// list there before, ext4 starts the new list on its way to the disk here, so that a power
// cut soon after leaves one of the two lists whole rather than an empty file; that costs
// about a millisecond for a full-range list, which is worth it.
Failure move_over(const NewFile& file, const Destination& to) {
    return ::rename(file.name.c_str(), to.file.c_str()) == 0 ? Failure{} : failure_of(errno);
}

Failure remove_new_file(const NewFile& file) {
    return ::unlink(file.name.c_str()) == 0 ? Failure{} : failure_of(errno);
}

void release_new_file(NewFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    if (file.lock_fd >= 0) ::close(file.lock_fd);
    file.fd = file.lock_fd = -1;
}

#endif

// What is not a list file (a pipe, a device, a folder) is written to as it is: the bytes go
// straight to it, or the system refuses them.
ListResult write_through(const ListFormat& format, const ListContext& context, const char* path,
                         const OutputEncoder* encoder) {
    errno = 0;
    const int fd = open_through(path);
    if (fd < 0) return {path, error_or_io(errno)};
    ListResult result = write_list_to(format, context, fd, encoder);
    result.file_name = path;
    result.written_through = true;
    errno = 0;
    if (close_file(fd) != 0 && result.error == 0) result.error = error_or_io(errno);
    return result;
}

#ifndef _WIN32
// A list the user may not change stays so, although its folder would let a new file in.
Failure may_replace(const Destination& to) {
    if (!to.previous || ::faccessat(AT_FDCWD, to.file.c_str(), W_OK, AT_EACCESS) == 0) return {};
    return failure_of(errno);
}
#else
// A read-only list stays so, whether or not the system would replace it.
Failure may_replace(const Destination& to) {
    const DWORD attributes = to.previous ? GetFileAttributesA(to.file.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return {};
    return windows_failure(ERROR_ACCESS_DENIED);
}
#endif

// The list into its new file, which then takes the list's name; on any failure the new
// file goes and the previous list stays as it was.
ListResult replace_list(const ListFormat& format, const ListContext& context, const char* path,
                        const Destination& to, const OutputEncoder* encoder) {
    if (const Failure refused = may_replace(to); refused.error != 0) return failed(path, refused, to.previous);
    NewFile file{new_list_file_name(to.file)};
    if (const Failure busy = create_new_file(file); busy.error != 0) return failed(path, busy, to.previous);
    Failure failure = to.previous ? keep_permissions(file, to.mode) : Failure{};
    ListResult result{path};
    if (failure.error == 0) {
        result = write_list_to(format, context, file.fd, encoder);
        result.file_name = path;
        failure = {result.error, result.windows_error};
    }
    if (const Failure closed = close_new_file(file); failure.error == 0) failure = closed;
    if (failure.error == 0) failure = move_over(file, to);
    if (failure.error != 0) {
        result.error = failure.error;
        result.windows_error = failure.windows_error;
        result.previous_kept = to.previous;
        if (const Failure stays = remove_new_file(file); stays.error != 0) {
            result.leftover = file.name;
            result.leftover_error = stays.error;
        }
    }
    release_new_file(file);
    return result;
}

}  // namespace

std::string new_list_file_name(const std::string& file) {
    const std::size_t start = file_name_start(file);
    return file.substr(0, start) + "." + file.substr(start) + ".new";
}

ListResult write_list_file(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder) {
    if (std::strcmp(path, "-") == 0) return write_to_stdout(format, context, path, encoder);
    const Destination to = find_destination(path);
    if (to.failure.error != 0) return failed(path, to.failure, false);
    if (context.stopping()) return failed(path, failure_of(ECANCELED), to.previous);
    if (to.through) return write_through(format, context, path, encoder);
    return replace_list(format, context, path, to, encoder);
}

}  // namespace quillmarsh

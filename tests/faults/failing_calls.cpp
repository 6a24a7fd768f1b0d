// Preloaded into quillmarsh-cli by the fault tests: calls of the system that fail for one
// file, as a disk or a network file system fails them. QUILLMARSH_FAIL_CLOSE names a file
// whose close reports EIO (after closing it, as Linux does); QUILLMARSH_FAIL_UNLINK one that
// cannot be removed (EPERM, as an append-only file); QUILLMARSH_FULL_DISK one whose writes
// past its first 16 KiB fail with ENOSPC, for a machine where no small disk can be mounted;
// QUILLMARSH_SLOW_DISK one that is written at a megabyte a second, as a slow network disk
// takes it, so that a long list stays long however fast the machine computes it;
// QUILLMARSH_HOLD_CLOSE one whose close, and QUILLMARSH_HOLD_RENAME one whose rename (once
// made), waits while the file QUILLMARSH_HOLD_MARK, which it makes, is there: a test sends
// its signal then, and removes the mark.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool ends_with_name(std::string_view path, const char* variable) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') return false;
    const std::string_view wanted = name;
    return path.size() >= wanted.size() && path.substr(path.size() - wanted.size()) == wanted &&
           (path.size() == wanted.size() || path[path.size() - wanted.size() - 1] == '/');
}

// Whether descriptor fd is open on the file the variable names.
bool names_file(int fd, const char* variable) {
    if (std::getenv(variable) == nullptr) return false;
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, path, sizeof path);
    return size > 0 && ends_with_name(std::string_view(path, static_cast<std::size_t>(size)), variable);
}

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

constexpr off_t disk_room = 16 * 1024;

void wait_as_a_slow_disk(size_t size) {
    const long microseconds = static_cast<long>(size);  // a byte a microsecond
    timespec wait{microseconds / 1000000, microseconds % 1000000 * 1000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace

// Makes the mark and waits until it is gone, a minute at most; a signal does not end the wait.
void hold() {
    const char* mark = std::getenv("QUILLMARSH_HOLD_MARK");
    if (mark == nullptr) return;
    const int saved = errno;
    if (std::FILE* made = std::fopen(mark, "w")) std::fclose(made);
    for (int waits = 0; waits < 6000 && access(mark, F_OK) == 0; ++waits) {
        timespec wait{0, 10 * 1000 * 1000};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
    errno = saved;
}

extern "C" int close(int fd) {
    static const auto real_close = next<int (*)(int)>("close");
    if (names_file(fd, "QUILLMARSH_HOLD_CLOSE")) hold();
    const bool fail = names_file(fd, "QUILLMARSH_FAIL_CLOSE");
    const int result = real_close(fd);
    if (result != 0 || !fail) return result;
    errno = EIO;
    return -1;
}

extern "C" int unlink(const char* path) {
    static const auto real_unlink = next<int (*)(const char*)>("unlink");
    if (!ends_with_name(path, "QUILLMARSH_FAIL_UNLINK")) return real_unlink(path);
    errno = EPERM;
    return -1;
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real_rename = next<int (*)(const char*, const char*)>("rename");
    const int result = real_rename(from, to);
    if (result == 0 && ends_with_name(from, "QUILLMARSH_HOLD_RENAME")) hold();
    return result;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
    static const auto real_write = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (names_file(fd, "QUILLMARSH_FULL_DISK")) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= disk_room) {
            errno = ENOSPC;
            return -1;
        }
        if (at >= 0 && at + static_cast<off_t>(size) > disk_room) size = static_cast<size_t>(disk_room - at);
    }
    if (names_file(fd, "QUILLMARSH_SLOW_DISK")) {
        const int saved = errno;
        wait_as_a_slow_disk(size);
        errno = saved;
    }
    return real_write(fd, bytes, size);
}

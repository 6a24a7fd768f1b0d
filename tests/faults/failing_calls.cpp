// Preloaded into quillmarsh-cli by the fault tests: calls of the system that fail for one
// file, as a disk or a network file system fails them. QUILLMARSH_FAIL_CLOSE names a file
// whose close reports EIO (after closing it, as Linux does); QUILLMARSH_FAIL_TRUNCATE one
// that cannot be truncated (EPERM, as an append-only file).
#include <dlfcn.h>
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

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int close(int fd) {
    static const auto real_close = next<int (*)(int)>("close");
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, path, sizeof path);
    const bool fail = size > 0 && ends_with_name(std::string_view(path, static_cast<std::size_t>(size)), "QUILLMARSH_FAIL_CLOSE");
    const int result = real_close(fd);
    if (result != 0 || !fail) return result;
    errno = EIO;
    return -1;
}

extern "C" int truncate(const char* path, off_t length) {
    static const auto real_truncate = next<int (*)(const char*, off_t)>("truncate");
    if (!ends_with_name(path, "QUILLMARSH_FAIL_TRUNCATE")) return real_truncate(path, length);
    errno = EPERM;
    return -1;
}

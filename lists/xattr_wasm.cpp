// WebAssembly's file systems (the page's memory, and Node's folders as Emscripten reaches
// them) keep no extended attributes: every call says so, as a Linux file system without
// them does, and a list replaced there keeps what the file system keeps (its mode).
#include <sys/xattr.h>

#include <cerrno>

namespace {

template <class Result>
Result none() {
    errno = ENOTSUP;
    return -1;
}

}  // namespace

extern "C" {

ssize_t llistxattr(const char*, char*, size_t) { return none<ssize_t>(); }
ssize_t flistxattr(int, char*, size_t) { return none<ssize_t>(); }
ssize_t lgetxattr(const char*, const char*, void*, size_t) { return none<ssize_t>(); }
ssize_t fgetxattr(int, const char*, void*, size_t) { return none<ssize_t>(); }
int fsetxattr(int, const char*, const void*, size_t, int) { return none<int>(); }
int fremovexattr(int, const char*) { return none<int>(); }

}  // extern "C"

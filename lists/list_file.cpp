#include "lists/list_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "lists/list_pieces.h"

namespace quillmarsh {

namespace {

namespace fs = std::filesystem;

int error_or_io(int error) { return error != 0 ? error : EIO; }

#ifdef _WIN32
int write_some(int fd, const char* bytes, std::size_t size) {
    return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
int close_file(int fd) { return _close(fd); }
int open_list_file(const char* path) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
#else
ssize_t write_some(int fd, const char* bytes, std::size_t size) { return ::write(fd, bytes, size); }
int close_file(int fd) { return ::close(fd); }
// A named pipe without a reader would block the open for ever: the open does not wait
// (ENXIO), and whatever opened is then written to as usual, blocking when a pipe is full.
int open_list_file(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
#endif

// Where the bytes of a list go; a caller that stops the list stops its writes too.
struct FileSink {
    int fd;
    const SearchProgress* progress;
    bool stopped() const { return progress != nullptr && progress->stop.load(std::memory_order_relaxed); }
};

// Every byte or the system's reason. A write that a signal interrupts is not tried again,
// nor is the rest of one cut short: the signal came to stop the list.
int write_to_fd(void* context, const char* bytes, std::size_t size) {
    const FileSink& to = *static_cast<const FileSink*>(context);
    while (size != 0) {
        if (to.stopped()) return ECANCELED;
        errno = 0;
        const auto written = write_some(to.fd, bytes, size);
        if (written <= 0) return error_or_io(errno);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int empty_file(const fs::path& file) {
    std::error_code error;
    fs::resize_file(file, 0, error);
    return error.value();
}

// A folder the user may not change keeps the file; emptied, it reads as no list at all.
int remove_or_empty(const fs::path& file) {
    std::error_code error;
    return fs::remove(file, error) ? 0 : empty_file(file);
}

// A list cut off part-way would read as a complete list with fewer rows. A plain file goes;
// a link is the user's and stays, and the plain file behind it is emptied, or removed when
// the list made it. Devices and pipes are left alone. Returns 0, or why the cut-off list is
// still there.
int discard_partial_list(const char* path, bool made_by_list) {
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(path, error))) return remove_or_empty(path);
    if (!fs::is_regular_file(fs::status(path, error))) return 0;
    if (!made_by_list) return empty_file(path);
    const fs::path target = fs::canonical(path, error);
    return error ? empty_file(path) : remove_or_empty(target);
}

struct EncodedFile {
    const OutputEncoder& encoder;
    FileSink file;
};

// An encoder that runs out of memory fails the list, as a piece that runs out of memory does.
int write_encoded(void* context, const char* bytes, std::size_t size) {
    EncodedFile& to = *static_cast<EncodedFile*>(context);
    try {
        return to.encoder.write(to.encoder.encoder, bytes, size, write_to_fd, &to.file);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

int finish_encoded(EncodedFile& to) {
    try {
        return to.encoder.finish(to.encoder.encoder, write_to_fd, &to.file);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

// The whole list into an open file, through the encoder when there is one.
ListResult write_list_to(const ListFormat& format, const ListContext& context, int fd, const OutputEncoder* encoder) {
    FileSink file{fd, context.progress};
    if (encoder == nullptr) return write_list(format, context, write_to_fd, &file);
    EncodedFile to{*encoder, file};
    ListResult result = write_list(format, context, write_encoded, &to);
    if (result.error == 0) result.error = finish_encoded(to);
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
    return result;
}

}  // namespace

ListResult write_list_file(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder) {
    if (std::strcmp(path, "-") == 0) return write_to_stdout(format, context, path, encoder);
    if (context.stopping()) return {path, ECANCELED};  // the file stays as it was
    std::error_code ignored;
    const bool made_by_list = !fs::exists(fs::status(path, ignored));  // a link may point at nothing yet
    errno = 0;
    const int fd = open_list_file(path);  // binary: every platform gets the same CR LF bytes
    if (fd < 0) return {path, error_or_io(errno)};
    ListResult result = write_list_to(format, context, fd, encoder);
    result.file_name = path;
    errno = 0;
    if (close_file(fd) != 0 && result.error == 0) result.error = error_or_io(errno);
    if (result.error != 0) result.cleanup_error = discard_partial_list(path, made_by_list);
    return result;
}

}  // namespace quillmarsh

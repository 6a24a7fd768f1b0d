#include "lists/list_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "lists/list_pieces.h"

namespace quillmarsh {

namespace {

int write_to_file(void* context, const char* bytes, std::size_t size) {
    std::FILE* file = static_cast<std::FILE*>(context);
    errno = 0;
    if (std::fwrite(bytes, 1, size, file) == size) return 0;
    return errno != 0 ? errno : EIO;
}

int error_or_io(int error) { return error != 0 ? error : EIO; }

// A list cut off part-way would read as a complete list with fewer rows. A plain file goes;
// a link is the user's and stays, but a plain file behind it is emptied. Devices are left
// alone.
void discard_partial_list(const char* path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(path, ignored))) {
        std::remove(path);
    } else if (fs::is_regular_file(fs::status(path, ignored))) {
        fs::resize_file(path, 0, ignored);
    }
}

#ifdef _WIN32
std::FILE* open_list_file(const char* path) { return std::fopen(path, "wb"); }
#else
// A named pipe without a reader would block the open for ever: the open does not wait
// (ENXIO), and whatever opened is then written to as usual.
std::FILE* open_list_file(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}
#endif

struct EncodedFile {
    const OutputEncoder& encoder;
    std::FILE* file;
};

int write_encoded(void* context, const char* bytes, std::size_t size) {
    const EncodedFile& to = *static_cast<EncodedFile*>(context);
    return to.encoder.write(to.encoder.encoder, bytes, size, write_to_file, to.file);
}

// The whole list into an open file, through the encoder when there is one.
ListResult write_list_to(const ListFormat& format, const ListContext& context, std::FILE* file,
                         const OutputEncoder* encoder) {
    if (encoder == nullptr) return write_list(format, context, write_to_file, file);
    EncodedFile to{*encoder, file};
    ListResult result = write_list(format, context, write_encoded, &to);
    if (result.error == 0) result.error = encoder->finish(encoder->encoder, write_to_file, file);
    return result;
}

ListResult write_to_stdout(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the rows carry their own CR LF
#endif
    std::fflush(stdout);
    ListResult result = write_list_to(format, context, stdout, encoder);
    result.file_name = path;
    errno = 0;
    if (result.error == 0 && std::fflush(stdout) != 0) result.error = error_or_io(errno);
    return result;
}

}  // namespace

ListResult write_list_file(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder) {
    if (std::strcmp(path, "-") == 0) return write_to_stdout(format, context, path, encoder);
    errno = 0;
    std::FILE* file = open_list_file(path);  // binary: every platform gets the same CR LF bytes
    if (file == nullptr) return {path, error_or_io(errno)};
    std::setvbuf(file, nullptr, _IONBF, 0);  // the pieces are buffered; fwrite goes straight to the file
    ListResult result = write_list_to(format, context, file, encoder);
    result.file_name = path;
    errno = 0;
    if (std::fclose(file) != 0 && result.error == 0) result.error = error_or_io(errno);
    if (result.error != 0) discard_partial_list(path);
    return result;
}

}  // namespace quillmarsh

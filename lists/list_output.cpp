#include "lists/list_output.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/natures.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quillmarsh {

char* ListOutput::room(std::size_t size) {
    if (used_ + size > capacity) flush();
    char* at = buffer_ + used_;
    used_ += size;
    return at;
}

void ListOutput::bytes(const char* data, std::size_t size) {
    std::memcpy(room(size), data, size);
}

void ListOutput::text(const char* zero_terminated) {
    bytes(zero_terminated, std::strlen(zero_terminated));
}

void ListOutput::decimal(std::int64_t number) {
    char* at = room(20);
    const auto end = std::to_chars(at, at + 20, number).ptr;
    used_ -= static_cast<std::size_t>(at + 20 - end);
}

void ListOutput::hex8(std::uint32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    char* at = room(8);
    for (int i = 7; i >= 0; --i) {
        at[i] = digits[value & 0xF];
        value >>= 4;
    }
}

void ListOutput::colour_end(std::uint32_t pv, const ListRequest& request) {
    if (is_colour_variant(pv, request.omote_id, request.ura_id))
        literal(",★\r\n");
    else
        literal(",\r\n");
}

int ListOutput::flush() {
    if (error_ == 0 && used_ != 0) error_ = sink_(context_, buffer_, used_);
    used_ = 0;
    return error_;
}

namespace {

int write_to_file(void* context, const char* bytes, std::size_t size) {
    std::FILE* file = static_cast<std::FILE*>(context);
    errno = 0;
    if (std::fwrite(bytes, 1, size, file) == size) return 0;
    return errno != 0 ? errno : EIO;
}

int error_or_io(int error) { return error != 0 ? error : EIO; }

ListResult write_to_stdout(const char* path, const ListRequest& request, RowWriter write_rows) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the rows carry their own CR LF
#endif
    std::fflush(stdout);
    ListOutput out(write_to_file, stdout);
    write_rows(request, out);
    int error = out.flush();
    errno = 0;
    if (error == 0 && std::fflush(stdout) != 0) error = error_or_io(errno);
    return {path, error};
}

}  // namespace

ListResult write_list_file(const char* path, const ListRequest& request, RowWriter write_rows) {
    if (std::strcmp(path, "-") == 0) return write_to_stdout(path, request, write_rows);
    errno = 0;
    std::FILE* file = std::fopen(path, "wb");  // binary: every platform gets the same CR LF bytes
    if (file == nullptr) return {path, error_or_io(errno)};
    std::setvbuf(file, nullptr, _IONBF, 0);  // the output buffers; fwrite goes straight to the file
    ListOutput out(write_to_file, file);
    write_rows(request, out);
    int error = out.flush();
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) error = error_or_io(errno);
    return {path, error};
}

}  // namespace quillmarsh

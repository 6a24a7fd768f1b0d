#include "lists/list_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quillmarsh {

// A field larger than the room left: it goes out in pieces.
void ListOutput::spill(const char* data, std::size_t size) {
    while (size != 0) {
        if (room_left() == 0) flush();
        const std::size_t piece = size < room_left() ? size : room_left();
        std::memcpy(at_, data, piece);
        at_ += piece;
        data += piece;
        size -= piece;
    }
}

void ListOutput::set_count(std::int64_t number) {
    char* end = count_text_;
    std::uint64_t magnitude = static_cast<std::uint64_t>(number);
    if (number < 0) {
        *end++ = '-';
        magnitude = 0 - magnitude;
    }
    count_length_ = static_cast<std::size_t>(write_unsigned(end, magnitude) - count_text_);
}

// The count goes up by one, digit by digit as on paper.
void ListOutput::step_count() {
    std::size_t i = count_length_;
    if (count_text_[0] != '-') {
        while (i > 0 && count_text_[i - 1] == '9') count_text_[--i] = '0';
        if (i > 0) {
            ++count_text_[i - 1];
            return;
        }
        std::memmove(count_text_ + 1, count_text_, count_length_++);  // 99 becomes 100
        count_text_[0] = '1';
        return;
    }
    while (count_text_[i - 1] == '0') count_text_[--i] = '9';  // below zero the magnitude goes down
    --count_text_[i - 1];
    if (count_text_[1] != '0') return;
    if (count_length_ == 2) {  // -1 becomes 0
        count_text_[0] = '0';
        count_length_ = 1;
        return;
    }
    std::memmove(count_text_ + 1, count_text_ + 2, --count_length_ - 1);  // -10 becomes -9
}

int ListOutput::flush() {
    const std::size_t used = static_cast<std::size_t>(at_ - buffer_);
    if (error_ == 0 && used != 0) error_ = sink_(context_, buffer_, used);
    at_ = buffer_;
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

// A list cut off part-way would read as a complete list with fewer rows: it goes. A name
// that is not a plain file (a link to a device, say) is the user's and stays.
void discard_partial_list(const char* path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) std::remove(path);
}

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
    if (error != 0) discard_partial_list(path);
    return {path, error};
}

}  // namespace quillmarsh

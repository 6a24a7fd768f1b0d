#include "lists/text_lines.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace quillmarsh {

namespace {

// Only a plain file is read: opening a pipe would wait for a writer, and a device or a
// folder holds no lines of the user's.
std::FILE* open_plain_file(const char* path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return nullptr;
    return std::fopen(path, "rb");
}

}  // namespace

TextLineReader::TextLineReader(const char* path) : file_(open_plain_file(path)) {}

TextLineReader::~TextLineReader() {
    if (file_ != nullptr) std::fclose(file_);
}

int TextLineReader::next_byte() {
    constexpr int ctrl_z = 0x1A;
    if (ended_) return EOF;
    const int byte = has_pending_ ? pending_ : std::fgetc(file_);
    has_pending_ = false;
    if (byte == EOF || byte == ctrl_z) {
        ended_ = true;
        return EOF;
    }
    if (byte != '\r') return byte;
    const int after = std::fgetc(file_);
    if (after == '\n') return '\n';
    pending_ = after;
    has_pending_ = true;
    return '\r';
}

bool TextLineReader::read_line(TextLine& line) {
    line.size = 0;
    if (file_ == nullptr) return false;
    while (line.size < line_read_bytes) {
        const int byte = next_byte();
        if (byte == EOF) break;
        line.bytes[line.size++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    line.bytes[line.size] = '\0';
    return line.size != 0;
}

void copy_line_without_line_feed(const TextLine& line, char* target, std::size_t target_size) {
    std::size_t size = line.size != 0 && line.bytes[line.size - 1] == '\n' ? line.size - 1 : line.size;
    if (size >= target_size) size = target_size - 1;
    std::memcpy(target, line.bytes, size);
    target[size] = '\0';
}

}  // namespace quillmarsh

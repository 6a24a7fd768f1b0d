#include "lists/text_lines.h"

#include <cstring>

namespace quillmarsh {

TextLineReader::TextLineReader(const char* path) : file_(std::fopen(path, "rb")) {}

TextLineReader::~TextLineReader() {
    if (file_ != nullptr) std::fclose(file_);
}

int TextLineReader::next_byte() {
    const int byte = has_pending_ ? pending_ : std::fgetc(file_);
    has_pending_ = false;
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

void copy_line_less_last_byte(const TextLine& line, char* target, std::size_t target_size) {
    std::size_t size = line.size == 0 ? 0 : line.size - 1;
    if (size >= target_size) size = target_size - 1;
    std::memcpy(target, line.bytes, size);
    target[size] = '\0';
}

}  // namespace quillmarsh

// Reading the user's small text files (yasei.txt, config.txt) line by line, the same on
// every platform: CR LF reads as LF, and a line comes in reads of at most 255 bytes.
#pragma once

#include <cstddef>
#include <cstdio>

namespace quillmarsh {

inline constexpr std::size_t line_read_bytes = 255;

struct TextLine {
    char bytes[line_read_bytes + 1];  // zero-terminated after `size` bytes
    std::size_t size;
};

class TextLineReader {
public:
    explicit TextLineReader(const char* path);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool is_open() const { return file_ != nullptr; }
    // The next read, up to and including its line feed; false at the end of the file
    // (or at a read error, which ends the file just as well).
    bool read_line(TextLine& line);

private:
    int next_byte();

    std::FILE* file_;
    int pending_ = EOF;
    bool has_pending_ = false;
};

// The read without its last byte, whatever that byte is (normally the line feed).
// Bytes after a zero byte never reach a name.
void copy_line_less_last_byte(const TextLine& line, char* target, std::size_t target_size);

}  // namespace quillmarsh

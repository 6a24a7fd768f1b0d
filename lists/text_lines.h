// Reading the user's small text files (yasei.txt, config.txt) line by line, the same on
// every platform, as a Windows text-mode read gives them: CR LF reads as LF, a Ctrl-Z byte
// ends the file, and a line comes in reads of at most 255 bytes.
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
    bool ended_ = false;  // at the end, or at a Ctrl-Z
};

// The read without its line feed; a read that has none (the file's last line, or a piece
// of a longer line) keeps every byte. Bytes after a zero byte never reach a name.
void copy_line_without_line_feed(const TextLine& line, char* target, std::size_t target_size);

}  // namespace quillmarsh

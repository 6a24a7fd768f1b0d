// Reading the user's small text files (yasei.txt, config.txt) line by line, the same on
// every platform: CR LF, a lone CR (as old Mac editors save) and LF each end a line and
// read as LF; a Ctrl-Z byte ends the file; any other control character but the zero byte
// reads as a space. A line is read as far as 255 bytes hold whole characters of it, and
// the rest of a longer line is dropped, so that line N is always the Nth read.
//
// The file may come from any editor: a byte-order mark says UTF-8, UTF-16LE or UTF-16BE;
// without one, a file that is valid UTF-8 throughout and holds at least one character
// beyond ASCII is UTF-8; anything else is CP932, whose bytes pass unchanged. A UTF-8 or
// UTF-16 file is read as its CP932 twin would be, converted as it is read, with 「？」 for
// a character CP932 lacks and for bytes that are no character. No line ends in half a
// character, in any of them.
#pragma once

#include <cstddef>
#include <cstdio>

#include "lists/unicode.h"

namespace quillmarsh {

inline constexpr std::size_t line_read_bytes = 255;

struct TextLine {
    char bytes[line_read_bytes + 1];  // zero-terminated after `size` bytes
    std::size_t size;
};

enum class TextEncoding { cp932, utf8, utf16le, utf16be };

class TextLineReader {
public:
    explicit TextLineReader(const char* path);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool is_open() const { return file_.file != nullptr; }
    TextEncoding encoding() const { return encoding_; }
    // The next line, with its line feed when it has one and is short enough to keep it;
    // false at the end of the file (or at a read error, which ends the file just as well).
    bool read_line(TextLine& line);

private:
    // The file through a buffer of its own: the decoders look one byte ahead.
    struct FileBytes {
        std::FILE* file = nullptr;
        unsigned char buffer[4096];
        std::size_t at = 0, size = 0;
        int peek() {
            if (at == size && !fill()) return -1;
            return buffer[at];
        }
        void skip() { ++at; }
        bool fill();
        void rewind();
    };

    // One character's CP932 bytes: one, two, or none at the end.
    struct Unit {
        unsigned char bytes[2];
        std::size_t size;
    };

    void take_encoding();
    Unit decode();
    Unit next_unit();

    FileBytes file_;
    TextEncoding encoding_ = TextEncoding::cp932;
    unicode::Utf16Decoder utf16_{false};
    Unit pending_{};
    bool has_pending_ = false;
    bool ended_ = false;  // at the end, or at a Ctrl-Z
};

// The line without its line feed; a line that has none (the file's last line, or a line
// cut) keeps every byte. Bytes after a zero byte never reach a name.
void copy_line_without_line_feed(const TextLine& line, char* target, std::size_t target_size);

}  // namespace quillmarsh

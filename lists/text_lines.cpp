#include "lists/text_lines.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "lists/cp932.h"

namespace quillmarsh {

namespace {

constexpr unsigned char ctrl_z = 0x1A;

// Only a plain file is read: opening a pipe would wait for a writer, and a device or a
// folder holds no lines of the user's.
std::FILE* open_plain_file(const char* path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return nullptr;
    // Binary mode, so the C library translates no line end or Ctrl-Z before the decoders see the
    // bytes; next_unit does that itself.
    return std::fopen(path, "rb");
}

bool starts_with(const unsigned char* bytes, std::size_t size, std::string_view mark) {
    return size >= mark.size() && std::memcmp(bytes, mark.data(), mark.size()) == 0;
}

}  // namespace

bool TextLineReader::FileBytes::fill() {
    at = 0;
    size = std::fread(buffer, 1, sizeof buffer, file);
    return size != 0;
}

// Emptying the buffer makes the next peek() read again from the start of the file.
void TextLineReader::FileBytes::rewind() {
    std::rewind(file);
    at = size = 0;
}

TextLineReader::TextLineReader(const char* path) {
    file_.file = open_plain_file(path);
    if (file_.file != nullptr) take_encoding();
}

TextLineReader::~TextLineReader() {
    if (file_.file != nullptr) std::fclose(file_.file);
}

// Decided once, from the whole file, before the first line: a name read early must not
// depend on bytes further on being read yet.
void TextLineReader::take_encoding() {
    struct Mark {
        std::string_view bytes;
        TextEncoding encoding;
    };
    constexpr Mark marks[] = {
        {"\xEF\xBB\xBF", TextEncoding::utf8},
        {"\xFF\xFE", TextEncoding::utf16le},
        {"\xFE\xFF", TextEncoding::utf16be},
    };
    file_.peek();  // the first block, which a mark must lie in
    for (const Mark& mark : marks) {
        if (starts_with(file_.buffer, file_.size, mark.bytes)) {
            // Reading goes on after the mark, so it never becomes part of the first line.
            file_.at = mark.bytes.size();
            encoding_ = mark.encoding;
            utf16_ = unicode::Utf16Decoder(encoding_ == TextEncoding::utf16be);
            return;
        }
    }
    // One ill-formed sequence settles for CP932: in the bytes 83 41, for example, 83 cannot begin
    // a UTF-8 character. Pure ASCII stays CP932 too, as it reads the same either way.
    bool beyond_ascii = false;
    for (char32_t c; (c = unicode::take_utf8(file_)) != unicode::end_of_text;) {
        if (c == unicode::ill_formed) {
            beyond_ascii = false;
            break;
        }
        beyond_ascii = beyond_ascii || c >= 0x80;
    }
    if (beyond_ascii) encoding_ = TextEncoding::utf8;
    file_.rewind();
}

TextLineReader::Unit TextLineReader::decode() {
    if (encoding_ == TextEncoding::cp932) {
        const int byte = file_.peek();
        if (byte < 0) return {{}, 0};
        file_.skip();
        const auto lead = static_cast<unsigned char>(byte);
        if (!is_cp932_lead_byte(lead)) return {{lead}, 1};
        // A lead byte without its second byte is a character of its own: a line end after
        // it is still a line end.
        const int trail = file_.peek();
        if (trail < 0 || !is_cp932_trail_byte(static_cast<unsigned char>(trail))) return {{lead}, 1};
        file_.skip();
        return {{lead, static_cast<unsigned char>(trail)}, 2};
    }
    const char32_t c = encoding_ == TextEncoding::utf8 ? unicode::take_utf8(file_) : utf16_.take(file_);
    if (c == unicode::end_of_text) return {{}, 0};
    const int code = c == unicode::ill_formed ? -1 : cp932_code(c);
    if (code < 0)
        return {{static_cast<unsigned char>(cp932_unmapped[0]), static_cast<unsigned char>(cp932_unmapped[1])}, 2};
    if (code < 0x100) return {{static_cast<unsigned char>(code)}, 1};
    return {{static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)}, 2};
}

// CR LF, a lone CR and LF each end a line, and come as LF; every other control character
// but the zero byte comes as a space, so that none reaches a list.
TextLineReader::Unit TextLineReader::next_unit() {
    if (ended_) return {{}, 0};
    Unit unit = has_pending_ ? pending_ : decode();
    has_pending_ = false;
    const bool single = unit.size == 1;
    if (unit.size == 0 || (single && unit.bytes[0] == ctrl_z)) {
        ended_ = true;
        return {{}, 0};
    }
    if (!single) return unit;
    const unsigned char byte = unit.bytes[0];
    if (byte == '\r') {
        const Unit after = decode();
        if (!(after.size == 1 && after.bytes[0] == '\n')) {
            pending_ = after;
            has_pending_ = true;
        }
        return {{'\n'}, 1};
    }
    if ((byte < 0x20 && byte != '\n' && byte != '\0') || byte == 0x7F) unit.bytes[0] = ' ';
    return unit;
}

bool TextLineReader::read_line(TextLine& line) {
    line.size = 0;
    if (file_.file == nullptr) return false;
    for (Unit unit; (unit = next_unit()).size != 0;) {
        const bool line_end = unit.size == 1 && unit.bytes[0] == '\n';
        if (line.size + unit.size > line_read_bytes) {
            // The line is cut after its last whole character that fits, and its rest dropped:
            // the next read is the next line.
            while (!line_end && (unit = next_unit()).size != 0 && !(unit.size == 1 && unit.bytes[0] == '\n')) {
            }
            break;
        }
        std::memcpy(line.bytes + line.size, unit.bytes, unit.size);
        line.size += unit.size;
        if (line_end) break;
    }
    line.bytes[line.size] = '\0';
    return line.size != 0;
}

// target_size must be at least 1, for the zero byte; a longer line is cut to fit.
void copy_line_without_line_feed(const TextLine& line, char* target, std::size_t target_size) {
    std::size_t size = line.size != 0 && line.bytes[line.size - 1] == '\n' ? line.size - 1 : line.size;
    if (size >= target_size) size = target_size - 1;
    std::memcpy(target, line.bytes, size);
    target[size] = '\0';
}

}  // namespace quillmarsh

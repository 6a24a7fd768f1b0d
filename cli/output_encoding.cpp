#include "output_encoding.h"

#include <algorithm>

#include "cp932_table.h"

namespace quillmarsh {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool is_trail_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
bool is_half_width_katakana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

char32_t double_byte_character(unsigned char lead, unsigned char trail) {
    const int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
    const char32_t c = cp932_double_bytes[row][trail - 0x40];
    return c != 0 ? c : replacement;
}

// Every CP932 character is in the BMP: three bytes at most.
void append_utf8(char32_t c, std::string& utf8) {
    if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | c >> 6);
    } else {
        utf8 += static_cast<char>(0xE0 | c >> 12);
        utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
}

// Converts what holds whole characters; returns how many bytes at the end (a lead byte)
// begin a character that goes on past them. A lead byte without a trail byte is a
// character of its own that does not exist, and the next byte starts afresh.
std::size_t convert_whole_characters(std::string_view cp932, std::string& utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(cp932.data());
    const std::size_t size = cp932.size();
    std::size_t i = 0;
    while (i < size) {
        const std::size_t ascii_end = std::find_if(bytes + i, bytes + size, [](unsigned char b) { return b >= 0x80; }) - bytes;
        utf8.append(cp932.data() + i, ascii_end - i);
        if ((i = ascii_end) == size) break;
        const unsigned char byte = bytes[i];
        if (is_lead_byte(byte)) {
            if (i + 1 == size) return 1;
            const bool pair = is_trail_byte(bytes[i + 1]);
            append_utf8(pair ? double_byte_character(byte, bytes[i + 1]) : replacement, utf8);
            i += pair ? 2 : 1;
        } else {
            append_utf8(is_half_width_katakana(byte) ? U'\uFF61' + (byte - 0xA1) : replacement, utf8);
            ++i;
        }
    }
    return 0;
}

}  // namespace

std::string cp932_to_utf8(std::string_view cp932) {
    std::string utf8;
    if (convert_whole_characters(cp932, utf8) != 0) append_utf8(replacement, utf8);
    return utf8;
}

int ListEncoder::write(void* self, const char* bytes, std::size_t size, ByteSink sink, void* sink_context) {
    ListEncoder& encoder = *static_cast<ListEncoder*>(self);
    if (!encoder.to_utf8_) return sink(sink_context, bytes, size);
    if (size == 0) return 0;
    std::string& utf8 = encoder.utf8_;
    utf8.clear();
    utf8.reserve(size + size / 2 + 3);
    std::string_view rest(bytes, size);
    if (!encoder.carried_.empty()) {  // the character cut at the end of the last chunk
        encoder.carried_ += rest.front();
        rest.remove_prefix(1);
        convert_whole_characters(encoder.carried_, utf8);  // a lead byte and one more: nothing is left over
    }
    const std::size_t carried = convert_whole_characters(rest, utf8);
    encoder.carried_.assign(rest.substr(rest.size() - carried));
    return utf8.empty() ? 0 : sink(sink_context, utf8.data(), utf8.size());
}

int ListEncoder::finish(void* self, ByteSink sink, void* sink_context) {
    ListEncoder& encoder = *static_cast<ListEncoder*>(self);
    if (encoder.carried_.empty()) return 0;
    encoder.carried_.clear();
    std::string utf8;
    append_utf8(replacement, utf8);
    return sink(sink_context, utf8.data(), utf8.size());
}

}  // namespace quillmarsh

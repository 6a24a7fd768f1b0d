#include "output_encoding.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace quillmarsh {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

bool is_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool is_trail_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
// Bytes that begin no character: one system maps some of them, the other none.
bool is_lone_byte(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }

// The platform's conversion of whole characters; false when one of them has no mapping.
#ifdef _WIN32
bool platform_convert(std::string_view cp932, std::string& utf8) {
    const int size = static_cast<int>(cp932.size());
    const int wide_size = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
    if (wide_size <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), size, wide.data(), wide_size);
    const int utf8_size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    const std::size_t at = utf8.size();
    utf8.resize(at + static_cast<std::size_t>(utf8_size));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data() + at, utf8_size, nullptr, nullptr);
    return true;
}
#else
bool platform_convert(std::string_view cp932, std::string& utf8) {
    static thread_local const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(cp932.data());
    std::size_t in_left = cp932.size();
    const std::size_t before = utf8.size();
    while (in_left > 0) {
        char buffer[4096];
        char* out = buffer;
        std::size_t out_left = sizeof buffer;
        const bool stopped = iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1);
        utf8.append(buffer, static_cast<std::size_t>(out - buffer));
        if (stopped && errno != E2BIG) {
            utf8.resize(before);  // the caller converts the run again, character by character
            return false;
        }
    }
    return true;
}
#endif

// Whole characters: as one run, or when the run holds a character without a mapping, one
// by one.
void convert_characters(std::string_view cp932, std::string& utf8) {
    if (cp932.empty() || platform_convert(cp932, utf8)) return;
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t size = is_lead_byte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
        if (!platform_convert(cp932.substr(i, size), utf8)) utf8 += replacement;
        i += size;
    }
}

// Converts what holds whole characters; returns how many bytes at the end begin a
// character that goes on past them.
std::size_t convert_whole_characters(std::string_view cp932, std::string& utf8) {
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < cp932.size()) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (is_lead_byte(byte)) {
            if (i + 1 == cp932.size()) break;
            if (is_trail_byte(static_cast<unsigned char>(cp932[i + 1]))) {
                i += 2;
                continue;
            }
        } else if (!is_lone_byte(byte)) {
            ++i;
            continue;
        }
        convert_characters(cp932.substr(run, i - run), utf8);
        utf8 += replacement;
        run = ++i;
    }
    convert_characters(cp932.substr(run, i - run), utf8);
    return cp932.size() - i;
}

}  // namespace

std::string cp932_to_utf8(std::string_view cp932) {
    std::string utf8;
    if (convert_whole_characters(cp932, utf8) != 0) utf8 += replacement;
    return utf8;
}

int ListEncoder::write(void* self, const char* bytes, std::size_t size, ByteSink sink, void* sink_context) {
    ListEncoder& encoder = *static_cast<ListEncoder*>(self);
    encoder.lines_ += std::count(bytes, bytes + size, '\n');
    if (!encoder.to_utf8_) return sink(sink_context, bytes, size);
    std::string input = std::move(encoder.carried_);
    input.append(bytes, size);
    std::string utf8;
    utf8.reserve(input.size() + input.size() / 2);
    const std::size_t carried = convert_whole_characters(input, utf8);
    encoder.carried_ = input.substr(input.size() - carried);
    return utf8.empty() ? 0 : sink(sink_context, utf8.data(), utf8.size());
}

int ListEncoder::finish(void* self, ByteSink sink, void* sink_context) {
    ListEncoder& encoder = *static_cast<ListEncoder*>(self);
    if (encoder.carried_.empty()) return 0;
    encoder.carried_.clear();
    return sink(sink_context, replacement.data(), replacement.size());
}

}  // namespace quillmarsh

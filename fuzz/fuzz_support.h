// What every fuzz target shares: taking fields from the fuzzer's bytes, a check that
// stops the run with a message, a scratch file, and the reader rules of the user's files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fuzz {

// A failed check is a finding: say what and stop, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition, ...)                                                   \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::fprintf(stderr, __VA_ARGS__);                                       \
            std::fputc('\n', stderr);                                                \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return size_ != 0 ? (--size_, *data_++) : 0; }
    template <class T>
    T number() {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t{byte()} << (8 * i);
        return static_cast<T>(value);
    }
    std::string text(std::size_t max_size) {
        const std::size_t size = std::min<std::size_t>(byte() % (max_size + 1), size_);
        std::string taken(reinterpret_cast<const char*>(data_), size);
        data_ += size;
        size_ -= size;
        return taken;
    }
    std::string rest() {
        std::string taken(reinterpret_cast<const char*>(data_), size_);
        data_ += size_;
        size_ = 0;
        return taken;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// One file per process, replaced at every input.
inline const std::string& scratch_path(const char* name) {
    static const std::string path = [name] {
        const char* dir = std::getenv("TMPDIR");
        std::string folder = dir != nullptr ? dir : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        return folder + "/quillmarsh-fuzz-" + std::to_string(getpid()) + "-" + name;
    }();
    return path;
}

inline void write_scratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "cannot create %s", path.c_str());
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size, "cannot write %s", path.c_str());
    std::fclose(file);
}

// Whether the bytes at `at` are one CP932 character of two: a lead byte (81 to 9F, E0 to
// FC) and a byte after it that can be its second (40 to FC but 7F).
inline bool is_cp932_pair(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && next >= 0x40 && next <= 0xFC &&
           next != 0x7F;
}

// A text file's characters as CP932, one string for each: its bytes one by one when it is
// CP932, else what each character of its UTF-8 or UTF-16 becomes. Written out plainly over
// the whole file, against the reader that converts as it goes.
namespace text_file {

constexpr long ill_formed = -1;

// Unicode's well-formed UTF-8 (its table 3-7); each longest ill-formed start is one mark.
inline std::vector<long> utf8_code_points(std::string_view bytes) {
    std::vector<long> points;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        if (lead < 0x80) {
            points.push_back(lead);
            ++i;
            continue;
        }
        if (length == 1) {
            points.push_back(ill_formed);
            ++i;
            continue;
        }
        long point = lead & (0xFF >> (length + 1));
        std::size_t k = 1;
        for (; k < length && i + k < bytes.size(); ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) break;
            point = point << 6 | (next & 0x3F);
        }
        points.push_back(k == length ? point : ill_formed);
        i += k;
    }
    return points;
}

inline std::vector<long> utf16_code_points(std::string_view bytes, bool big_endian) {
    std::vector<long> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const long first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(big_endian ? first << 8 | second : second << 8 | first);
    }
    std::vector<long> points;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const long unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(high || low ? ill_formed : unit);
        }
    }
    if (bytes.size() % 2 != 0) points.push_back(ill_formed);
    return points;
}

// cp932_code: the engine's table, which the program's tests check against the system's.
inline std::vector<std::string> characters(std::string_view file, int (*cp932_code)(char32_t)) {
    std::vector<long> points;
    if (file.substr(0, 3) == "\xEF\xBB\xBF") {
        points = utf8_code_points(file.substr(3));
    } else if (file.substr(0, 2) == "\xFF\xFE" || file.substr(0, 2) == "\xFE\xFF") {
        points = utf16_code_points(file.substr(2), file[0] == '\xFE');
    } else {
        points = utf8_code_points(file);
        bool utf8 = false;
        for (long point : points) {
            if (point == ill_formed) {
                utf8 = false;
                break;
            }
            utf8 = utf8 || point >= 0x80;
        }
        if (!utf8) {  // a lead byte and the byte after it that can be its second are one character
            std::vector<std::string> cp932;
            for (std::size_t i = 0; i < file.size(); ++i) {
                const bool pair = is_cp932_pair(file, i);
                cp932.push_back(std::string(file.substr(i, pair ? 2 : 1)));
                if (pair) ++i;
            }
            return cp932;
        }
    }
    std::vector<std::string> converted;
    for (long point : points) {
        const int code = point == ill_formed ? -1 : cp932_code(static_cast<char32_t>(point));
        if (code < 0) converted.push_back("\x81\x48");
        else if (code < 0x100) converted.emplace_back(1, static_cast<char>(code));
        else converted.push_back({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
    }
    return converted;
}

}  // namespace text_file

// Each CP932 character of a typed number as the number rule reads it: ASCII as itself, a
// full-width twin of a number's character as its half-width form, anything else as -1.
// cp932_code: the engine's table.
inline std::vector<int> typed_readings(const std::string& text, int (*cp932_code)(char32_t)) {
    constexpr std::u32string_view twins = U"０１２３４５６７８９ＡＢＣＤＥＦａｂｃｄｅｆＸｘ＋－　";
    constexpr std::string_view ascii = "0123456789ABCDEFabcdefXx+- ";
    std::vector<int> read;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!is_cp932_pair(text, i)) {
            read.push_back(byte < 0x80 ? byte : -1);
            continue;
        }
        const int code = byte << 8 | static_cast<unsigned char>(text[++i]);
        int twin = -1;
        for (std::size_t t = 0; t < twins.size(); ++t)
            if (cp932_code(twins[t]) == code) twin = ascii[t];
        read.push_back(twin);
    }
    return read;
}

// The user's text files as the program must read them, character by character: a Ctrl-Z
// ends the file; CR LF, a lone CR and LF each end a line, as one LF; every other control
// character but the zero byte is a space; a line keeps the characters that fit 255 bytes,
// with its LF when that fits too, and the rest of a longer line is dropped.
inline std::vector<std::string> text_reads(const std::vector<std::string>& characters, std::size_t max_reads) {
    std::vector<std::string> text;
    for (std::size_t i = 0; i < characters.size() && characters[i] != "\x1A"; ++i) {
        const std::string& c = characters[i];
        if (c == "\r" && i + 1 < characters.size() && characters[i + 1] == "\n") continue;
        const bool control = c.size() == 1 && ((c[0] > 0 && c[0] < 0x20 && c[0] != '\n') || c[0] == 0x7F);
        text.push_back(c == "\r" ? "\n" : control ? " " : c);
    }
    std::vector<std::string> reads;
    std::size_t at = 0;
    while (at < text.size() && reads.size() < max_reads) {
        std::string read;
        while (at < text.size()) {
            if (read.size() + text[at].size() > 255) {
                while (at < text.size() && text[at] != "\n") ++at;
                ++at;
                break;
            }
            read += text[at++];
            if (read.back() == '\n') break;
        }
        reads.push_back(read);
    }
    return reads;
}

// A line without its line feed, as far as a C string carries it (up to a zero byte).
inline std::string name_of_read(const std::string& read) {
    const std::string text = !read.empty() && read.back() == '\n' ? read.substr(0, read.size() - 1) : read;
    return text.substr(0, text.find('\0'));
}

inline std::string printable(std::string_view bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

}  // namespace fuzz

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

// The user's text files as the program must read them: a Ctrl-Z ends the file, CR LF is
// one LF, and the file comes in reads of at most 255 bytes, each ending after its LF.
inline std::vector<std::string> text_reads(std::string_view file, std::size_t max_reads) {
    file = file.substr(0, file.find('\x1A'));
    std::string text;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
        text += file[i];
    }
    std::vector<std::string> reads;
    std::size_t at = 0;
    while (at < text.size() && reads.size() < max_reads) {
        std::size_t size = 0;
        while (at + size < text.size() && size < 255) {
            ++size;
            if (text[at + size - 1] == '\n') break;
        }
        reads.push_back(text.substr(at, size));
        at += size;
    }
    return reads;
}

// A read without its line feed, as far as a C string carries it (up to a zero byte).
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

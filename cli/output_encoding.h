// The command line's edge between the lists' CP932 and UTF-8: a list written as UTF-8,
// and CP932 names compared with UTF-8 arguments. The conversion
// reads a table of its own, so it needs no converter from the system and gives the same
// characters everywhere.
#pragma once

#include <string>
#include <string_view>

#include "lists/list_file.h"

namespace quillmarsh {

// CP932 as Windows maps it ("～" is U+FF5E); a byte sequence with no character becomes
// U+FFFD.
std::string cp932_to_utf8(std::string_view cp932);

// Passes a list on, as UTF-8 when asked.
class ListEncoder {
public:
    explicit ListEncoder(bool to_utf8) : to_utf8_(to_utf8) {}
    OutputEncoder encoder() { return {write, finish, this}; }

private:
    static int write(void* self, const char* bytes, std::size_t size, ByteSink sink, void* sink_context);
    static int finish(void* self, ByteSink sink, void* sink_context);

    bool to_utf8_;
    std::string carried_;  // a lead byte whose trail byte is in the next chunk
    std::string utf8_;     // a chunk's UTF-8; its room is kept for the next chunk
};

}  // namespace quillmarsh

// A list written in UTF-8 instead of CP932, for the viewers that read nothing else: the
// same characters as the CP932 list, converted by the table of lists/cp932.h as the list
// is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lists/list_output.h"

namespace quillmarsh {

// Stands between the list's CP932 bytes and the file, to write them in another encoding:
// `write` passes on what it makes of each chunk, `finish` what it still holds at the end.
struct OutputEncoder {
    int (*write)(void* encoder, const char* bytes, std::size_t size, ByteSink sink, void* sink_context);
    int (*finish)(void* encoder, ByteSink sink, void* sink_context);
    void* encoder;
};

enum class ListEncoding { cp932, utf8 };

// By the name a user gives: "cp932" or "utf-8".
std::optional<ListEncoding> list_encoding_named(std::string_view name);

// Passes a list on, as UTF-8 when asked.
class ListEncoder {
public:
    explicit ListEncoder(ListEncoding encoding) : to_utf8_(encoding == ListEncoding::utf8) {}
    OutputEncoder encoder() { return {write, finish, this}; }

private:
    static int write(void* self, const char* bytes, std::size_t size, ByteSink sink, void* sink_context);
    static int finish(void* self, ByteSink sink, void* sink_context);

    bool to_utf8_;
    std::string carried_;  // a lead byte whose trail byte is in the next chunk
    std::string utf8_;     // a chunk's UTF-8; its room is kept for the next chunk
};

}  // namespace quillmarsh

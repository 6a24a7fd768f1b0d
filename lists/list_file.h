// A list into its file, or into standard output.
#pragma once

#include "lists/list_format.h"

namespace quillmarsh {

struct ListResult {
    const char* file_name = nullptr;
    int error = 0;  // 0, or the system's error number (ECANCELED: stopped) when it was not written
    std::int64_t rows = 0;       // rows written, the header not counted
    bool limit_reached = false;  // the filter's limit ended the search early...
    std::int64_t limit_count = 0;  // ...at this consumption count, its last row's
    // When the list failed and its cut-off file could be neither removed nor emptied: why.
    int cleanup_error = 0;
    bool ok() const { return error == 0; }
};

// Stands between the list's CP932 bytes and the file, to write them in another encoding:
// `write` passes on what it makes of each chunk, `finish` what it still holds at the end.
struct OutputEncoder {
    int (*write)(void* encoder, const char* bytes, std::size_t size, ByteSink sink, void* sink_context);
    int (*finish)(void* encoder, ByteSink sink, void* sink_context);
    void* encoder;
};

// Creates (or truncates) the file, writes every row, closes it, checking each step; a
// list cut off part-way is not left behind. "-" writes to standard output.
ListResult write_list_file(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder = nullptr);

}  // namespace quillmarsh

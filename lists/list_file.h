// A list into its file, or into standard output.
#pragma once

#include <cstdint>
#include <string>

#include "lists/list_format.h"

namespace quillmarsh {

struct ListResult {
    const char* file_name = nullptr;
    int error = 0;  // 0, or the system's error number (ECANCELED: stopped) when it was not written
    std::int64_t rows = 0;       // rows written, the header not counted
    bool limit_reached = false;  // the filter's limit ended the search early...
    std::int64_t limit_count = 0;  // ...at this consumption count, its last row's
    // A pipe, a device or standard output: the bytes went straight there, as far as they came.
    bool written_through = false;
    // A list that was not written left the file of its name as it was: true when that is a
    // list the player had, false when there was none or the list was written through.
    bool previous_kept = false;
    // The new file of a list that was not written, when it could not be removed, and why.
    std::string leftover{};
    int leftover_error = 0;
    // Windows' own code for `error`, when the system gave one: errno cannot tell a list that
    // another program holds open from one the user may not change.
    std::uint32_t windows_error = 0;
    bool ok() const { return error == 0; }
};

// Stands between the list's CP932 bytes and the file, to write them in another encoding:
// `write` passes on what it makes of each chunk, `finish` what it still holds at the end.
struct OutputEncoder {
    int (*write)(void* encoder, const char* bytes, std::size_t size, ByteSink sink, void* sink_context);
    int (*finish)(void* encoder, ByteSink sink, void* sink_context);
    void* encoder;
};

// The whole list goes into a new file beside the file `path` names (links followed), which
// then takes that file's place in one step; until then the file there stays as it was, and
// when the list is not written, it stays so and the new file goes. A pipe, a device or a
// folder of that name is written to (or refused) as it is; "-" writes to standard output.
ListResult write_list_file(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder = nullptr);

// The name of the new file a list of `file` is written into before it takes that file's
// place: in the same folder, with a leading dot (hidden on Linux) and no .txt at its end,
// one name for each list, so that a program killed part-way leaves at most one of them.
std::string new_list_file_name(const std::string& file);

}  // namespace quillmarsh

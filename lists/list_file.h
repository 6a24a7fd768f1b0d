// A list into its file, or into standard output: its rows (lists/list_pieces.h), through
// an encoder when one is given (lists/output_encoding.h), into where the bytes are saved
// (lists/file_sink.h). Neither of those knows the other; this puts them together.
#pragma once

#include "lists/file_sink.h"
#include "lists/list_format.h"
#include "lists/list_pieces.h"
#include "lists/output_encoding.h"

namespace quillmarsh {

struct ListResult {
    const char* file_name = nullptr;
    int error = 0;        // 0, or the first failure of the rows or the file (ECANCELED: stopped)
    ListOutcome list{};   // the rows written, and where a limit ended them
    FileOutcome file{};   // what became of the file
    bool ok() const { return error == 0; }
};

// The whole list goes into a new file beside the file `path` names, which then takes that
// file's place in one step; until then the file there stays as it was, and when the list
// is not written, it stays so and the new file goes. A pipe, a device or a descriptor of
// the program is written to as it is; "-" writes to standard output.
ListResult write_list_file(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder = nullptr, ListThreads threads = ListThreads::all);

}  // namespace quillmarsh

// Writing a whole list into a sink, long lists in pieces formatted on several threads.
#pragma once

#include <cstdint>

#include "lists/list_format.h"

namespace quillmarsh {

// What became of a list's rows. `error` is 0 or the sink's first error (ENOMEM when no
// thread could get the memory for a piece, ECANCELED when the caller stopped the list);
// nothing reaches the sink after one.
struct ListOutcome {
    int error = 0;
    std::int64_t rows = 0;         // rows written, the header not counted
    bool limit_reached = false;    // the filter's limit ended the search early...
    std::int64_t limit_count = 0;  // ...at this consumption count, its last row's
};

// Where the next page of a search that reached its limit begins: the count after its last
// row, so no row is found twice and none is skipped.
inline std::int64_t next_page_first(const ListOutcome& list) { return list.limit_count + 1; }

// `one`: the calling thread formats every piece and no thread is started, as a build
// without threads must (the web edition's).
enum class ListThreads { all, one };

// The pieces reach the sink one after another, in the list's order.
ListOutcome write_list(const ListFormat& format, const ListContext& context, ByteSink sink, void* sink_context,
                       ListThreads threads = ListThreads::all);

}  // namespace quillmarsh

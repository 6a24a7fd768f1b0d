// What a list is to the machinery that writes it: its header lines, then a row for each
// position of row_positions(request). A row's bytes depend on its position alone, so the
// rows can be written piece by piece.
#pragma once

#include <atomic>
#include <cstdint>

#include "lists/list_output.h"
#include "lists/list_request.h"
#include "lists/row_filter.h"
#include "lists/slot_names.h"

namespace quillmarsh {

// Everything a list's rows may read: the request, the data of the program's run, and for
// a search the filter its rows must pass.
struct ListContext {
    ListRequest request;
    const SlotNameTable* slot_names = nullptr;  // the wild list's; no other list reads it
    const RowFilter* filter = nullptr;          // nullptr: every row
    SearchProgress* progress = nullptr;         // the caller's, to follow and stop the list
    const std::atomic<bool>* enough = nullptr;  // set once the rows a limit asks for are found

    // Rows look at this between blocks of positions: a stopped list, or one that has all
    // it needs, formats no further.
    bool stopping() const {
        return (progress != nullptr && progress->stop.load(std::memory_order_relaxed)) ||
               (enough != nullptr && enough->load(std::memory_order_relaxed));
    }
    void searched(std::int64_t positions) const {
        if (progress != nullptr) progress->done.fetch_add(positions, std::memory_order_relaxed);
    }
};

struct ListFormat {
    void (*header)(const ListContext& context, ListOutput& out);
    void (*rows)(const ListContext& context, ListOutput& out);
};

}  // namespace quillmarsh

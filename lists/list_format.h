// What a list is to the machinery that writes it: its header lines, then a row for each
// position of row_positions(request). A row's bytes depend on its position alone, so the
// rows can be written piece by piece.
#pragma once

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
};

struct ListFormat {
    void (*header)(const ListContext& context, ListOutput& out);
    void (*rows)(const ListContext& context, ListOutput& out);
};

}  // namespace quillmarsh

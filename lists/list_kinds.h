// The table of lists: every list the window or the command line can ask for is one row.
// Adding a list is one unit in lists/ and one row here.
#pragma once

#include <string>
#include <string_view>

#include "lists/list_file.h"
#include "lists/list_format.h"
#include "lists/output_encoding.h"
#include "lists/slot_names.h"

namespace quillmarsh {

struct ListKind {
    const char* name;       // on the command line
    const char* file_name;  // in the working folder
    const ListFormat* format;
    bool names_slots;       // reads yasei.txt into the run's slot names at every command
};

extern const ListKind list_kinds[5];

const ListKind* find_list_kind(std::string_view name);

// Where a search of a list writes its rows, beside the list and sorted next to it in a
// folder: the list's file name with _kensaku before its .txt (domelist_kensaku.txt).
std::string search_file_name(std::string_view list_file_name);

// One command: the list of `request` into `path`, only the rows that pass `filter` when
// one is given. A list that names slots first loads yasei.txt into `slot_names`, the
// table of the program's run. `progress`, when given, follows the list and can stop it.
ListResult write_list_command(const ListKind& kind, const ListRequest& request, SlotNameTable& slot_names,
                              const char* path, const RowFilter* filter = nullptr,
                              ListEncoding encoding = ListEncoding::cp932, SearchProgress* progress = nullptr);

}  // namespace quillmarsh

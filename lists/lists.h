// The five list writers. Each writes its whole file at `path` (or "-", standard output)
// and reports the file name with the system's reason when it could not be written.
#pragma once

#include <cstdint>

#include "core/random_table.h"
#include "lists/list_output.h"
#include "lists/list_request.h"

namespace quillmarsh {

ListResult write_fixed_list(const ListRequest& request, const char* path);
ListResult write_wild_list(const ListRequest& request, const char* path);
ListResult write_egg_list(const ListRequest& request, const char* path);
ListResult write_delivery_list(const ListRequest& request, const char* path);
ListResult write_dome_list(const ListRequest& request, const char* path);

// The rows alone, for any sink (benchmarks, fuzzing).
void write_fixed_rows(const ListRequest& request, ListOutput& out);
void write_wild_rows(const ListRequest& request, ListOutput& out);  // with this run's slot names
void write_egg_rows(const ListRequest& request, ListOutput& out);
void write_delivery_rows(const ListRequest& request, ListOutput& out);
void write_dome_rows(const ListRequest& request, ListOutput& out);

constexpr int stat_value(std::uint32_t value) {
    return static_cast<int>(value >> 27);
}

}  // namespace quillmarsh

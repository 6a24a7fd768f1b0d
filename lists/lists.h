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

// Each list's header lines, and its rows for the positions of row_positions(request).
void write_fixed_header(const ListRequest& request, ListOutput& out);
void write_fixed_rows(const ListRequest& request, ListOutput& out);
void write_wild_header(const ListRequest& request, ListOutput& out);
void write_wild_rows(const ListRequest& request, ListOutput& out);  // with this run's slot names
void write_egg_header(const ListRequest& request, ListOutput& out);
void write_egg_rows(const ListRequest& request, ListOutput& out);
void write_delivery_header(const ListRequest& request, ListOutput& out);
void write_delivery_rows(const ListRequest& request, ListOutput& out);
void write_dome_header(const ListRequest& request, ListOutput& out);
void write_dome_rows(const ListRequest& request, ListOutput& out);

// Each list as write_list takes it: into a file, or any sink (tests, benchmarks, fuzzing).
inline constexpr ListFormat fixed_list{write_fixed_header, write_fixed_rows};
inline constexpr ListFormat wild_list{write_wild_header, write_wild_rows};
inline constexpr ListFormat egg_list{write_egg_header, write_egg_rows};
inline constexpr ListFormat delivery_list{write_delivery_header, write_delivery_rows};
inline constexpr ListFormat dome_list{write_dome_header, write_dome_rows};

constexpr int stat_value(std::uint32_t value) {
    return static_cast<int>(value >> 27);
}

}  // namespace quillmarsh

// Formatting of list rows into a large buffer, flushed in big chunks to a sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "lists/list_request.h"

namespace quillmarsh {

// Where flushed bytes go; returns 0 or the system's error number.
using ByteSink = int (*)(void* context, const char* bytes, std::size_t size);

class ListOutput {
public:
    ListOutput(ByteSink sink, void* context) : sink_(sink), context_(context) {}
    ListOutput(const ListOutput&) = delete;
    ListOutput& operator=(const ListOutput&) = delete;

    void text(const char* zero_terminated);
    void bytes(const char* data, std::size_t size);  // a field: at most a text buffer long
    template <std::size_t N>
    void literal(const char (&text)[N]) { bytes(text, N - 1); }
    template <std::size_t N, std::size_t M>
    void either(bool condition, const char (&yes)[N], const char (&no)[M]) {
        if (condition) literal(yes); else literal(no);
    }
    void comma() { literal(","); }
    void line_end() { literal("\r\n"); }
    void decimal(std::int64_t number);
    void hex8(std::uint32_t value);
    // The 色違い column, always last in its row.
    void colour_end(std::uint32_t pv, const ListRequest& request);

    // Returns 0 or the first error the sink reported; nothing reaches the sink after one.
    int flush();
    int error() const { return error_; }

private:
    static constexpr std::size_t capacity = 1 << 16;
    char* room(std::size_t size);

    ByteSink sink_;
    void* context_;
    int error_ = 0;
    std::size_t used_ = 0;
    char buffer_[capacity];
};

using RowWriter = void (*)(const ListRequest& request, ListOutput& out);

struct ListResult {
    const char* file_name;
    int error;  // 0, or the system's error number when the file could not be created or written
    bool ok() const { return error == 0; }
};

// Creates (or truncates) the file, writes every row, closes it, checking each step.
// "-" writes to standard output.
ListResult write_list_file(const char* path, const ListRequest& request, RowWriter write_rows);

}  // namespace quillmarsh

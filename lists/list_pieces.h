// Writing a whole list into a sink, long lists in pieces formatted on several threads.
#pragma once

#include "lists/list_file.h"
#include "lists/list_format.h"

namespace quillmarsh {

// The pieces reach the sink one after another, in the list's order. The result's error is
// 0 or the sink's first error (ENOMEM when a piece could not get memory, ECANCELED when
// the caller stopped the list); nothing reaches the sink after one. The file name is left
// to the caller.
ListResult write_list(const ListFormat& format, const ListContext& context, ByteSink sink, void* sink_context);

}  // namespace quillmarsh

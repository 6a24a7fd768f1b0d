// A long search's progress on one line of standard error, when a person is watching it.
#pragma once

#include <functional>

#include "lists/list_file.h"
#include "lists/row_filter.h"
#include "voice.h"

namespace quillmarsh {

// Runs `search` on a thread of its own; meanwhile, once it has taken longer than a moment and
// standard error is a terminal, shows how much of `positions` `progress` says is done, and
// clears the line at the end.
ListResult run_with_progress_line(const std::function<ListResult()>& search, const SearchProgress& progress,
                                  std::int64_t positions, const Voice& voice);

}  // namespace quillmarsh

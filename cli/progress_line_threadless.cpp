#include "progress_line.h"

// A build without threads (WebAssembly) has no second thread to draw the line while the
// search runs: the search runs alone, as it does when no terminal watches.
namespace quillmarsh {

ListResult run_with_progress_line(const std::function<ListResult()>& search, const SearchProgress&, std::int64_t,
                                  const Voice&) {
    return search();
}

}  // namespace quillmarsh

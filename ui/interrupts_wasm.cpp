#include "ui/interrupts.h"

#include <csignal>
#include <cstdlib>

// WebAssembly, in Node or in a page's worker: no signal reaches the program, and a search
// is stopped by ending its worker.
namespace quillmarsh {

void catch_interrupts(SearchProgress&, int) {}

void interrupts_reach_this_thread() {}

int interrupting_signal() { return 0; }

void end_by_signal(int signal) { std::_Exit(128 + signal); }

void end_for_broken_pipe() { std::_Exit(128 + SIGPIPE); }

}  // namespace quillmarsh

// What reaches a front end from outside while it writes a list. A signal that asks the
// program to end (Ctrl-C, SIGTERM, SIGHUP; Ctrl-C or Ctrl-Break on Windows) stops the
// list, which then fails as any failed list does (its new file removed, the list there
// before as it was), and the program ends as that signal would have ended it. A pipe whose reader has gone and a file size limit fail
// the write instead of ending the program.
#pragma once

#include "lists/row_filter.h"

namespace quillmarsh {

// Once, before any other thread starts. A signal sets progress.stop and, when wake_fd is
// not -1, writes a byte to it for an event loop to notice.
void catch_interrupts(SearchProgress& progress, int wake_fd = -1);

// Called by the thread that writes the list: a write blocked there returns at a signal,
// whichever thread the signal reached.
void interrupts_reach_this_thread();

// The signal that asked the program to end, or 0.
int interrupting_signal();

// Ends the program as `signal` does when nothing catches it; for after the list it stopped
// was cleaned up.
[[noreturn]] void end_by_signal(int signal);

// Standard output whose reader has gone (`| head`): the program ends without a word, as a
// program that did not catch SIGPIPE would.
[[noreturn]] void end_for_broken_pipe();

}  // namespace quillmarsh

// Ctrl-C and Ctrl-Break on Windows: a console's key reaches the program on a thread the
// system starts for it.
#include "ui/interrupts.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace quillmarsh {

namespace {

// A signal handler reaches the program's state through these alone.
SearchProgress* stopped_progress = nullptr;
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// On a thread of its own, which the system starts for the key.
BOOL WINAPI on_console_key(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    caught_signal.store(SIGINT);
    stopped_progress->stop.store(true);
    return TRUE;
}

}  // namespace

int interrupting_signal() { return caught_signal.load(); }

void catch_interrupts(SearchProgress& progress, int) {
    stopped_progress = &progress;
    SetConsoleCtrlHandler(on_console_key, TRUE);
}

void interrupts_reach_this_thread() {}

// A console program that Ctrl-C ends has this exit code.
void end_by_signal(int) { ExitProcess(STATUS_CONTROL_C_EXIT); }

void end_for_broken_pipe() { std::_Exit(1); }

}  // namespace quillmarsh

// Signals on Linux and the other POSIX systems.
#include "ui/interrupts.h"

#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace quillmarsh {

namespace {

// A signal handler reaches the program's state through these alone.
SearchProgress* stopped_progress = nullptr;
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

int wake_descriptor = -1;
std::atomic<pid_t> writer_thread{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void on_signal(int signal) {
    const int interrupted_errno = errno;
    caught_signal.store(signal);
    stopped_progress->stop.store(true);
    if (wake_descriptor >= 0) {
        const char byte = 0;
        [[maybe_unused]] const auto ignored = ::write(wake_descriptor, &byte, 1);
    }
    // Only a blocked write on the thread that runs this handler returns early.
    const pid_t writer = writer_thread.load();
    if (writer != 0 && writer != ::gettid()) ::tgkill(::getpid(), writer, signal);
    errno = interrupted_errno;
}

void on(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a write blocked on a pipe returns EINTR
    sigaction(signal, &action, nullptr);
}

}  // namespace

int interrupting_signal() { return caught_signal.load(); }

void catch_interrupts(SearchProgress& progress, int wake_fd) {
    stopped_progress = &progress;
    wake_descriptor = wake_fd;
    on(SIGPIPE, SIG_IGN);  // writes fail with EPIPE
    on(SIGXFSZ, SIG_IGN);  // writes fail with EFBIG
    // One the program was started to ignore (nohup, a background job) stays ignored.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) on(signal, on_signal);
    }
}

void interrupts_reach_this_thread() { writer_thread.store(::gettid()); }

void end_by_signal(int signal) {
    on(signal, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

void end_for_broken_pipe() { end_by_signal(SIGPIPE); }

}  // namespace quillmarsh

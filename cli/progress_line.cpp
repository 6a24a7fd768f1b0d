/*
 * Runs a search on a worker thread while the calling thread waits on a condition variable and
 * redraws a percentage on standard error. The mutex guards the result and the finished flag; the
 * progress count is read separately as an atomic.
 */
#include "progress_line.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace quillmarsh {

namespace {

using namespace std::chrono_literals;

constexpr auto quiet_time = 1s;  // a search shorter than this shows nothing
constexpr auto redraw_time = 200ms;

void show(const Voice& voice, std::int64_t done, std::int64_t positions) {
    std::string line(1, '\r');
    line += progress_words(voice, done, positions);
    speak(voice, stderr, line);
    std::fflush(stderr);
}

void clear_line() {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace

ListResult run_with_progress_line(const std::function<ListResult()>& search, const SearchProgress& progress,
                                  std::int64_t positions, const Voice& voice) {
    // With standard error redirected, the search runs on the calling thread and nothing is drawn.
    if (!isatty(fileno(stderr))) return search();
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    ListResult result;
    std::thread worker([&] {
        ListResult r = search();
        std::lock_guard lock(mutex);
        result = r;
        done = true;
        finished.notify_one();
    });
    bool shown = false;
    {
        std::unique_lock lock(mutex);
        // The predicate makes a search that finishes before this wait begins count as finished,
        // and absorbs spurious wakeups.
        if (!finished.wait_for(lock, quiet_time, [&] { return done; })) {
            while (!finished.wait_for(lock, redraw_time, [&] { return done; })) {
                show(voice, progress.done.load(std::memory_order_relaxed), positions);
                shown = true;
            }
        }
    }
    worker.join();
    // A search that ended within the quiet time has drawn nothing, so no escape sequence is
    // written either.
    if (shown) clear_line();
    return result;
}

}  // namespace quillmarsh

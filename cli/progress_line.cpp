#include "progress_line.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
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

void show(std::int64_t done, std::int64_t positions) {
    const double part = positions > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(positions) : 100.0;
    std::fprintf(stderr, "\rsearching: %5.1f%% (%lld of %lld counts)", part, static_cast<long long>(done),
                 static_cast<long long>(positions));
    std::fflush(stderr);
}

void clear_line() {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace

ListResult run_with_progress_line(const std::function<ListResult()>& search, const SearchProgress& progress,
                                  std::int64_t positions) {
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
        if (!finished.wait_for(lock, quiet_time, [&] { return done; })) {
            while (!finished.wait_for(lock, redraw_time, [&] { return done; })) {
                show(progress.done.load(std::memory_order_relaxed), positions);
                shown = true;
            }
        }
    }
    worker.join();
    if (shown) clear_line();
    return result;
}

}  // namespace quillmarsh

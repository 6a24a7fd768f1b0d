// Rows per second of each list writer at the full range of counts (0 to 9990), into a
// sink that only counts bytes and into a real file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "lists/list_file.h"
#include "lists/list_pieces.h"
#include "lists/lists.h"
#include "lists/slot_names.h"

namespace {

using namespace quillmarsh;

// The last count is itself a row, so 0 to 9990 makes 9991 rows.
constexpr std::int64_t full_range_rows = max_last_count + 1;

ListRequest full_range(bool final_only = false) {
    ListRequest request;
    request.initial_seed = 0x0123456789ABCDEF;
    request.first = 0;
    request.last = max_last_count;
    request.omote_id = 12345;
    request.ura_id = 54321;
    request.final_only = final_only;
    return request;
}

// Slot names of a typical yasei.txt: short CP932 names.
const SlotNameTable& typical_slot_names() {
    // Built on the first call and kept until the program ends, so the address each context takes
    // of it stays valid for all the benchmarks.
    static const SlotNameTable names = [] {
        SlotNameTable table;
        for (int slot = 0; slot < appearance_slot_count; ++slot) std::snprintf(table.names[slot], 256, "slot%02d", slot);
        return table;
    }();
    return names;
}

// context is the running total that into_memory owns; the bytes themselves are dropped, so the
// sink adds almost nothing to the time measured.
int count_bytes(void* context, const char*, std::size_t size) {
    *static_cast<std::size_t*>(context) += size;
    return 0;
}

void report(benchmark::State& state, std::size_t bytes_per_list) {
    // This kind of counter is multiplied by the number of iterations and divided by the time, so
    // it takes the rows of one list, not a total.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(full_range_rows), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_per_list));
}

void into_memory(benchmark::State& state, const ListFormat* format, ListRequest request) {
    const ListContext context{request, &typical_slot_names()};
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Starts again for each list, so that bytes ends as the size of one; report multiplies it
        // by the iterations, and a running total would be multiplied twice.
        bytes = 0;
        benchmark::DoNotOptimize(write_list(*format, context, count_bytes, &bytes));
    }
    report(state, bytes);
}

// The process id in the name keeps two benchmarks running at once from writing over each other's
// file.
std::string scratch_path() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/quillmarsh-bench-" + std::to_string(getpid()) + ".txt";
}

void into_file(benchmark::State& state, const ListFormat* format, ListRequest request) {
    const ListContext context{request, &typical_slot_names()};
    const std::string path = scratch_path();
    for (auto _ : state) {
        const ListResult result = write_list_file(*format, context, path.c_str());
        if (!result.ok()) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError(std::strerror(result.error));
            break;
        }
    }
    // The size is taken from the last file after the timed loop, so measuring it costs the result
    // nothing; it stays 0 if the file cannot be opened.
    std::size_t bytes = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        bytes = static_cast<std::size_t>(std::ftell(file));
        std::fclose(file);
    }
    std::remove(path.c_str());
    report(state, bytes);
}

struct Writer {
    const char* name;
    const ListFormat* format;
    bool final_only;
};
constexpr Writer writers[] = {
    {"fixed", &fixed_list, false},       {"wild", &wild_list, false},
    {"egg_final", &egg_list, true},      {"egg_per_step", &egg_list, false},
    {"delivery", &delivery_list, false}, {"dome", &dome_list, false},
};

// The lambda runs while the program's static objects are set up, so the twelve benchmarks are
// registered before the main of BENCHMARK_MAIN looks for them. The value only gives the lambda a
// reason to run.
const bool registered = [] {
    for (const Writer& w : writers) {
        benchmark::RegisterBenchmark((std::string("memory/") + w.name).c_str(), into_memory, w.format, full_range(w.final_only));
        benchmark::RegisterBenchmark((std::string("file/") + w.name).c_str(), into_file, w.format, full_range(w.final_only));
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();

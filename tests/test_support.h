// Helpers shared by the engine tests: lists in memory, line-by-line comparison, a
// scratch working folder, and a plain step-by-step generator to compare against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>  // and the clocks: <chrono> itself has a text that CP932 cannot hold
#include <vector>

#include "lists/list_kinds.h"
#include "lists/list_pieces.h"
#include "lists/list_request.h"
#include "lists/lists.h"
#include "lists/slot_names.h"

namespace quillmarsh::testing {

inline int append_to_string(void* context, const char* bytes, std::size_t size) {
    static_cast<std::string*>(context)->append(bytes, size);
    return 0;
}

// A whole list in memory, through the same pieces as a file; the wild list with the
// test's own slot names.
inline std::string list_bytes(const ListFormat& format, const ListRequest& request,
                              const SlotNameTable* slot_names = nullptr, const RowFilter* filter = nullptr) {
    std::string bytes;
    const int error = write_list(format, ListContext{request, slot_names, filter}, append_to_string, &bytes).error;
    EXPECT_EQ(error, 0) << "a memory sink cannot fail";
    return bytes;
}

// Lines as they must stand in a file: each ended by CR LF.
inline std::string crlf_lines(std::initializer_list<const char*> lines) {
    std::string bytes;
    for (const char* line : lines) bytes.append(line).append("\r\n");
    return bytes;
}

inline std::vector<std::string> split_crlf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = bytes.find("\r\n", begin)) != std::string::npos; begin = end + 2)
        lines.push_back(bytes.substr(begin, end - begin));
    if (begin != bytes.size()) lines.push_back(bytes.substr(begin) + "<no CR LF>");
    return lines;
}

// Says which line differs, not just that the lists do: printing two whole lists of a million
// rows, as EXPECT_EQ does, can take gigabytes. Streams a case's name as any EXPECT does:
//   EXPECT_SAME_LIST(list_bytes(fixed_list, request), expected) << c.what;
inline ::testing::AssertionResult same_list(const std::string& actual, const std::string& expected) {
    const auto actual_lines = split_crlf(actual);
    const auto expected_lines = split_crlf(expected);
    const std::size_t common = std::min(actual_lines.size(), expected_lines.size());
    for (std::size_t line = 0; line < common; ++line)
        if (actual_lines[line] != expected_lines[line])
            return ::testing::AssertionFailure() << "line " << line + 1 << " is " << ::testing::PrintToString(actual_lines[line])
                                                 << ", not " << ::testing::PrintToString(expected_lines[line]);
    if (actual_lines.size() > common)
        return ::testing::AssertionFailure() << "line " << common + 1 << " is " << ::testing::PrintToString(actual_lines[common])
                                             << ", where the list should end (" << expected_lines.size() << " lines)";
    if (expected_lines.size() > common)
        return ::testing::AssertionFailure() << "the list ends after " << common << " lines, where line " << common + 1
                                             << " should be " << ::testing::PrintToString(expected_lines[common]);
    if (actual != expected) return ::testing::AssertionFailure() << "the same lines, but not the same bytes";
    return ::testing::AssertionSuccess();
}

#define EXPECT_SAME_LIST(actual, expected) EXPECT_TRUE(::quillmarsh::testing::same_list((actual), (expected)))
#define ASSERT_SAME_LIST(actual, expected) ASSERT_TRUE(::quillmarsh::testing::same_list((actual), (expected)))

inline std::string read_file(const std::filesystem::path& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.string().c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) != 0;) bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes;
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Runs each test in an empty folder of its own, as the window runs in its working folder.
class InScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Unique per process too: the same test may run in two builds at once.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quillmarsh-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                   std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

// What the working folder holds, by name: a list that failed leaves nothing of its own.
inline std::set<std::string> folder_names() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// Waits for a condition that only a hang keeps from coming; false, and a failure that says
// what was awaited, when it has not come within the deadline.
template <class Condition>
bool wait_until(Condition&& condition, const std::string& what,
                std::chrono::seconds deadline = std::chrono::seconds(120)) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "no " << what << " within " << deadline.count() << " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits for the file to hold bytes.
inline bool has_bytes_soon(const std::filesystem::path& file) {
    return wait_until(
        [&] {
            std::error_code error;
            return std::filesystem::file_size(file, error) > 0 && !error;
        },
        "byte in " + file.string());
}

// A test that writes a list of every row of every count relies on stopping it soon; should
// the stop not work, this ends the test before the list fills the disk.
class FolderSizeGuard {
public:
    explicit FolderSizeGuard(std::filesystem::path folder, std::uintmax_t most_bytes = std::uintmax_t{1} << 30)
        : watcher_([this, folder = std::move(folder), most_bytes] {
              while (!done_.load()) {
                  if (bytes_in(folder) > most_bytes) {
                      std::fprintf(stderr, "the list outgrew %ju bytes: its stop did not work\n", most_bytes);
                      std::abort();
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~FolderSizeGuard() {
        done_.store(true);
        watcher_.join();
    }
    FolderSizeGuard(const FolderSizeGuard&) = delete;
    FolderSizeGuard& operator=(const FolderSizeGuard&) = delete;

private:
    static std::uintmax_t bytes_in(const std::filesystem::path& folder) {
        std::uintmax_t bytes = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::uintmax_t size = entry.file_size(error);
            if (!error) bytes += size;
        }
        return bytes;
    }

    std::atomic<bool> done_{false};
    std::thread watcher_;
};

// A list a player had before: it must come out of a failed list byte for byte.
inline const std::string older_list = "an older list, complete\r\n0,1,2\r\n";

inline ListRequest example_request(std::uint64_t seed, std::int32_t offset, std::int32_t first, std::int32_t last) {
    ListRequest request;
    request.initial_seed = seed;
    request.offset = offset;
    request.first = first;
    request.last = last;
    return request;
}

// The item of the search window's list choice that offers a list: its place in the table.
inline int list_item(std::string_view list_name) {
    for (std::size_t i = 0; i < list_kind_count; ++i)
        if (list_name == list_kinds[i].name) return static_cast<int>(i);
    return -1;
}

// The main window's form as the searches of the tests read it: a seed, an offset of 3 and
// both IDs, the range typed as the form starts.
inline FormReading form_request(bool final_only = false, bool kawarazu = false) {
    FormReading form;
    ListRequest& request = form.request;
    request = example_request(0x0123456789ABCDEF, 3, 0, 1000);
    request.omote_id = 12345;
    request.ura_id = 54321;
    request.final_only = final_only;
    request.with_kawarazu = kawarazu;
    form.typed_last = request.last;
    return form;
}

// The seed `steps` positions before `seed`: rows can be built around a chosen value.
inline std::uint64_t seed_before(std::uint64_t seed, int steps) {
    constexpr std::uint64_t multiplier = 0x5D588B656C078965;
    std::uint64_t inverse = multiplier;  // Newton's iteration doubles the correct low bits
    for (int i = 0; i < 6; ++i) inverse *= 2 - multiplier * inverse;
    for (int i = 0; i < steps; ++i) seed = (seed - 0x269EC3) * inverse;
    return seed;
}

// The generator stepped one position at a time, nothing clever: values[k] is position from + k.
inline std::vector<std::uint32_t> plain_values(std::uint64_t seed, std::int64_t from, std::int64_t count) {
    for (std::int64_t k = 0; k < from; ++k) seed = seed * 0x5D588B656C078965 + 0x269EC3;
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        values.push_back(static_cast<std::uint32_t>(seed >> 32));
        seed = seed * 0x5D588B656C078965 + 0x269EC3;
    }
    return values;
}

// The dome list of a whole line-up over every count: it keeps almost nothing and runs for
// minutes however fast the search, so it is still writing when it is stopped. Its header
// reaches the file at once.
struct LongSearch {
    ListRequest request = example_request(0x0123456789ABCDEF, 0, 0, 2147483647);
    RowFilter filter;
    LongSearch() {
        filter.lineup = {0, 1, 2, 3, 4, 5};
        filter.lineup_length = 6;
    }
};

}  // namespace quillmarsh::testing

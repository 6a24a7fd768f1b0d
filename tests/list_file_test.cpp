#include <gtest/gtest.h>

#include <cerrno>
#include <atomic>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "lists/list_file.h"
#include "lists/list_kinds.h"
#include "lists/list_pieces.h"
#include "lists/lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::folder_names;
using testing::InScratchFolder;
using testing::older_list;
using testing::read_file;

class ListFile : public InScratchFolder {};

// An encoder whose memory runs out at its `fails_at`th write (or at its finish, past the
// last write), while the formatters of a long list are running.
struct EncoderOutOfMemory {
    // Counted from 1. With 0 no write matches, because `writes` is raised before it is compared,
    // and the throw is left to the finish.
    int fails_at;
    int writes = 0;
};
// Passes the bytes on unchanged and returns the sink's own result. The throw comes before the sink
// is called: with `fails_at` 5, four writes get through and nothing of the fifth.
int encode_until_memory_runs_out(void* self, const char* bytes, std::size_t size, ByteSink sink, void* sink_context) {
    auto& encoder = *static_cast<EncoderOutOfMemory*>(self);
    if (++encoder.writes == encoder.fails_at) throw std::bad_alloc();
    return sink(sink_context, bytes, size);
}
int finish_until_memory_runs_out(void* self, ByteSink, void*) {
    if (static_cast<EncoderOutOfMemory*>(self)->fails_at == 0) throw std::bad_alloc();
    return 0;
}

TEST_F(ListFile, EveryCommandWritesItsFileInTheWorkingFolder) {
    const ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 3);
    SlotNameTable slot_names;
    std::set<std::string> names;
    for (const ListKind& kind : list_kinds) {
        EXPECT_EQ(find_list_kind(kind.name), &kind);
        const ListResult result = write_list_command(kind, request, slot_names, kind.file_name);
        EXPECT_TRUE(result.ok()) << kind.name;
        EXPECT_STREQ(result.file_name, kind.file_name);
        const std::string bytes = read_file(kind.file_name);
        const std::size_t header_lines = kind.format == &egg_list ? 2 : 1;
        EXPECT_EQ(testing::split_crlf(bytes).size(), header_lines + 4) << kind.name;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        names.insert(kind.file_name);
    }
    EXPECT_EQ(folder_names(), names);
    EXPECT_EQ(find_list_kind("window"), nullptr);
    EXPECT_EQ(find_list_kind(""), nullptr);
}

TEST_F(ListFile, ASecondRunReplacesTheWholeFile) {
    testing::write_file("koteilist.txt", std::string(100000, 'z'));
    const ListResult result = write_list_file(fixed_list, {testing::example_request(1, 0, 0, 0)}, "koteilist.txt");
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.file.previous_kept);
    EXPECT_FALSE(result.file.written_through);
    const std::string bytes = read_file("koteilist.txt");
    EXPECT_EQ(testing::split_crlf(bytes).size(), 2u);
    EXPECT_EQ(bytes.find('z'), std::string::npos);
    EXPECT_EQ(folder_names(), std::set<std::string>{"koteilist.txt"});
}

TEST_F(ListFile, TheNewFileIsHiddenBesideTheListAndNamesNoList) {
    const std::pair<const char*, const char*> names[] = {
        {"domelist.txt", ".domelist.txt.new"},
        {"lists/egglist.txt", "lists/.egglist.txt.new"},
        {"/tmp/a.b/list", "/tmp/a.b/.list.new"},
        {"./x", "./.x.new"},
    };
    for (const auto& [list, new_file] : names) EXPECT_EQ(new_file_name(list), new_file) << list;
}

// A name too long for a dot and ".new" more keeps as much of its start as fits, whole
// characters only, and a mark of the whole name, so that two such lists never share one.
TEST_F(ListFile, ANewFileOfALongNameFitsAFolderAndIsItsOwn) {
    const std::string ascii(250, 'a');
    std::string kana;  // あ in UTF-8, three bytes
    while (kana.size() + 3 <= 250) kana += "\xE3\x81\x82";
    struct Case {
        std::string list;
        bool cut;
    };
    const Case cases[] = {
        {ascii, false}, {ascii + ".txt", true}, {ascii + ".csv", true}, {kana + ".txt", true},
        {"lists/" + ascii + ".txt", true},
    };
    std::set<std::string> made;
    for (const Case& c : cases) {
        const std::string list_name = c.list.substr(c.list.rfind('/') + 1);
        const std::string made_name = new_file_name(c.list);
        const std::string name = made_name.substr(made_name.rfind('/') + 1);
        EXPECT_EQ(made_name.substr(0, made_name.size() - name.size()), c.list.substr(0, c.list.size() - list_name.size()));
        EXPECT_LE(name.size(), 255u) << c.list;
        EXPECT_TRUE(name.starts_with(".") && name.ends_with(".new")) << name;
        EXPECT_EQ(name.size() < list_name.size() + 5, c.cut) << name;
        if (list_name.starts_with("\xE3")) {
            EXPECT_EQ(name.find("~") % 3, 1u) << "a character cut in two: " << name;
        }
        EXPECT_TRUE(made.insert(made_name).second) << "two lists share " << made_name;
    }
    ASSERT_TRUE(write_list_file(fixed_list, {testing::example_request(1, 0, 0, 3)}, (ascii + ".txt").c_str()).ok());
    EXPECT_EQ(folder_names(), std::set<std::string>{ascii + ".txt"});
}

// A stop before the list's first write, or part-way, and an encoder whose memory runs out
// at its first write, a later one or its finish: with and without a list there before.
TEST_F(ListFile, AListNotWrittenLeavesThePreviousOneAsItWasAndNothingOfItsOwn) {
    enum class Fault { stop_first, stop_part_way, memory_first, memory_later, memory_at_finish };
    for (Fault fault : {Fault::stop_first, Fault::stop_part_way, Fault::memory_first, Fault::memory_later,
                        Fault::memory_at_finish}) {
        for (bool previous : {true, false}) {
            const std::string what = std::to_string(static_cast<int>(fault)) + (previous ? " over a list" : " alone");
            std::filesystem::remove("domelist.txt");
            if (previous) testing::write_file("domelist.txt", older_list);
            const testing::LongSearch search;
            SearchProgress progress;
            ListContext context{search.request, nullptr, &search.filter, &progress};
            EncoderOutOfMemory encoder_state{fault == Fault::memory_first ? 1 : fault == Fault::memory_later ? 5 : 0};
            const OutputEncoder encoder{encode_until_memory_runs_out, finish_until_memory_runs_out, &encoder_state};
            const bool stops = fault == Fault::stop_first || fault == Fault::stop_part_way;
            if (!stops) context = {testing::example_request(1, 0, 0, 300000)};
            progress.stop = fault == Fault::stop_first;
            ListResult result;
            std::thread writer([&] { result = write_list_file(dome_list, context, "domelist.txt", stops ? nullptr : &encoder); });
            if (fault == Fault::stop_part_way) {
                EXPECT_TRUE(testing::has_bytes_soon(".domelist.txt.new")) << what << ": the header never reached the new file";
                progress.stop = true;
            }
            writer.join();
            EXPECT_EQ(result.error, stops ? ECANCELED : ENOMEM) << what;
            EXPECT_STREQ(result.file_name, "domelist.txt") << what;
            EXPECT_EQ(result.file.previous_kept, previous) << what;
            EXPECT_EQ(result.file.leftover_error, 0) << what;
            if (previous) {
                EXPECT_SAME_LIST(read_file("domelist.txt"), older_list) << what;
            }
            EXPECT_EQ(folder_names(), previous ? std::set<std::string>{"domelist.txt"} : std::set<std::string>{}) << what;
        }
    }
}

// A kill that nothing catches leaves the new file; the next list of that name writes over
// it, or removes it when that list fails too.
TEST_F(ListFile, ANewFileLeftByAKilledRunIsTakenOverByTheNext) {
    const std::string leftover(300000, 'x');
    testing::write_file(".haitatulist.txt.new", leftover);
    const ListRequest request = testing::example_request(1, 0, 0, 5);
    ASSERT_TRUE(write_list_file(delivery_list, {request}, "haitatulist.txt").ok());
    EXPECT_SAME_LIST(read_file("haitatulist.txt"), testing::list_bytes(delivery_list, request));
    EXPECT_EQ(folder_names(), std::set<std::string>{"haitatulist.txt"});

    testing::write_file(".haitatulist.txt.new", leftover);
    SearchProgress stopped;
    stopped.stop = true;
    const ListResult result = write_list_file(delivery_list, {request, nullptr, nullptr, &stopped}, "haitatulist.txt");
    EXPECT_EQ(result.error, ECANCELED);
    EXPECT_TRUE(result.file.previous_kept);
    // Stopped before it started, the list touched nothing: the leftover waits for the next.
    EXPECT_EQ(folder_names(), (std::set<std::string>{".haitatulist.txt.new", "haitatulist.txt"}));

    EncoderOutOfMemory state{1};
    const OutputEncoder failing{encode_until_memory_runs_out, finish_until_memory_runs_out, &state};
    EXPECT_EQ(write_list_file(delivery_list, {request}, "haitatulist.txt", &failing).error, ENOMEM);
    EXPECT_EQ(folder_names(), std::set<std::string>{"haitatulist.txt"});
    EXPECT_SAME_LIST(read_file("haitatulist.txt"), testing::list_bytes(delivery_list, request));
}

// The folder is named as what stands in the way, with the system's number for it.
TEST_F(ListFile, AFolderOfTheListsNameIsNamed) {
    std::filesystem::create_directory("domelist.txt");
    const ListResult result = write_list_file(dome_list, {testing::example_request(1, 0, 0, 3)}, "domelist.txt");
    EXPECT_FALSE(result.ok());
    EXPECT_STREQ(result.file_name, "domelist.txt");
#ifdef _WIN32
    EXPECT_EQ(result.error, EACCES);
#else
    EXPECT_EQ(result.error, EISDIR);
#endif
    EXPECT_EQ(result.file.in_the_way, InTheWay::folder_of_that_name);
    EXPECT_EQ(result.file.in_the_way_name, "domelist.txt");
    EXPECT_FALSE(result.file.previous_kept);
    EXPECT_TRUE(std::filesystem::is_directory("domelist.txt"));
    EXPECT_EQ(folder_names(), std::set<std::string>{"domelist.txt"});
}

// Takes `accepted` calls, then fails every call.
struct FailingSink {
    int accepted;
    int calls = 0;
    std::string bytes;
};

int take_then_fail(void* context, const char* bytes, std::size_t size) {
    FailingSink& sink = *static_cast<FailingSink*>(context);
    // Compares the count before this call: with `accepted` 1 the first call passes (0 >= 1 is
    // false) and the second fails (1 >= 1). Refused calls are counted too, hence the `accepted` +
    // 1 in the tests.
    if (sink.calls++ >= sink.accepted) return ENOSPC;
    sink.bytes.append(bytes, size);
    return 0;
}

TEST(ListPieces, ASinkErrorStopsTheListAndWhatCameBeforeIsItsStart) {
    const ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 99999);
    const std::string whole = testing::list_bytes(dome_list, request);
    // The 100000 rows must take more than 40 sink calls, or the last round would end without an
    // error.
    for (int accepted : {0, 1, 7, 40}) {
        FailingSink sink{accepted, 0, {}};
        EXPECT_EQ(write_list(dome_list, {request}, take_then_fail, &sink).error, ENOSPC) << accepted;
        EXPECT_EQ(sink.calls, accepted + 1) << "called again after its error";
        EXPECT_EQ(sink.bytes.empty(), accepted == 0);
        EXPECT_SAME_LIST(sink.bytes, whole.substr(0, sink.bytes.size())) << accepted;
    }
}

// The first 256 rows are short, the rest much longer, so every later piece outgrows its
// buffer and reaches the sink in two parts.
void rows_that_grow(const ListContext& context, ListOutput& out) {
    const PositionRange rows = row_positions(context.request);
    for (std::int64_t p = rows.first; p <= rows.last; ++p) {
        out.count(p);
        // The row at 255 has 5 bytes with its CRLF, the one at 256 has 43: three digits, these 38
        // bytes and the CRLF.
        if (p >= 256) out.literal(",0123456789012345678901234567890123456");
        out.line_end();
    }
}
void no_header(const ListContext&, ListOutput&) {}
constexpr ListFormat growing_rows{no_header, rows_that_grow};

TEST(ListPieces, PiecesThatOutgrowTheirBufferStopAtTheFirstSinkError) {
    const ListRequest request = testing::example_request(1, 0, 0, 400000);
    const std::string whole = testing::list_bytes(growing_rows, request);
    ASSERT_EQ(testing::split_crlf(whole).size(), 400001u);
    for (int accepted : {0, 1, 2, 3, 6}) {
        FailingSink sink{accepted, 0, {}};
        EXPECT_EQ(write_list(growing_rows, {request}, take_then_fail, &sink).error, ENOSPC) << accepted;
        EXPECT_EQ(sink.calls, accepted + 1) << "called again after its error";
        EXPECT_SAME_LIST(sink.bytes, whole.substr(0, sink.bytes.size())) << accepted;
    }
}

// Rows of 39 bytes; a piece that reaches position 50000 cannot be formatted.
void header_line(const ListContext&, ListOutput& out) { out.literal("header\r\n"); }
void rows_until_memory_runs_out(const ListContext& context, ListOutput& out) {
    const PositionRange rows = row_positions(context.request);
    // Tested before the loop, so a piece that fails does so before it writes a row.
    if (rows.last >= 50000) throw std::bad_alloc();
    for (std::int64_t p = rows.first; p <= rows.last; ++p) out.literal("0123456789012345678901234567890123456\r\n");
}
constexpr ListFormat runs_out_of_memory{header_line, rows_until_memory_runs_out};

TEST(ListPieces, AListThatRunsOutOfMemoryIsAnErrorNotACrash) {
    for (std::int32_t first : {0, 60000}) {  // a later piece, on another thread; the first piece
        std::string bytes;
        const ListRequest request = testing::example_request(1, 0, first, 99999);
        EXPECT_EQ(write_list(runs_out_of_memory, {request}, testing::append_to_string, &bytes).error, ENOMEM) << first;
        // At most the 8 bytes of the header and the rows 0 to 49999, 1950008 bytes in all. Pieces
        // that end below 50000 may arrive, one that reaches it may not.
        EXPECT_LE(bytes.size(), 8 + 50000 * 39u) << first;
        // Starting at 60000 the first piece already throws, and not even the header may have
        // reached the sink.
        EXPECT_EQ(bytes.empty(), first != 0) << first;
    }
}

// Rows that only the thread that writes the list may format: a formatter thread finds no
// memory for them, as under a memory limit, or must not be started at all.
std::thread::id list_writer;
std::atomic<bool> formatted_elsewhere{false};
void dome_header(const ListContext& context, ListOutput& out) { dome_list.header(context, out); }
void rows_on_the_writers_thread(const ListContext& context, ListOutput& out) {
    if (std::this_thread::get_id() != list_writer) {
        formatted_elsewhere = true;
        throw std::bad_alloc();
    }
    dome_list.rows(context, out);
}
constexpr ListFormat writers_rows{dome_header, rows_on_the_writers_thread};

// Formatters that cannot get memory drop out; the list is written all the same, whole.
// With one thread asked for, no other thread formats a row.
TEST(ListPieces, AListThatOneThreadCanWriteIsWrittenWhateverTheOthersCannot) {
    const ListRequest request = testing::example_request(0x0123456789ABCDEF, 0, 0, 99999);
    const std::string whole = testing::list_bytes(dome_list, request);
    for (ListThreads threads : {ListThreads::all, ListThreads::one}) {
        list_writer = std::this_thread::get_id();
        formatted_elsewhere = false;
        std::string bytes;
        EXPECT_EQ(write_list(writers_rows, {request}, testing::append_to_string, &bytes, threads).error, 0);
        EXPECT_SAME_LIST(bytes, whole);
        if (threads == ListThreads::one) {
            EXPECT_FALSE(formatted_elsewhere) << "a formatter thread was started";
        }
    }
}

// What a sink was handed, and the most it was handed at once.
struct LargestHandOver {
    std::string bytes;
    std::size_t largest = 0;
};

int keep_largest(void* context, const char* bytes, std::size_t size) {
    LargestHandOver& sink = *static_cast<LargestHandOver*>(context);
    sink.bytes.append(bytes, size);
    sink.largest = std::max(sink.largest, size);
    return 0;
}

// The thread that writes the list hands its rows on as it formats them, however they grow
// past what the first rows foretold: it needs no memory beyond its own buffer, so what one
// thread can write under a memory limit is written.
TEST(ListPieces, TheWritersOwnPiecesNeedNoMemoryBeyondItsBuffer) {
    const ListRequest request = testing::example_request(1, 0, 0, 400000);
    const std::string whole = testing::list_bytes(growing_rows, request);
    LargestHandOver sink;
    EXPECT_EQ(write_list(growing_rows, {request}, keep_largest, &sink, ListThreads::one).error, 0);
    EXPECT_SAME_LIST(sink.bytes, whole);
    EXPECT_LE(sink.largest, ListOutput::capacity);
}

TEST_F(ListFile, AnEncoderThatRunsOutOfMemoryFailsTheListNotTheProgram) {
    const ListRequest request = testing::example_request(1, 0, 0, 300000);
    for (int fails_at : {1, 5, 0}) {
        // A new state for each round, since `writes` is not set back after a run.
        EncoderOutOfMemory state{fails_at};
        const OutputEncoder encoder{encode_until_memory_runs_out, finish_until_memory_runs_out, &state};
        const ListResult result = write_list_file(dome_list, {request}, "domelist.txt", &encoder);
        EXPECT_EQ(result.error, ENOMEM) << fails_at;
        EXPECT_FALSE(std::filesystem::exists("domelist.txt")) << fails_at << ": a cut-off list is left";
    }
}

}  // namespace
}  // namespace quillmarsh

// What a list does on Linux that Windows has no counterpart of: links, hard links, named
// pipes, devices, a file size limit, locks, and a reader that keeps the previous list open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "lists/list_file.h"
#include "lists/lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

namespace fs = std::filesystem;
using testing::folder_names;
using testing::older_list;
using testing::read_file;

class ListFilePosix : public testing::InScratchFolder {};

const ListRequest whole_range = testing::example_request(0x0123456789ABCDEF, 0, 0, 9990);

// A limit on the size of the files this process writes, as `ulimit -f` sets it: a list
// longer than that fails part-way with EFBIG, its signal ignored as the programs do.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal_before_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_before_);
    }

private:
    rlimit before_{};
    void (*signal_before_)(int) = nullptr;
};

// A device of the test's own, in its folder, where the test may make one (root): a list that
// went wrong could replace this, never the system's. A user who may not make one cannot
// replace the system's either.
std::string own_device(const char* name, const char* system_device, unsigned minor) {
    if (::mknod(name, S_IFCHR | 0666, makedev(1, minor)) == 0) return fs::absolute(name).string();
    return system_device;
}

TEST_F(ListFilePosix, ADiskThatFillsUpIsReportedNotSwallowed) {
    const std::string full = own_device("full", "/dev/full", 7);
    fs::create_symlink(full, "haitatulist.txt");
    for (std::int32_t last : {0, 9990}) {  // one small write at the close, many on the way
        const ListResult result = write_list_file(delivery_list, {testing::example_request(1, 0, 0, last)}, "haitatulist.txt");
        EXPECT_FALSE(result.ok()) << last;
        EXPECT_EQ(result.error, ENOSPC) << last;
        EXPECT_TRUE(result.file.written_through) << last;
        EXPECT_FALSE(result.file.previous_kept) << last;
    }
    EXPECT_TRUE(fs::is_symlink("haitatulist.txt"));
    EXPECT_TRUE(fs::is_character_file(full));
    fs::remove("full");
    EXPECT_EQ(folder_names(), std::set<std::string>{"haitatulist.txt"});
}

// The name as the player left it: the list itself, a link to it, two links in a row (the
// first relative, into a folder of its own), or a link to where no file is yet. Each is
// written, then cut off by a file size limit: the file at the end of the links has the new
// list, then still has it; every link stays a link; nothing else is left anywhere.
TEST_F(ListFilePosix, AListTakesThePlaceOfTheFileAtTheEndOfItsLinks) {
    struct Case {
        const char* what;
        const char* target;  // where the list ends up
        bool previous;
    };
    const Case cases[] = {
        {"the list itself", "domelist.txt", true},
        {"a link to a list", "kept/domelist.txt", true},
        {"two links to a list", "kept/deeper/list", true},
        {"a link to nothing", "kept/not-yet.txt", false},
    };
    const std::string written = testing::list_bytes(dome_list, whole_range);
    for (const Case& c : cases) {
        fs::remove_all("kept");
        fs::remove("domelist.txt");
        fs::create_directories("kept/deeper");
        if (c.previous) testing::write_file(c.target, older_list);
        if (c.target == std::string("kept/deeper/list")) {
            fs::create_symlink("deeper/list", "kept/link");
            fs::create_symlink(fs::absolute("kept/link"), "domelist.txt");
        } else if (c.target != std::string("domelist.txt")) {
            fs::create_symlink(c.target, "domelist.txt");
        }
        const auto links_stay = [&] { return c.target == std::string("domelist.txt") || fs::is_symlink("domelist.txt"); };

        {
            const FileSizeLimit limit(16 * 1024);
            const ListResult cut_off = write_list_file(dome_list, {whole_range}, "domelist.txt");
            EXPECT_EQ(cut_off.error, EFBIG) << c.what;
            EXPECT_EQ(cut_off.file.previous_kept, c.previous) << c.what;
        }
        EXPECT_TRUE(links_stay()) << c.what;
        if (c.previous) {
            EXPECT_SAME_LIST(read_file(c.target), older_list) << c.what;
        }
        EXPECT_EQ(fs::exists(c.target), c.previous) << c.what;

        ASSERT_TRUE(write_list_file(dome_list, {whole_range}, "domelist.txt").ok()) << c.what;
        EXPECT_TRUE(links_stay()) << c.what;
        EXPECT_SAME_LIST(read_file(c.target), written) << c.what;
        {
            const FileSizeLimit limit(16 * 1024);
            EXPECT_EQ(write_list_file(dome_list, {whole_range}, "domelist.txt").error, EFBIG) << c.what;
        }
        EXPECT_SAME_LIST(read_file(c.target), written) << c.what;

        std::set<std::string> everything;
        for (const auto& entry : fs::recursive_directory_iterator(".")) everything.insert(entry.path().string());
        std::set<std::string> expected{"./domelist.txt", "./kept", "./kept/deeper"};
        expected.insert("./" + std::string(c.target));
        if (c.target == std::string("kept/deeper/list")) expected.insert("./kept/link");
        EXPECT_EQ(everything, expected) << c.what;
    }
}

TEST_F(ListFilePosix, ALinkThatLeadsInACircleIsReported) {
    fs::create_symlink("egglist.txt", "loop");
    fs::create_symlink("loop", "egglist.txt");
    const ListResult result = write_list_file(egg_list, {testing::example_request(1, 0, 0, 3)}, "egglist.txt");
    EXPECT_EQ(result.error, ELOOP);
    EXPECT_EQ(folder_names(), (std::set<std::string>{"egglist.txt", "loop"}));
}

// A second name of the list, as a backup a player made, keeps the bytes it had.
TEST_F(ListFilePosix, AHardLinkToThePreviousListKeepsItsBytes) {
    testing::write_file("koteilist.txt", older_list);
    fs::create_hard_link("koteilist.txt", "backup.txt");
    ASSERT_TRUE(write_list_file(fixed_list, {whole_range}, "koteilist.txt").ok());
    EXPECT_SAME_LIST(read_file("backup.txt"), older_list);
    EXPECT_SAME_LIST(read_file("koteilist.txt"), testing::list_bytes(fixed_list, whole_range));
    EXPECT_EQ(fs::hard_link_count("koteilist.txt"), 1u);
}

// A viewer that opened the previous list before reads it to its end, whatever comes after.
TEST_F(ListFilePosix, AReaderOfThePreviousListReadsItWhole) {
    const std::string previous = testing::list_bytes(fixed_list, testing::example_request(7, 0, 0, 9990));
    testing::write_file("koteilist.txt", previous);
    const int reader = ::open("koteilist.txt", O_RDONLY);
    ASSERT_GE(reader, 0);
    char start[100];
    ASSERT_EQ(::read(reader, start, sizeof start), static_cast<ssize_t>(sizeof start));
    ASSERT_TRUE(write_list_file(fixed_list, {whole_range}, "koteilist.txt").ok());
    std::string seen(start, sizeof start);
    char chunk[4096];
    for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;) seen.append(chunk, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_SAME_LIST(seen, previous);
    EXPECT_SAME_LIST(read_file("koteilist.txt"), testing::list_bytes(fixed_list, whole_range));
}

TEST_F(ListFilePosix, TheNewListKeepsThePermissionsOfThePreviousOne) {
    for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                           fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
        testing::write_file("domelist.txt", older_list);
        fs::permissions("domelist.txt", mode);
        ASSERT_TRUE(write_list_file(dome_list, {whole_range}, "domelist.txt").ok());
        EXPECT_EQ(fs::status("domelist.txt").permissions(), mode);
    }
}

// What stands under the new file's name: taken over when this user left it there (a
// program killed part-way), else left as it is and named, the previous list kept. Another
// program that writes the same list holds its new file's lock.
TEST_F(ListFilePosix, WhatStandsUnderTheNewFilesNameIsTakenOverOnlyWhenItIsALeftover) {
    enum class Made { leftover, locked, second_name, folder, link, pipe, others };
    struct Case {
        const char* what;
        Made made;
        int error;
        InTheWay in_the_way;
    };
    const Case cases[] = {
        {"a leftover of this user's", Made::leftover, 0, InTheWay::nothing},
        {"another program's new file, locked", Made::locked, EBUSY, InTheWay::new_file_in_use},
        {"a file with a second name", Made::second_name, EEXIST, InTheWay::new_file_not_ours},
        {"a folder", Made::folder, EEXIST, InTheWay::new_file_not_ours},
        {"a link", Made::link, EEXIST, InTheWay::new_file_not_ours},
        {"a named pipe", Made::pipe, EEXIST, InTheWay::new_file_not_ours},
        {"another user's file", Made::others, EEXIST, InTheWay::new_file_not_ours},
    };
    const std::string theirs = "the other's first rows\r\n";
    for (const Case& c : cases) {
        if (c.made == Made::others && ::geteuid() != 0) {
            std::cout << "note: not run as root; a file of another user is left out\n";
            continue;
        }
        fs::remove_all(".egglist.txt.new");
        testing::write_file("egglist.txt", older_list);
        testing::write_file("backup.txt", theirs);
        int other = -1;
        switch (c.made) {
        case Made::leftover: testing::write_file(".egglist.txt.new", theirs); break;
        case Made::locked:
            testing::write_file(".egglist.txt.new", theirs);
            other = ::open(".egglist.txt.new", O_WRONLY);
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << c.what;
            break;
        case Made::second_name: fs::create_hard_link("backup.txt", ".egglist.txt.new"); break;
        case Made::folder: fs::create_directory(".egglist.txt.new"); break;
        case Made::link: fs::create_symlink("backup.txt", ".egglist.txt.new"); break;
        case Made::pipe: ASSERT_EQ(::mkfifo(".egglist.txt.new", 0600), 0); break;
        case Made::others:
            testing::write_file(".egglist.txt.new", theirs);
            ASSERT_EQ(::chown(".egglist.txt.new", 65534, 65534), 0);
            break;
        }
        const ListResult result = write_list_file(egg_list, {whole_range}, "egglist.txt");
        if (other >= 0) ::close(other);
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(result.file.in_the_way, c.in_the_way) << c.what;
        EXPECT_EQ(result.file.leftover_error, 0) << c.what;
        if (c.error == 0) {
            EXPECT_SAME_LIST(read_file("egglist.txt"), testing::list_bytes(egg_list, whole_range)) << c.what;
            EXPECT_FALSE(fs::exists(fs::symlink_status(".egglist.txt.new"))) << c.what;
            continue;
        }
        EXPECT_EQ(result.file.in_the_way_name, ".egglist.txt.new") << c.what;
        EXPECT_TRUE(result.file.previous_kept) << c.what;
        EXPECT_SAME_LIST(read_file("egglist.txt"), older_list) << c.what;
        EXPECT_SAME_LIST(read_file("backup.txt"), theirs) << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(".egglist.txt.new"))) << c.what;
        if (c.made == Made::locked || c.made == Made::others) {
            EXPECT_SAME_LIST(read_file(".egglist.txt.new"), theirs) << c.what;
        }
    }
}

// ---- Pipes and devices: written to as they are ----

// The reader of a named pipe on a thread of its own, opened before the list opens it.
class PipeReader {
public:
    explicit PipeReader(const char* path, bool reads) : fd_(::open(path, O_RDONLY | O_NONBLOCK)) {
        if (reads) thread_ = std::thread([this] { read_all(); });
    }
    ~PipeReader() {
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    std::size_t capacity() const { return static_cast<std::size_t>(::fcntl(fd_, F_GETPIPE_SZ)); }
    // The pipe holds more than half of what it can: a list ten times as long waits for room.
    bool filling() const {
        int held = 0;
        return ::ioctl(fd_, FIONREAD, &held) == 0 && static_cast<std::size_t>(held) > capacity() / 2;
    }
    std::string bytes() {
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }

private:
    // Until the writer closes its end, or a minute without one.
    void read_all() {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        char chunk[65536];
        bool writer_came = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (writer_came || std::chrono::steady_clock::now() < deadline) {
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                writer_came = true;
                bytes_.append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 && writer_came) {
                return;
            } else if (n == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no writer yet
            }
        }
    }

    int fd_;
    std::thread thread_;
    std::string bytes_;
};

TEST_F(ListFilePosix, PipesAndDevicesAreWrittenThrough) {
    ASSERT_EQ(::mkfifo("domelist.txt", 0600), 0);
    const ListResult alone = write_list_file(dome_list, {whole_range}, "domelist.txt");
    EXPECT_EQ(alone.error, ENXIO) << "a pipe nobody reads is refused at once";

    PipeReader reader("domelist.txt", true);
    ASSERT_TRUE(reader.open());
    const ListResult read = write_list_file(dome_list, {whole_range}, "domelist.txt");
    ASSERT_TRUE(read.ok()) << std::strerror(read.error);
    EXPECT_TRUE(read.file.written_through);
    EXPECT_SAME_LIST(reader.bytes(), testing::list_bytes(dome_list, whole_range));
    EXPECT_EQ(fs::status("domelist.txt").type(), fs::file_type::fifo);

    const std::string null = own_device("null", "/dev/null", 3);
    fs::create_symlink(null, "koteilist.txt");
    const ListResult device = write_list_file(fixed_list, {whole_range}, "koteilist.txt");
    EXPECT_TRUE(device.ok());
    EXPECT_TRUE(device.file.written_through);
    EXPECT_TRUE(fs::is_character_file(null));
    fs::remove("null");
    EXPECT_EQ(folder_names(), (std::set<std::string>{"domelist.txt", "koteilist.txt"}));
}

// A reader that never reads: the list waits for room until it is stopped, then ends soon.
TEST_F(ListFilePosix, AStopEndsAListWaitingOnAPipeNobodyReads) {
    ASSERT_EQ(::mkfifo("domelist.txt", 0600), 0);
    PipeReader asleep("domelist.txt", false);
    ASSERT_TRUE(asleep.open());
    ASSERT_GT(testing::list_bytes(dome_list, whole_range).size(), 10u * asleep.capacity());
    SearchProgress progress;
    auto writer = std::async(std::launch::async, [&] {
        return write_list_file(dome_list, {whole_range, nullptr, nullptr, &progress}, "domelist.txt");
    });
    struct StopOnTheWayOut {
        SearchProgress& progress;
        ~StopOnTheWayOut() { progress.stop = true; }
    } stop_anyway{progress};
    bool filling = false;
    for (int tries = 0; tries < 6000 && !(filling = asleep.filling()); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(filling) << "the list never reached the pipe";
    progress.stop = true;
    ASSERT_EQ(writer.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "a stop did not end the list";
    const ListResult result = writer.get();
    EXPECT_EQ(result.error, ECANCELED);
    EXPECT_TRUE(result.file.written_through);
    EXPECT_EQ(fs::status("domelist.txt").type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace quillmarsh

// What a list does on Windows that Linux has no counterpart of: programs that hold the
// previous list open with or without sharing, the read-only attribute, the NUL device,
// and names in the system's code page.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>

#include "lists/list_file.h"
#include "lists/lists.h"
#include "test_support.h"

namespace quillmarsh {
namespace {

using testing::folder_names;
using testing::older_list;
using testing::read_file;

class ListFileWindows : public testing::InScratchFolder {};

const ListRequest whole_range = testing::example_request(0x0123456789ABCDEF, 0, 0, 9990);

// Another program's handle on a file, opened with the sharing it grants to others.
class HeldFile {
public:
    HeldFile(const char* name, DWORD access, DWORD sharing)
        : handle_(CreateFileA(name, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (open()) CloseHandle(handle_);
    }
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
    std::string read(DWORD most) {
        std::string bytes(most, '\0');
        DWORD got = 0;
        if (!ReadFile(handle_, bytes.data(), most, &got, nullptr)) got = 0;
        bytes.resize(got);
        return bytes;
    }
    std::string read_to_end() {
        std::string bytes;
        for (std::string chunk; !(chunk = read(4096)).empty();) bytes += chunk;
        return bytes;
    }

private:
    HANDLE handle_;
};

// A spreadsheet has the list open and lets others read it, no more: Windows says access is
// denied, and the reason given is the program that holds it.
TEST_F(ListFileWindows, AListHeldOpenWithoutSharingIsReportedAsHeld) {
    testing::write_file("haitatulist.txt", older_list);
    {
        HeldFile spreadsheet("haitatulist.txt", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(spreadsheet.open());
        const ListResult result = write_list_file(delivery_list, {whole_range}, "haitatulist.txt");
        EXPECT_EQ(result.error, EBUSY);
        EXPECT_EQ(result.file.windows_error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
        EXPECT_TRUE(result.file.previous_kept);
        EXPECT_EQ(result.file.leftover_error, 0);
        EXPECT_SAME_LIST(spreadsheet.read_to_end(), older_list);
    }
    EXPECT_SAME_LIST(read_file("haitatulist.txt"), older_list);
    EXPECT_EQ(folder_names(), std::set<std::string>{"haitatulist.txt"});
}

// A viewer that lets others delete the file it reads goes on reading the previous list.
// Windows may replace the list under it; where it may not (Wine, the file systems of older
// versions), the list is a list another program holds.
TEST_F(ListFileWindows, AViewerThatSharesDeletionReadsThePreviousListWhole) {
    const std::string previous = testing::list_bytes(fixed_list, testing::example_request(7, 0, 0, 9990));
    testing::write_file("koteilist.txt", previous);
    HeldFile viewer("koteilist.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_TRUE(viewer.open());
    std::string seen = viewer.read(100);
    const ListResult result = write_list_file(fixed_list, {whole_range}, "koteilist.txt");
    seen += viewer.read_to_end();
    EXPECT_SAME_LIST(seen, previous);
    if (result.ok()) {
        EXPECT_SAME_LIST(read_file("koteilist.txt"), testing::list_bytes(fixed_list, whole_range));
    } else {
        EXPECT_EQ(result.error, EBUSY);
        EXPECT_EQ(result.file.windows_error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
        EXPECT_TRUE(result.file.previous_kept);
        EXPECT_SAME_LIST(read_file("koteilist.txt"), previous);
    }
    EXPECT_EQ(folder_names(), std::set<std::string>{"koteilist.txt"});
}

// The other program writing the same list holds its new file without sharing.
TEST_F(ListFileWindows, AListThatAnotherProgramWritesIsBusy) {
    testing::write_file("egglist.txt", older_list);
    testing::write_file(".egglist.txt.new", "the other's first rows\r\n");
    {
        HeldFile other(".egglist.txt.new", GENERIC_WRITE, 0);
        ASSERT_TRUE(other.open());
        const ListResult result = write_list_file(egg_list, {whole_range}, "egglist.txt");
        EXPECT_EQ(result.error, EBUSY);
        EXPECT_EQ(result.file.windows_error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
        EXPECT_TRUE(result.file.previous_kept);
    }
    EXPECT_SAME_LIST(read_file("egglist.txt"), older_list);
    EXPECT_SAME_LIST(read_file(".egglist.txt.new"), "the other's first rows\r\n");
}

TEST_F(ListFileWindows, AReadOnlyListStaysAsItIs) {
    testing::write_file("domelist.txt", older_list);
    ASSERT_TRUE(SetFileAttributesA("domelist.txt", FILE_ATTRIBUTE_READONLY));
    const ListResult result = write_list_file(dome_list, {whole_range}, "domelist.txt");
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(result.file.windows_error, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(result.file.previous_kept);
    EXPECT_SAME_LIST(read_file("domelist.txt"), older_list);
    EXPECT_EQ(folder_names(), std::set<std::string>{"domelist.txt"});
    SetFileAttributesA("domelist.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ListFileWindows, TheNulDeviceIsWrittenThrough) {
    const ListResult result = write_list_file(dome_list, {whole_range}, "NUL");
    EXPECT_TRUE(result.ok()) << result.error << " " << result.file.windows_error;
    EXPECT_TRUE(result.file.written_through);
    EXPECT_EQ(folder_names(), std::set<std::string>{});
}

// In CP932 the second byte of 表 is a backslash's; it ends no folder's name.
TEST(ListFileWindowsNames, TheNewFileIsBesideTheListInEveryWayOfWritingAFolder) {
    const std::pair<const char*, const char*> names[] = {
        {"lists\\egglist.txt", "lists\\.egglist.txt.new"},
        {"C:egglist.txt", "C:.egglist.txt.new"},
        {"表.txt", ".表.txt.new"},
        {"表\\表.txt", "表\\.表.txt.new"},
    };
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese code page";
    for (const auto& [list, new_file] : names) EXPECT_EQ(new_file_name(list), new_file) << list;
}

}  // namespace
}  // namespace quillmarsh

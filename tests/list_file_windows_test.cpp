// What a list does on Windows that Linux has no counterpart of: programs that hold the
// previous list open with or without sharing, the read-only attribute, the NUL device,
// and names in the system's code page.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "core/cp932_literal.h"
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

// Devices have their names in every folder, whatever follows a dot: written to, or refused,
// never replaced by a file of that name.
TEST_F(ListFileWindows, DeviceNamesAreWrittenThrough) {
    struct Case {
        const char* name;
        bool written;
    };
    for (const Case& c : {Case{"NUL", true}, Case{"nul.txt", true}, Case{"COM9", false}, Case{"lpt8.list", false}}) {
        const ListResult result = write_list_file(dome_list, {whole_range}, c.name);
        EXPECT_EQ(result.ok(), c.written) << c.name << ": " << result.error << " " << result.file.windows_error;
        EXPECT_EQ(result.file.written_through, c.written) << c.name;
        EXPECT_FALSE(result.file.previous_kept) << c.name;
        EXPECT_EQ(folder_names(), std::set<std::string>{}) << c.name;
    }
}

std::string dacl_of(const char* file) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    if (GetNamedSecurityInfoA(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return "(none)";
    char* text = nullptr;
    std::string sddl = ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                                            DACL_SECURITY_INFORMATION, &text, nullptr)
                           ? text
                           : "(unreadable)";
    LocalFree(text);
    LocalFree(descriptor);
    return sddl;
}

// A list that only administrators may change, and guests may read, is so again when
// replaced, rather than taking its folder's permissions. (Wine keeps what the Linux mode
// holds of it, which a new file has not either.)
TEST_F(ListFileWindows, TheNewListKeepsThePreviousListsPermissions) {
    testing::write_file("domelist.txt", older_list);
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;FA;;;BA)(A;;FR;;;BG)", SDDL_REVISION_1,
                                                                     &wanted, nullptr));
    const bool set = SetFileSecurityA("domelist.txt", DACL_SECURITY_INFORMATION, wanted);
    LocalFree(wanted);
    ASSERT_TRUE(set) << GetLastError();
    const std::string before = dacl_of("domelist.txt");
    testing::write_file("fresh.txt", older_list);
    ASSERT_NE(before, dacl_of("fresh.txt")) << "a new file would have these permissions anyway";
    std::filesystem::remove("fresh.txt");
    const ListResult result = write_list_file(dome_list, {whole_range}, "domelist.txt");
    ASSERT_TRUE(result.ok()) << result.error << " " << result.file.windows_error;
    EXPECT_EQ(dacl_of("domelist.txt"), before);
    EXPECT_SAME_LIST(read_file("domelist.txt"), testing::list_bytes(dome_list, whole_range));
}

// A link (a reparse point) under the list's name is not followed: the list takes its place,
// and the file it led to keeps its bytes.
TEST_F(ListFileWindows, ALinkInTheListsPlaceIsReplacedNotFollowed) {
    testing::write_file("notes.txt", older_list);
    if (!CreateSymbolicLinkA("koteilist.txt", "notes.txt", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "this system makes no symbolic link here (" << GetLastError() << ")";
    }
    const ListResult result = write_list_file(fixed_list, {whole_range}, "koteilist.txt");
    ASSERT_TRUE(result.ok()) << result.error << " " << result.file.windows_error;
    EXPECT_SAME_LIST(read_file("notes.txt"), older_list);
    EXPECT_SAME_LIST(read_file("koteilist.txt"), testing::list_bytes(fixed_list, whole_range));
    EXPECT_EQ(GetFileAttributesA("koteilist.txt") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

// In CP932 the second byte of 表 is a backslash's; it ends no folder's name.
TEST(ListFileWindowsNames, TheNewFileIsBesideTheListInEveryWayOfWritingAFolder) {
    const std::pair<const char*, const char*> names[] = {
        {"lists\\egglist.txt", "lists\\.egglist.txt.new"},
        {"C:egglist.txt", "C:.egglist.txt.new"},
        {u8"表.txt"_cp932, u8".表.txt.new"_cp932},
        {u8"表\\表.txt"_cp932, u8"表\\.表.txt.new"_cp932},
    };
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese code page";
    for (const auto& [list, new_file] : names) EXPECT_EQ(new_file_name(list), new_file) << list;
}

}  // namespace
}  // namespace quillmarsh

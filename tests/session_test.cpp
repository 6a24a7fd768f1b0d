// The windows' one job without a window: a list written off the caller's thread that stops
// when asked, and the session that runs the list buttons and the searches through it,
// driving a view as a window's timer does.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "lists/file_sink.h"
#include "lists/list_kinds.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/memory_form.h"
#include "ui/messages.h"
#include "ui/search.h"
#include "ui/search_form.h"
#include "ui/session.h"

namespace quillmarsh {
namespace {

using testing::form_request;
using testing::list_item;

TEST(SearchFileName, IsTheListsNameWithKensakuBeforeItsExtension) {
    EXPECT_EQ(search_file_name("domelist.txt"), "domelist_kensaku.txt");
    EXPECT_EQ(search_file_name("haitatulist.txt"), "haitatulist_kensaku.txt");
    EXPECT_EQ(search_file_name("a.txt.txt"), "a.txt_kensaku.txt");
    EXPECT_EQ(search_file_name("list"), "list_kensaku.txt");
    for (const ListKind& kind : list_kinds) EXPECT_NE(search_file_name(kind.file_name), kind.file_name);
}

// ---- The job ----

class ListJobTest : public testing::InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        guard_.emplace(folder_);
    }
    void TearDown() override {
        guard_.reset();
        InScratchFolder::TearDown();
    }

private:
    std::optional<testing::FolderSizeGuard> guard_;
};

// Every row of the dome list over every count: hundreds of gigabytes, which no machine
// writes soon, however fast the search. The tests stop it within moments of its start.
SearchPlan long_search() {
    SearchSettings settings = initial_search_settings();
    settings.list = list_item("dome");
    settings.from = "0";
    settings.to = "2147483647";
    SearchPlan plan = plan_search(settings, form_request());
    EXPECT_EQ(plan.problem, "");
    plan.filter.limit = 0;  // every row: more than 最大件数 lets a window ask for
    return plan;
}

void start(ListJob& job, const SearchPlan& plan, const SlotNameTable& names = SlotNameTable{}) {
    job.start(*plan.kind, plan.request, &plan.filter, plan.kind->file_name, names);
}

ListResult wait_for(ListJob& job) {
    if (!testing::wait_until([&] { return job.finished(); }, "end of the list")) job.stop();
    return job.collect();
}

// The job writes the file it is given: the bytes of the list command with the same filter,
// the wild list's names read from yasei.txt into its copy of the names.
TEST_F(ListJobTest, WritesTheFileItIsGivenAsTheListCommandDoes) {
    testing::write_file("yasei.txt", "\x83\x7B\x83\x62\x83\x7B\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ\r\nK\r\nL\r\n");
    for (const ListKind& list : list_kinds) {
        SearchSettings settings = initial_search_settings();
        settings.list = list_item(list.name);
        settings.to = "300000";
        settings.limit = "40";
        settings.natures = 1u << 3 | 1u << 7;
        settings.lineup = {9, 0, 0, 0, 0, 0};
        const SearchPlan plan = plan_search(settings, form_request());
        ASSERT_EQ(plan.problem, "");
        ListJob job;
        SlotNameTable run_names;  // the run's, before the job reads yasei.txt
        job.start(*plan.kind, plan.request, &plan.filter, "found.txt", run_names);
        EXPECT_TRUE(job.running());
        const ListResult result = wait_for(job);
        EXPECT_FALSE(job.running());
        ASSERT_TRUE(result.ok()) << list.name << ": " << std::strerror(result.error);
        EXPECT_STREQ(result.file_name, "found.txt");
        EXPECT_EQ(result.list.rows, 40) << list.name;

        SlotNameTable names;
        const ListResult expected = write_list_command(*plan.kind, plan.request, names, "expected.txt", &plan.filter);
        ASSERT_TRUE(expected.ok());
        EXPECT_EQ(result.list.limit_count, expected.list.limit_count) << list.name;
        const std::string bytes = testing::read_file("found.txt");
        EXPECT_SAME_LIST(bytes, testing::read_file("expected.txt"));
        if (list.name == std::string_view("wild")) {
            EXPECT_NE(bytes.find("\x83\x7B\x83\x62\x83\x7B"), std::string::npos);
            EXPECT_STREQ(job.slot_names().names[0], "\x83\x7B\x83\x62\x83\x7B");
        }
    }
}

// The progress bar is full at the end of every search: it counts positions, and a range
// that starts below position 0 has fewer of them than counts. The form's offset is 3.
TEST_F(ListJobTest, AFinishedSearchHasSearchedItsWholeRange) {
    struct Case {
        const char* from;
        const char* to;
        std::int64_t positions;
    };
    const Case cases[] = {
        {"0", "200000", 200001},
        {"-100000", "200000", 200004},
        {"-2147483648", "10", 14},
        {"-3", "-3", 1},
        {"-500", "-4", 0},
    };
    for (const Case& c : cases) {
        SearchSettings settings = initial_search_settings();
        settings.from = c.from;
        settings.to = c.to;
        settings.star = true;
        ListJob job;
        start(job, plan_search(settings, form_request()));
        const ListResult result = wait_for(job);
        ASSERT_TRUE(result.ok()) << c.from << " to " << c.to;
        EXPECT_FALSE(result.list.limit_reached) << c.from << " to " << c.to;
        EXPECT_EQ(job.progress().done.load(), c.positions) << c.from << " to " << c.to;
        EXPECT_EQ(job.fraction(), 1.0) << c.from << " to " << c.to;
        EXPECT_EQ(running_status(job.fraction(), job.rows()), u8"検索中…100%（"_cp932 + japanese_number(result.list.rows) + u8"件）"_cp932)
            << c.from << " to " << c.to;
    }
}

// As 中止 does: a second thread stops the search while the first polls it, as a window's
// timer does. The list fails as stopped and leaves the previous one as it was.
TEST_F(ListJobTest, StoppedFromAnotherThreadItEndsAndLeavesThePreviousList) {
    testing::write_file("domelist.txt", testing::older_list);
    ListJob job;
    const SearchPlan plan = long_search();
    start(job, plan);
    std::thread cancel([&] {
        testing::wait_until([&] { return job.progress().done.load(std::memory_order_relaxed) > 0; },
                            "position searched");
        job.stop();
    });
    double last_fraction = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!job.finished()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the stopped search did not end";
        const double fraction = job.fraction();
        EXPECT_GE(fraction, last_fraction);
        last_fraction = fraction;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    cancel.join();
    const ListResult result = job.collect();
    EXPECT_EQ(result.error, ECANCELED);
    EXPECT_GT(job.fraction(), 0.0);
    EXPECT_LT(job.fraction(), 1.0);
    EXPECT_SAME_LIST(testing::read_file("domelist.txt"), testing::older_list);
    EXPECT_EQ(testing::folder_names(), std::set<std::string>{"domelist.txt"});
    EXPECT_EQ(ended_status(plan, result), u8"検索を中止しました。「domelist.txt」は前の内容のままです。"_cp932);

    // The job is free again: the next search starts afresh.
    SearchSettings settings = initial_search_settings();
    settings.to = "1000";
    start(job, plan_search(settings, form_request()));
    EXPECT_TRUE(wait_for(job).ok());
    EXPECT_TRUE(std::filesystem::exists("koteilist.txt"));
}

// A window that closes during a search stops it on the way out, its new file removed.
TEST_F(ListJobTest, ADestroyedJobStopsItsSearchAndRemovesItsNewFile) {
    for (bool previous : {false, true}) {
        if (previous) testing::write_file("domelist.txt", testing::older_list);
        {
            ListJob job;
            start(job, long_search());
            ASSERT_TRUE(testing::has_bytes_soon(new_file_name("domelist.txt"))) << "the search never began its list";
        }
        EXPECT_EQ(testing::folder_names(), previous ? std::set<std::string>{"domelist.txt"} : std::set<std::string>{});
        if (previous) {
            EXPECT_SAME_LIST(testing::read_file("domelist.txt"), testing::older_list);
        }
    }
}

// Every list looks at the stop: one set before its first block writes nothing, and the
// list there before stays as it was.
TEST_F(ListJobTest, EveryListStopsWhenAsked) {
    for (const ListKind& kind : list_kinds) {
        testing::write_file(kind.file_name, testing::older_list);
        for (bool final_only : {false, true}) {
            SearchProgress progress;
            progress.stop = true;
            ListRequest request = form_request(final_only).request;
            request.last = 2000000;
            RowFilter filter;
            SlotNameTable names;
            const ListResult result = write_list_command(kind, request, names, kind.file_name, &filter, ListEncoding::cp932, &progress);
            EXPECT_EQ(result.error, ECANCELED) << kind.name << " " << final_only;
            EXPECT_TRUE(result.file.previous_kept) << kind.name;
            EXPECT_SAME_LIST(testing::read_file(kind.file_name), testing::older_list) << kind.name;
        }
    }
    EXPECT_EQ(testing::folder_names().size(), std::size(list_kinds)) << "a new file is left";
}

// The rows found so far, as the status line shows them, grow with the list and end at
// its count; a job started again counts from nothing.
TEST_F(ListJobTest, CountsTheRowsWrittenSoFar) {
    SearchSettings settings = initial_search_settings();
    settings.to = "2000000";
    settings.limit = "999999";
    ListJob job;
    start(job, plan_search(settings, form_request()));
    std::int64_t last = 0;
    while (!job.finished()) {
        const std::int64_t rows = job.rows();
        EXPECT_GE(rows, last);
        last = rows;
        std::this_thread::yield();
    }
    const ListResult result = job.collect();
    ASSERT_TRUE(result.ok());
    EXPECT_GT(result.list.rows, 0);
    EXPECT_EQ(job.rows(), result.list.rows);

    settings.to = "5";
    settings.star = true;
    start(job, plan_search(settings, form_request()));
    const ListResult none = wait_for(job);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.list.rows, 0);
    EXPECT_EQ(job.rows(), 0);
}

// ---- The session ----

// What a window would show, kept: the states in turn, the last status and bar, the boxes.
class RecordingView : public SessionView {
public:
    SearchSettings settings = initial_search_settings();
    std::vector<SearchWindowState> states;
    std::vector<std::string> notes;
    std::string status;
    double progress = -1;
    std::vector<std::string> messages;
    std::vector<MessageIcon> icons;
    std::vector<bool> messages_of_search;
    int polls_asked = 0;

    SearchSettings search_settings() const override { return settings; }
    void show_state(const SearchWindowState& state, std::string_view note) override {
        states.push_back(state);
        notes.emplace_back(note);
    }
    void show_status(std::string_view cp932) override { status = cp932; }
    void show_progress(double fraction) override { progress = fraction; }
    void show_slot_names(const SlotNameTable&) override {}
    void show_message(const BoxMessage& message, bool of_search) override {
        messages.push_back(message.text);
        icons.push_back(message.icon);
        messages_of_search.push_back(of_search);
    }
    void start_polling() override { ++polls_asked; }
    void show_form_note(std::string_view cp932) override { form_notes.emplace_back(cp932); }
    std::vector<std::string> form_notes;
};

SystemWords plain_reason(int error, std::uint32_t) { return {error, u8"理由"_cp932}; }

class SessionTest : public testing::InScratchFolder {
protected:
    MemoryForm form;
    RecordingView view;
    SearchSession session{form, view, ListEncoding::cp932, plain_reason};

    // The window's timer until the job's end is shown.
    void finish() {
        ASSERT_GT(view.polls_asked, 0) << "the session asked for no timer";
        if (!testing::wait_until([&] { return !session.poll(); }, "end of the job")) session.end();
        EXPECT_FALSE(session.busy());
    }
    void search(std::string_view list, const char* from, const char* to, const char* limit) {
        view.settings.list = list_item(list);
        view.settings.from = from;
        view.settings.to = to;
        view.settings.limit = limit;
        session.start_search();
        finish();
    }
};

// A list button writes its list off the caller's thread and opens it; the buttons are greyed
// until it is written, and no search file is made.
TEST_F(SessionTest, EachListButtonWritesOnlyItsListAndOpensIt) {
    form.set_control_text(seed_edit_id, "0123456789ABCDEF");
    form.set_control_text(last_edit_id, "3");
    for (const ListKind& kind : list_kinds) {
        view.states.clear();
        session.press_list_button(kind.button_id);
        EXPECT_TRUE(session.busy());
        finish();
        EXPECT_FALSE(session.poll()) << "a poll after the end, as a message box's loop may make one";
        ASSERT_EQ(view.states.size(), 2u) << kind.name;
        EXPECT_TRUE(view.states[0].running);
        EXPECT_FALSE(view.states[1].running);
        EXPECT_EQ(view.notes[0], words_of(Words::busy_while_writing));
        EXPECT_EQ(view.notes[1], "");
        EXPECT_TRUE(std::filesystem::exists(kind.file_name)) << kind.name;
        ASSERT_FALSE(form.opened_files().empty());
        EXPECT_EQ(form.opened_files().back(), kind.file_name);
        SlotNameTable names;
        EXPECT_EQ(testing::read_file(kind.file_name),
                  testing::read_file((write_list_command(kind, read_list_request(form).request, names, "expected.txt"),
                                      "expected.txt")));
    }
    EXPECT_EQ(form.opened_files().size(), list_kind_count);
    EXPECT_SAME_LIST(testing::read_file("haitatulist.txt"),
                     testing::crlf_lines({u8"消費数,性格,H,A,B,C,D,S"_cp932, u8"0,しんちょう,0,3,22,25,25,22"_cp932, u8"1,のうてんき,3,22,25,25,22,22"_cp932,
                                          u8"2,おとなしい,22,25,25,22,22,2"_cp932, u8"3,のうてんき,25,25,22,22,2,0"_cp932}));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.status, "");  // a list button's list is not the search window's business
    for (const ListKind& kind : list_kinds) EXPECT_FALSE(std::filesystem::exists(search_file_name(kind.file_name)));
}

TEST_F(SessionTest, OtherIdsDoNothing) {
    for (int id : {0, 1, 2, 100, 102, 199, 205, 300, 303, 407}) session.press_list_button(id);
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(view.polls_asked, 0);
    EXPECT_TRUE(form.opened_files().empty());
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// A list that could not be written is said in a message box, naming the button to press
// again, and never opened.
TEST_F(SessionTest, AListThatCannotBeWrittenIsSaidAndNeverOpened) {
    std::filesystem::create_directory("koteilist.txt");
    session.press_list_button(find_list_kind("fixed")->button_id);
    finish();
    EXPECT_TRUE(form.opened_files().empty());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_FALSE(view.messages_of_search[0]) << "a list button's box is the main window's";
    EXPECT_EQ(view.icons[0], MessageIcon::error);
    EXPECT_EQ(view.messages[0], u8"「koteilist.txt」を書き込めませんでした。\n"_cp932
                                u8"「koteilist.txt」という名前のフォルダがあるため、リストを保存できません。\n"_cp932
                                u8"原因を取り除いてから、もう一度「固定リスト」を押してください。"_cp932)
        << cp932_to_utf8(view.messages[0]);
}

// A search writes the list's search file and leaves the list as it was, in the viewer too.
TEST_F(SessionTest, ASearchNeverReplacesTheList) {
    for (const ListKind& kind : list_kinds) testing::write_file(kind.file_name, testing::older_list);
    view.settings.star = true;
    search("fixed", "0", "100000", "1000000");
    ASSERT_EQ(form.opened_files(), std::vector<std::string>{"koteilist_kensaku.txt"});
    for (const ListKind& kind : list_kinds) EXPECT_EQ(testing::read_file(kind.file_name), testing::older_list);
    const SearchPlan plan = plan_search(view.settings, read_list_request(form));
    SlotNameTable names;
    const ListResult expected = write_list_command(*plan.kind, plan.request, names, "expected.txt", &plan.filter);
    EXPECT_SAME_LIST(testing::read_file("koteilist_kensaku.txt"), testing::read_file("expected.txt"));
    EXPECT_EQ(view.status, japanese_number(expected.list.rows) + u8"件を「koteilist_kensaku.txt」に書き込みました（消費数0～100,000）。"_cp932)
        << cp932_to_utf8(view.status);
    EXPECT_EQ(view.progress, 1.0);
    EXPECT_FALSE(view.states.back().can_continue);
}

// A search that stops at 最大件数 says where and from where; 続きを検索 goes on from the next
// count to the same last one, into the same file, until the search has gone through its
// range. The pages are the whole search in pieces.
TEST_F(SessionTest, PagesOfASearchAreTheWholeSearchInPieces) {
    form.set_control_text(seed_edit_id, "0123456789ABCDEF");
    view.settings.lineup = {8, 0, 0, 0, 0, 0};
    search("dome", "-10", "60000", "1000000");
    const std::vector<std::string> whole = testing::split_crlf(testing::read_file("domelist_kensaku.txt"));
    ASSERT_GT(whole.size(), 2 * 300u + 2) << "the search keeps too few rows for three pages";
    const std::size_t rows = whole.size() - 1;
    const std::size_t page = (rows + 2) / 3;  // the third page is the shortest

    search("dome", "-10", "60000", std::to_string(page).c_str());
    std::vector<std::string> pieces;
    std::string from = "-10";
    for (int turn = 1; turn <= 3; ++turn) {
        const std::vector<std::string> lines = testing::split_crlf(testing::read_file("domelist_kensaku.txt"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], whole[0]) << "page " << turn;
        pieces.insert(pieces.end(), lines.begin() + 1, lines.end());
        const std::string last_count = lines.back().substr(0, lines.back().find(','));
        const bool more = turn < 3;
        EXPECT_EQ(view.states.back().can_continue, more) << "page " << turn;
        EXPECT_EQ(view.notes.back(), more ? words_of(Words::next_rows_a_click_away) : "") << "page " << turn;
        const std::string expected =
            more ? u8"「最大件数」の"_cp932 + japanese_number(static_cast<std::int64_t>(page)) + u8"件に達したので、消費数"_cp932 +
                       japanese_number(std::stoll(from)) + u8"から探して"_cp932 + japanese_number(std::stoll(last_count)) +
                       u8"で止めました。"_cp932
                 : japanese_number(static_cast<std::int64_t>(lines.size() - 1)) +
                       u8"件を「domelist_kensaku.txt」に書き込みました（消費数"_cp932 + japanese_number(std::stoll(from)) +
                       u8"～60,000）。"_cp932;
        EXPECT_EQ(view.status, expected) << cp932_to_utf8(view.status);
        EXPECT_EQ(form.opened_files().back(), "domelist_kensaku.txt");
        from = std::to_string(std::stoll(last_count) + 1);
        if (more) {
            session.continue_search();
            finish();
        }
    }
    EXPECT_EQ(pieces, std::vector<std::string>(whole.begin() + 1, whole.end()));
    // No more pages: 続きを検索 does nothing.
    session.continue_search();
    EXPECT_FALSE(session.busy());
}

// 続きを検索 goes on with the search that stopped, whatever the window shows meanwhile; a
// new 検索 starts afresh.
TEST_F(SessionTest, TheNextPageIsOfTheSearchThatStopped) {
    search("fixed", "0", "100000", "5");
    ASSERT_TRUE(view.states.back().can_continue);
    const std::string first_page = testing::read_file("koteilist_kensaku.txt");
    view.settings.list = list_item("dome");
    view.settings.star = true;
    session.continue_search();
    finish();
    EXPECT_FALSE(std::filesystem::exists("domelist_kensaku.txt"));
    const std::vector<std::string> second = testing::split_crlf(testing::read_file("koteilist_kensaku.txt"));
    const std::vector<std::string> first = testing::split_crlf(first_page);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(std::stoll(second[1]), std::stoll(first.back()) + 1);

    search("dome", "0", "1000", "1000000");
    EXPECT_FALSE(view.states.back().can_continue);
}

// A search that cannot write its file says so over the search window, naming the button to
// press again; a page of 続きを検索 that failed is the next one still.
TEST_F(SessionTest, AFailedPageIsSaidAndCanBeTriedAgain) {
    std::filesystem::create_directory("domelist_kensaku.txt");
    search("dome", "0", "1000", "5");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages_of_search[0]);
    EXPECT_NE(view.messages[0].find(u8"もう一度「検索」を押してください。"_cp932), std::string::npos) << cp932_to_utf8(view.messages[0]);
    EXPECT_EQ(view.status, u8"「domelist_kensaku.txt」を書き込めませんでした。「domelist_kensaku.txt」は作成されていません。"_cp932)
        << cp932_to_utf8(view.status);
    EXPECT_EQ(view.progress, 0.0);
    EXPECT_FALSE(view.states.back().can_continue);
    std::filesystem::remove("domelist_kensaku.txt");

    search("dome", "0", "1000", "5");
    ASSERT_TRUE(view.states.back().can_continue);
    const std::vector<std::string> first = testing::split_crlf(testing::read_file("domelist_kensaku.txt"));
    std::filesystem::remove("domelist_kensaku.txt");
    std::filesystem::create_directory("domelist_kensaku.txt");
    session.continue_search();
    finish();
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_NE(view.messages[1].find(u8"もう一度「続きを検索」を押してください。"_cp932), std::string::npos)
        << cp932_to_utf8(view.messages[1]);
    EXPECT_TRUE(view.states.back().can_continue);
    std::filesystem::remove("domelist_kensaku.txt");
    session.continue_search();
    finish();
    const std::vector<std::string> second = testing::split_crlf(testing::read_file("domelist_kensaku.txt"));
    ASSERT_GT(second.size(), 1u);
    EXPECT_EQ(std::stoll(second[1]), std::stoll(first.back()) + 1);
}

// Settings that cannot be searched are said, and nothing starts.
TEST_F(SessionTest, SettingsThatCannotBeSearchedWriteNothing) {
    view.settings.limit = "1000001";
    session.start_search();
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(view.status, words_of(Words::limit_not_whole));
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// One job at a time: a list button pressed during a search writes nothing.
TEST_F(SessionTest, ListButtonsWriteNothingWhileASearchRuns) {
    testing::FolderSizeGuard guard(folder_);
    view.settings.list = list_item("dome");
    view.settings.from = "0";
    view.settings.to = "2147483647";
    view.settings.limit = "1000000";
    view.settings.lineup = {1, 2, 3, 4, 5, 6};  // a line-up that keeps almost nothing, over every count
    session.start_search();
    ASSERT_TRUE(session.busy());
    EXPECT_TRUE(view.states.back().running);
    EXPECT_EQ(view.notes.back(), search_busy_note);
    session.press_list_button(find_list_kind("fixed")->button_id);
    session.stop();
    finish();
    EXPECT_FALSE(std::filesystem::exists("koteilist.txt"));
    EXPECT_EQ(view.status, u8"検索を中止しました。「domelist_kensaku.txt」は作成されていません。"_cp932) << cp932_to_utf8(view.status);
    EXPECT_TRUE(form.opened_files().empty());
}

// A press says under the buttons what it could not take as typed: a text that cannot be
// read writes and opens nothing; a range the list does not take as typed still writes the
// list it always wrote (up to 9990, or the header alone), and says how it was taken.
TEST_F(SessionTest, APressSaysWhatItCouldNotTakeAsTyped) {
    struct Case {
        int edit;
        const char* text;
        const char* note;
        bool written;
    };
    const Case cases[] = {
        {seed_edit_id, "123G", u8"初期seedに使えない文字「G」があります。0～9とA～Fだけを入れてください。"_cp932, false},
        {seed_edit_id, "1A2B3C4D5E6F708192", u8"初期seedは16桁までです。"_cp932, false},
        {seed_edit_id, "0123 4567", u8"初期seedの数字の間に空白があります。空白を消してください。"_cp932, false},
        {seed_edit_id, "0x0x123", u8"初期seedの「0x」は、数字の前に1つだけ付けられます。"_cp932, false},
        {offset_edit_id, "123456789", u8"オフセットは符号も含めて8文字までです。「9」から後を消してください。"_cp932, false},
        {offset_edit_id, "-12345678", u8"オフセットは符号も含めて8文字までです。「8」から後を消してください。"_cp932, false},
        {ura_id_edit_id, u8"  ＋１２３４５６７８ "_cp932, u8"裏IDは符号も含めて8文字までです。「８」から後を消してください。"_cp932, false},
        {offset_edit_id, " -1234567 ", "", true},
        {first_edit_id, "1,000", u8"消費数の最初に使えない文字「,」があります。0～9だけを入れてください。"_cp932, false},
        {omote_id_edit_id, u8"７７７ｘ"_cp932, u8"表IDに使えない文字「ｘ」があります。0～9だけを入れてください。"_cp932, false},
        {last_edit_id, "20000", u8"リストは消費数9,990までです。その先は「検索…」で探せます。"_cp932, true},
        {first_edit_id, "2000", u8"「消費数」の範囲が逆になっています。左の数を右の数以下にしてください。"_cp932, true},
        {seed_edit_id, u8"０ｘ１２３"_cp932, "", true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("domelist.txt");
        MemoryForm typed;
        RecordingView shown;
        SearchSession pressed{typed, shown, ListEncoding::cp932, plain_reason};
        typed.set_control_text(c.edit, c.text);
        pressed.press_list_button(find_list_kind("dome")->button_id);
        EXPECT_EQ(pressed.busy(), c.written) << cp932_to_utf8(c.text);
        testing::wait_until([&] { return !pressed.poll(); }, "end of the list");
        ASSERT_EQ(shown.form_notes.size(), 1u) << cp932_to_utf8(c.text);
        EXPECT_EQ(shown.form_notes[0], c.note) << cp932_to_utf8(c.text) << ": " << cp932_to_utf8(shown.form_notes[0]);
        EXPECT_EQ(std::filesystem::exists("domelist.txt"), c.written) << cp932_to_utf8(c.text);
        EXPECT_EQ(typed.opened_files().size(), c.written ? 1u : 0u) << cp932_to_utf8(c.text);
    }
}

#ifndef _WIN32
// A list button's list into a pipe nobody reads waits off the window's thread, and 中止
// (or the window's end) stops it; the pipe stays.
TEST_F(SessionTest, AListIntoAPipeNobodyReadsIsStopped) {
    ASSERT_EQ(::mkfifo("koteilist.txt", 0600), 0) << std::strerror(errno);
    const int reader = ::open("koteilist.txt", O_RDWR | O_CLOEXEC);  // holds it open, never reads
    ASSERT_GE(reader, 0);
    form.set_control_text(last_edit_id, "9990");  // many times what a pipe holds
    session.press_list_button(find_list_kind("fixed")->button_id);
    const auto pipe_full = [&] {
        int held = 0;
        return ::ioctl(reader, FIONREAD, &held) == 0 && held >= 32768;
    };
    ASSERT_TRUE(testing::wait_until(pipe_full, "full pipe"));
    EXPECT_TRUE(session.poll()) << "the list ended while nobody read the pipe";
    session.stop();
    finish();
    EXPECT_EQ(view.status, u8"「固定リスト」を中止しました。「koteilist.txt」は途中で切れています。"_cp932) << cp932_to_utf8(view.status);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(form.opened_files().empty());
    struct stat pipe {};
    EXPECT_EQ(::stat("koteilist.txt", &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));

    session.press_list_button(find_list_kind("fixed")->button_id);
    session.end();
    EXPECT_FALSE(session.busy());
    ::close(reader);
}
#endif

}  // namespace
}  // namespace quillmarsh

// The one job of the windows, whatever window shows it: a list button's list or a search,
// written on a thread of its own so that the windows answer meanwhile, whatever the list's
// file is (a pipe nobody reads). The session starts it, follows it from the window's
// timer, greys the list buttons while it runs, says how it ended and hands the file to the
// desktop. A window keeps its widgets and shows what the session tells its SessionView.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>  // and the clocks: <chrono> itself has a text that CP932 cannot hold

#include "lists/list_kinds.h"
#include "lists/row_filter.h"
#include "lists/slot_names.h"
#include "ui/main_window.h"
#include "ui/search.h"

namespace quillmarsh {

// One list written on a thread of its own. Its owner keeps it (and so its SearchProgress,
// which a signal may stop) for the whole run.
class ListJob {
public:
    ListJob() = default;
    ListJob(const ListJob&) = delete;
    ListJob& operator=(const ListJob&) = delete;
    ~ListJob();  // stops a running list and waits for it, so its new file is removed

    // The list of `kind` into `path`, only the rows that pass `filter` when one is given.
    // The slot names are copied: a list that names slots loads yasei.txt into the copy,
    // which slot_names() gives once the job is collected.
    void start(const ListKind& kind, const ListRequest& request, const RowFilter* filter, std::string path,
               const SlotNameTable& slot_names, ListEncoding encoding = ListEncoding::cp932);
    bool running() const { return thread_.joinable(); }  // started, and not yet collected
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    ListResult collect();  // once finished: the result, and the job is free again
    void stop() { progress_.stop.store(true, std::memory_order_relaxed); }
    // Stops the list and waits for it, at most `patience`: false when it still runs then.
    bool stop_within(std::chrono::milliseconds patience);
    double fraction() const;  // of the range's positions written so far
    std::int64_t rows() const { return progress_.rows.load(std::memory_order_relaxed); }  // written so far
    SearchProgress& progress() { return progress_; }
    const SlotNameTable& slot_names() const { return slot_names_; }

private:
    const ListKind* kind_ = nullptr;
    ListRequest request_;
    std::optional<RowFilter> filter_;
    std::string path_;  // the result's file_name points into it until the next start
    SlotNameTable slot_names_;
    ListEncoding encoding_ = ListEncoding::cp932;
    SearchProgress progress_;
    std::int64_t positions_ = 0;
    ListResult result_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// What the session asks of the windows, on the window's thread.
class SessionView {
public:
    virtual ~SessionView() = default;
    // What the search window's controls hold; its first settings before it exists.
    virtual SearchSettings search_settings() const = 0;
    // The list buttons are greyed while state.running; the search window's controls take
    // input as search_control_enabled() says, and the line under its status reads `note`.
    virtual void show_state(const SearchWindowState& state, std::string_view note) = 0;
    // The search window's status (CP932, to be broken by wrapped_status()) and its bar.
    virtual void show_status(std::string_view cp932) = 0;
    virtual void show_progress(double fraction) = 0;
    virtual void show_slot_names(const SlotNameTable& names) = 0;
    // A message box, as failure_message() writes one, over the window whose button began
    // the job: the search window for a search, else the main window.
    virtual void show_message(const std::string& cp932, bool of_search) = 0;
    // Calls SearchSession::poll() every session_poll_seconds until it returns false.
    virtual void start_polling() = 0;
    // The line under the main window's buttons after a press (ui/form_notes.h); empty clears it.
    virtual void show_form_note(std::string_view cp932) = 0;
};

inline constexpr double session_poll_seconds = 0.1;
// How long a closing program waits for its job to stop. A stopped list ends within a
// moment; one that does not is held in a write the system gives no way to stop (a pipe
// nobody reads, as Wine writes one), which writes straight through and has no new file.
inline constexpr std::chrono::milliseconds job_end_patience{20000};

class SearchSession {
public:
    // `form` is the main window, read as a list button reads it, and the one that opens
    // written lists; `reason` gives the system's words in a failure's message box.
    SearchSession(MainWindow& form, SessionView& view, ListEncoding encoding, SystemReason reason);

    // A list button: its list, unless a job runs (the buttons are greyed then, and a click
    // that came before is not taken). Ids that are not list buttons do nothing.
    void press_list_button(int id);
    // 検索: the search window's settings over the main window's form, into the list's
    // search file. Settings that cannot be searched are said in the status, nothing written.
    void start_search();
    // 続きを検索: the last search again, from the count after the one it stopped at.
    void continue_search();
    // 中止, or the search window closing: the job stops, its list as it was before.
    void stop() { job_.stop(); }
    // The search window opens: its slot boxes read yasei.txt, its controls the state.
    void prepare_search_window();
    // The list choice or a box of the main window changed what the search window offers.
    void refresh();
    // The window's timer: progress while the job runs, then its end; false once it is shown
    // (a message box of the end may start another job, which asks for polling anew).
    bool poll();
    // The program ends (its window closes, a signal): the job stops and is waited for, so
    // its new file is removed first. False when it did not stop within the patience: the
    // program then ends without waiting for it (std::_Exit), never destroying the session.
    bool end(std::chrono::milliseconds patience = job_end_patience);

    bool busy() const { return job_.running(); }
    SearchProgress& progress() { return job_.progress(); }  // what a signal stops
    SearchWindowState state() const;

private:
    void start(const SearchPlan& plan, int button);
    bool job_is_search() const { return list_kind_of_button(job_button_) == nullptr; }
    void show_state();
    std::string_view note() const;
    void end_list(const ListResult& result);
    void end_search(const ListResult& result);

    MainWindow& form_;
    SessionView& view_;
    ListEncoding encoding_;
    SystemReason reason_;
    SlotNameTable slot_names_;  // the run's, kept from one list to the next
    ListJob job_;
    int job_button_ = 0;  // the button whose job runs: a list button, 検索 or 続きを検索
    SearchPlan search_;   // the last search, which 続きを検索 goes on with
    bool can_continue_ = false;
    std::string ended_note_;  // the last search's, under the status (ended_note())
};

}  // namespace quillmarsh

/*
 * Runs a list or a search on a worker thread, one at a time, and keeps the windows told of it. A
 * button press becomes a SearchPlan, start() hands it to the job, and poll() reports progress
 * until the worker is done, then collects the result and passes it to end_list() or end_search().
 * While the worker runs, the two threads meet only in the atomic progress counters, the stop flag
 * and finished_. The session keeps the last search's plan, so that a search cut off at its row
 * limit can go on from there.
 */
#include "ui/session.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "ui/form.h"
#include "ui/form_notes.h"
#include "ui/interrupts.h"
#include "ui/messages.h"
#include "ui/search_form.h"

namespace quillmarsh {

// Destroying a std::thread that is still joinable ends the program, so a running job is told to
// stop and waited for, however long that takes.
ListJob::~ListJob() {
    if (!running()) return;
    stop();
    thread_.join();
}

// The thread before must have been joined: assigning over a joinable std::thread ends the program.
// The request, filter and names are copied because the worker outlives the caller's plan; `kind`
// is kept by address and must outlive the job.
void ListJob::start(const ListKind& kind, const ListRequest& request, const RowFilter* filter, std::string path,
                    const SlotNameTable& slot_names, ListEncoding encoding) {
    kind_ = &kind;
    request_ = request;
    filter_.reset();
    if (filter != nullptr) filter_ = *filter;
    path_ = std::move(path);
    slot_names_ = slot_names;
    encoding_ = encoding;
    positions_ = position_count(row_positions(request));
    // Reset before the thread exists, so relaxed stores are enough: starting a thread makes all
    // earlier writes visible to it.
    progress_.done.store(0, std::memory_order_relaxed);
    progress_.rows.store(0, std::memory_order_relaxed);
    progress_.stop.store(false, std::memory_order_relaxed);
    finished_.store(false, std::memory_order_relaxed);
    thread_ = std::thread([this] {
        interrupts_reach_this_thread();  // a write blocked here returns at a signal
        result_ = write_list_command(*kind_, request_, slot_names_, path_.c_str(), filter_ ? &*filter_ : nullptr,
                                     encoding_, &progress_);
        // Last, and with release order, so that a thread which reads true with acquire order also
        // sees result_ complete.
        finished_.store(true, std::memory_order_release);
    });
}

// Waits if the worker is still writing. Once for each start(): a second join() would throw.
ListResult ListJob::collect() {
    thread_.join();
    return result_;
}

// On false the worker is still running and still uses this job's members. On true it has been
// joined and its result is dropped.
bool ListJob::stop_within(std::chrono::milliseconds patience) {
    stop();
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!finished()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    collect();
    return true;
}

// 250 of 1000 positions give 0.25; an empty range counts as complete, which also avoids dividing
// by zero.
double ListJob::fraction() const {
    if (positions_ == 0) return 1.0;
    const std::int64_t done = progress_.done.load(std::memory_order_relaxed);
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(positions_));
}

SearchSession::SearchSession(MainWindow& form, SessionView& view, ListEncoding encoding, SystemReason reason)
    : form_(form), view_(view), encoding_(encoding), reason_(reason) {}

void SearchSession::press_list_button(int id) {
    const ListKind* kind = list_kind_of_button(id);
    if (kind == nullptr || busy()) return;
    // A text of the form that cannot be read is said under the buttons, and nothing written.
    const FormReading reading = read_list_request(form_);
    // Shown for a readable form too, so that each press replaces the note of the one before.
    view_.show_form_note(press_note(reading));
    if (!reading.refusals.empty()) return;
    // A plan of its own: search_ and can_continue_ stay as they are, so a list written in between
    // does not lose the search's next page.
    SearchPlan plan;
    plan.kind = kind;
    plan.request = reading.request;
    start(plan, id);
}

void SearchSession::start_search() {
    if (busy()) return;
    const SearchPlan plan = plan_search(view_.search_settings(), read_list_request(form_));
    if (!plan.problem.empty()) {
        view_.show_status(plan.problem);
        return;
    }
    // Only a plan without a problem gets here, so refused settings leave the earlier search ready
    // to be continued.
    search_ = plan;
    can_continue_ = false;
    ended_note_.clear();
    start(plan, search_start_button_id);
}

// Uses the kept plan, whose first position end_search() has moved on; changes made in the windows
// since then do not count.
void SearchSession::continue_search() {
    if (busy() || !can_continue_) return;
    ended_note_.clear();
    start(search_, search_continue_button_id);
}

// A search shows its progress from the start; a list button's list, mostly done within a
// moment, only greys the buttons.
void SearchSession::start(const SearchPlan& plan, int button) {
    // Kept until the job has ended: poll() finds a list's kind by it, and the failure messages
    // name the button.
    job_button_ = button;
    const bool search = job_is_search();
    const std::string path = search ? search_file_name(plan.kind->file_name) : plan.kind->file_name;
    job_.start(*plan.kind, plan.request, search ? &plan.filter : nullptr, path, slot_names_, encoding_);
    if (search) {
        view_.show_status(running_status(0, 0));
        view_.show_progress(0);
    }
    show_state();
    view_.start_polling();
}

void SearchSession::prepare_search_window() {
    load_slot_names(slot_names_);
    view_.show_slot_names(slot_names_);
    show_state();
}

void SearchSession::refresh() { show_state(); }

SearchWindowState SearchSession::state() const {
    return {chosen_list_kind(view_.search_settings().list).name, form_.is_ticked(final_only_box_id),
            form_.is_ticked(kawarazu_box_id), busy(), can_continue_};
}

std::string_view SearchSession::note() const {
    if (!busy()) return note_after_search(ended_note_, can_continue_);
    return job_is_search() ? search_busy_note : words_of(Words::busy_while_writing);
}

void SearchSession::show_state() { view_.show_state(state(), note()); }

bool SearchSession::poll() {
    if (!busy()) return false;
    if (!job_.finished()) {
        if (job_is_search()) {
            view_.show_status(running_status(job_.fraction(), job_.rows()));
            view_.show_progress(job_.fraction());
        }
        return true;
    }
    // The worker is joined before its slot names are copied back below.
    const ListResult result = job_.collect();
    const ListKind& kind = job_is_search() ? *search_.kind : *list_kind_of_button(job_button_);
    if (kind.names_slots) {
        slot_names_ = job_.slot_names();
        view_.show_slot_names(slot_names_);
    }
    // A signal ends the program as soon as the loop runs again: nothing more is said.
    if (interrupting_signal() != 0) return false;
    if (job_is_search())
        end_search(result);
    else
        end_list(result);
    return false;
}

// A list that could not be written is said so at once: opening nothing alone would leave
// the player looking at an older list of the same name.
void SearchSession::end_list(const ListResult& result) {
    show_state();
    if (result.ok())
        form_.open_in_shell(result.file_name);
    else if (result.error == ECANCELED)
        view_.show_status(say(Words::list_stopped, {{"button", button_label(job_button_)},
                                                    {"list", what_became_of(result)}}));
    else
        view_.show_message(failure_message(result, reason_, button_label(job_button_)), false);
}

// A page of a search that stopped at 最大件数 leaves the next one to 続きを検索; one that
// failed or was stopped can be tried again as it was.
void SearchSession::end_search(const ListResult& result) {
    // The status and the note are made from the plan as it was searched, so both come before its
    // first position moves.
    view_.show_status(ended_status(search_, result));
    view_.show_progress(ended_fraction(result));
    ended_note_ = ended_note(search_, result);
    if (result.ok()) {
        // A stopped or failed page skips this: the flag and the first position stay, and 続きを検索
        // runs the same page again.
        can_continue_ = result.list.limit_reached;
        if (can_continue_) search_.request.first = static_cast<std::int32_t>(next_page_first(result.list));
    }
    // After the note and can_continue_ are settled, since note() and state() read them.
    show_state();
    const SearchEnding ending = search_ending(result);
    if (ending == SearchEnding::open) form_.open_in_shell(result.file_name);
    if (ending == SearchEnding::failure_message)
        view_.show_message(failure_message(result, reason_, search_button_label(job_button_)), true);
}

// True once no worker is left; on false one still runs, and destroying the job would wait for it.
bool SearchSession::end(std::chrono::milliseconds patience) { return !busy() || job_.stop_within(patience); }

}  // namespace quillmarsh

// The engine for the page, which its worker drives through these calls: the main window's
// form and the search window's, held as the windows hold them, their lists written as the
// windows write them, and every word the page shows. Texts come in as UTF-8 and go out in
// JSON; lists are files of the worker's memory (its working folder, where yasei.txt lies
// too), which the page reads and saves. The page knows no list and no rule: only this.
#include <emscripten.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "lists/cp932.h"
#include "lists/list_kinds.h"
#include "lists/list_pieces.h"
#include "lists/output_encoding.h"
#include "ui/form.h"
#include "ui/form_notes.h"
#include "ui/main_window.h"
#include "ui/memory_form.h"
#include "ui/messages.h"
#include "ui/search.h"
#include "ui/search_form.h"

namespace quillmarsh {
namespace {

// ---- Answers in JSON ----

class Json {
public:
    Json& open(char bracket) { return raw(std::string_view(&bracket, 1)); }
    Json& close(char bracket) {
        if (!text_.empty() && text_.back() == ',') text_.pop_back();
        text_ += bracket;
        return *this;
    }
    Json& key(std::string_view name) {
        string(name);
        text_ += ':';
        return *this;
    }
    Json& string(std::string_view utf8) {
        text_ += '"';
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text_ += '\\';
                text_ += c;
            } else if (byte < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                text_ += "\\u00";
                text_ += hex[byte >> 4];
                text_ += hex[byte & 15];
            } else {
                text_ += c;
            }
        }
        text_ += '"';
        return *this;
    }
    Json& text(std::string_view cp932) { return string(cp932_to_utf8(cp932)); }
    Json& number(double value) { return raw(std::to_string(static_cast<long long>(value))); }
    Json& boolean(bool value) { return raw(value ? "true" : "false"); }
    Json& next() {
        if (!text_.empty() && text_.back() != '[' && text_.back() != '{' && text_.back() != ':') text_ += ',';
        return *this;
    }
    Json& raw(std::string_view json) {
        text_ += json;
        return *this;
    }
    const char* done() {
        answer_ = std::move(text_);
        text_.clear();
        return answer_.c_str();
    }

private:
    std::string text_;
    static std::string answer_;  // valid until the next answer
};
std::string Json::answer_;

// Members in order; each value is one call on the Json after its key.
template <class Write>
Json& member(Json& json, std::string_view name, Write&& write) {
    json.next().key(name);
    write(json);
    return json;
}

// ---- What the page holds ----

struct Page {
    MemoryForm form;       // the main window's form, as the window holds it
    SlotNameTable slots;   // the run's slot names, from the working folder's yasei.txt
    SearchSettings search = initial_search_settings();
    SearchPlan last_plan;  // the last search; after one that stopped at 最大件数, from the next count
    bool can_continue = false;  // 続きを検索 goes on with last_plan
    std::string search_file;    // the last search's file, which its result names
};

Page& page() {
    static Page the_page;
    return the_page;
}

bool is_form_control(int id) {
    for (const ControlDescription& control : form_controls)
        if (control.id == id) return true;
    return false;
}

const char* control_kind_name(ControlKind kind) {
    switch (kind) {
        case ControlKind::edit: return "edit";
        case ControlKind::push_button: return "button";
        case ControlKind::check_box: return "box";
    }
    return "";
}

const char* search_kind_name(SearchControlKind kind) {
    switch (kind) {
        case SearchControlKind::label: return "label";
        case SearchControlKind::edit: return "edit";
        case SearchControlKind::check_box: return "box";
        case SearchControlKind::choice: return "choice";
        case SearchControlKind::push_button: return "button";
        case SearchControlKind::progress: return "progress";
    }
    return "";
}

void write_box(Json& json, int x, int y, int width, int height) {
    member(json, "x", [&](Json& j) { j.number(x); });
    member(json, "y", [&](Json& j) { j.number(y); });
    member(json, "width", [&](Json& j) { j.number(width); });
    member(json, "height", [&](Json& j) { j.number(height); });
}

void write_form(Json& json) {
    json.open('[');
    const auto control = [&](const ControlDescription& c) {
        json.next().open('{');
        member(json, "id", [&](Json& j) { j.number(c.id); });
        member(json, "kind", [&](Json& j) { j.string(control_kind_name(c.kind)); });
        member(json, "text", [&](Json& j) { j.text(c.initial_text); });
        write_box(json, c.x, c.y, c.width, c.height);
        if (c.kind == ControlKind::edit) member(json, "limit", [&](Json& j) { j.number(edit_limit(c.id)); });
        if (const ListKind* kind = list_kind_of_button(c.id)) {
            member(json, "list", [&](Json& j) { j.string(kind->name); });
            member(json, "file", [&](Json& j) { j.string(kind->file_name); });
        }
        json.close('}');
    };
    for (const ControlDescription& c : form_controls) control(c);
    control(open_search_button);
    json.close(']');
}

void write_painted(Json& json) {
    json.open('[');
    for (std::size_t i = 0; i < std::size(painted_items); ++i) {
        const PaintedItem& item = painted_items[i];
        json.next().open('{');
        if (item.text != nullptr) {
            member(json, "text", [&](Json& j) { j.text(item.text); });
            write_box(json, item.x, item.y, 0, 0);
        } else {
            member(json, "frame", [&](Json& j) { j.boolean(true); });
            write_box(json, item.x, item.y, item.right - item.x, item.bottom - item.y);
        }
        json.close('}');
    }
    json.close(']');
}

// What the page does with a control of the search window beyond showing it.
const char* search_role(int id) {
    switch (id) {
        case search_start_button_id: return "start";
        case search_stop_button_id: return "stop";
        case search_progress_id: return "progress";
        case search_status_id: return "status";
        case search_note_id: return "note";
        case search_kawarazu_note_id: return "kawarazuNote";
        case search_from_edit_id: return "from";
        case search_continue_button_id: return "continue";
    }
    return "";
}

void write_search_controls(Json& json) {
    json.open('[');
    for (const SearchControl& c : search_controls) {
        json.next().open('{');
        member(json, "id", [&](Json& j) { j.number(c.id); });
        member(json, "kind", [&](Json& j) { j.string(search_kind_name(c.kind)); });
        member(json, "text", [&](Json& j) { j.text(c.text); });
        write_box(json, c.x, c.y, c.width, c.height);
        member(json, "panel", [&](Json& j) { j.string(c.panel); });
        member(json, "role", [&](Json& j) { j.string(search_role(c.id)); });
        if (c.kind == SearchControlKind::edit) member(json, "limit", [&](Json& j) { j.number(search_edit_limit(c.id)); });
        if (c.kind == SearchControlKind::choice) {
            member(json, "items", [&](Json& j) {
                j.open('[');
                for (std::string_view item : choice_items(c.id)) j.next().text(item);
                j.close(']');
            });
        }
        json.close('}');
    }
    json.close(']');
}

std::string utf8_of(std::string_view cp932) { return cp932_to_utf8(cp932); }
std::string cp932_of(const char* utf8) { return utf8_to_cp932(utf8, cp932_unmapped); }

SearchWindowState search_state(bool running) {
    const ListRequest form = read_list_request(page().form).request;
    return {chosen_list_kind(page().search.list).name, form.final_only, form.with_kawarazu, running, page().can_continue};
}

// The system's words for an error, for a message: WebAssembly's C library has English only.
SystemWords system_words(int error, std::uint32_t) { return {error, std::strerror(error)}; }

// How many lines a list's header has: the list with no row holds only them.
int header_lines(const ListKind& kind, const ListRequest& request) {
    ListRequest empty = request;
    empty.first = 1;
    empty.last = 0;
    empty.offset = 0;
    const char* path = "/tmp/header.txt";
    if (!write_list_command(kind, empty, page().slots, path).ok()) return 1;
    int lines = 0;
    if (std::FILE* file = std::fopen(path, "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n';
        std::fclose(file);
    }
    std::remove(path);
    return lines;
}

// ---- A search, in steps ----

EM_JS(void, report_search_progress, (double fraction, double rows, const char* status), {
    if (Module.onSearchProgress) Module.onSearchProgress(fraction, rows, UTF8ToString(status));
});

int append_to_string(void* context, const char* bytes, std::size_t size) {
    static_cast<std::string*>(context)->append(bytes, size);
    return 0;
}

// About this long between two reports of progress, so that the page's bar moves smoothly.
constexpr double step_milliseconds = 60;

// The search of `plan` over its positions a step at a time, so that the page hears of its
// progress between steps: the first step writes the header, each step the rows of its
// positions that pass, with what is left of the limit. A step is as long as the last one's
// pace says fits in step_milliseconds, and grows at most fourfold.
ListResult search_in_steps(const SearchPlan& plan, std::string& bytes) {
    const ListKind& kind = *plan.kind;
    if (kind.names_slots) load_slot_names(page().slots);
    const ListFormat rows_only{[](const ListContext&, ListOutput&) {}, kind.format->rows};
    const PositionRange all = row_positions(plan.request);
    const std::int64_t positions = position_count(all);
    const std::int64_t offset = plan.request.offset;
    page().search_file = search_file_name(kind.file_name);
    ListResult total{page().search_file.c_str()};
    std::int64_t step = 1 << 14;
    for (std::int64_t first = all.first, done = 0; first == all.first || first <= all.last;) {
        const std::int64_t last = std::min(all.last, first + step - 1);
        ListRequest part = plan.request;
        part.first = static_cast<std::int32_t>(first - offset);
        part.last = static_cast<std::int32_t>(std::max(first - 1, last) - offset);
        RowFilter filter = plan.filter;
        filter.limit = plan.filter.limit - total.list.rows;
        const double started = emscripten_get_now();
        const ListOutcome step_rows = write_list(first == all.first ? *kind.format : rows_only,
                                                 ListContext{part, &page().slots, &filter}, append_to_string, &bytes,
                                                 ListThreads::one);
        const double took = std::max(emscripten_get_now() - started, 0.5);
        ListOutcome& rows = total.list;
        rows.rows += step_rows.rows;
        if (step_rows.error != 0) {
            total.error = rows.error = step_rows.error;
            return total;
        }
        if (rows.rows >= plan.filter.limit) {
            rows.limit_count = step_rows.limit_count;
            rows.limit_reached = step_rows.limit_count < plan.request.last;
            return total;
        }
        done += position_count(row_positions(part));
        const double fraction = positions == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(positions);
        report_search_progress(fraction, static_cast<double>(rows.rows), utf8_of(running_status(fraction, rows.rows)).c_str());
        const auto paced = static_cast<std::int64_t>(static_cast<double>(last - first + 1) * step_milliseconds / took);
        step = std::clamp<std::int64_t>(paced, 1 << 12, 4 * step);
        first = last + 1;
    }
    return total;
}

// A list's answer: whether it was written, its file (in the working folder), its rows and
// header lines, and the words of its end.
void write_result(Json& json, const ListResult& result, const ListRequest& request, const ListKind& kind) {
    member(json, "ok", [&](Json& j) { j.boolean(result.ok()); });
    member(json, "file", [&](Json& j) { j.string(result.file_name != nullptr ? result.file_name : ""); });
    member(json, "rows", [&](Json& j) { j.number(static_cast<double>(result.list.rows)); });
    member(json, "headerLines", [&](Json& j) { j.number(header_lines(kind, request)); });
}

bool write_file(const char* path, std::string_view bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace
}  // namespace quillmarsh

using namespace quillmarsh;

extern "C" {

// Everything the page shows and how: the form, its painted labels and frames, the search
// window's controls with their choices, and the words of the page's own buttons.
EMSCRIPTEN_KEEPALIVE const char* qm_describe() {
    Json json;
    json.open('{');
    member(json, "title", [](Json& j) { j.text(window_title); });
    member(json, "version", [](Json& j) { j.string(version); });
    member(json, "form", write_form);
    member(json, "painted", write_painted);
    member(json, "searchTitle", [](Json& j) { j.text(search_window_title); });
    member(json, "search", write_search_controls);

    member(json, "close", [](Json& j) { j.text(message_close_label); });
    member(json, "busyNote", [](Json& j) { j.text(search_busy_note); });
    return json.close('}').done();
}

// A text of the main form or of the search window, by its control's id.
EMSCRIPTEN_KEEPALIVE void qm_set_text(int id, const char* utf8) {
    const std::string text = cp932_of(utf8);
    if (is_form_control(id))
        page().form.set_control_text(id, text.c_str());
    else
        take_search_text(page().search, id, text);
}

EMSCRIPTEN_KEEPALIVE void qm_set_tick(int id, int ticked) {
    if (!is_form_control(id))
        take_search_tick(page().search, id, ticked != 0);
    else if (ticked != 0)
        page().form.set_ticked(id);
    else
        page().form.clear_tick(id);
}

EMSCRIPTEN_KEEPALIVE void qm_set_choice(int id, int item) { take_search_choice(page().search, id, item); }

// A list button: what the main window says under its buttons, and the list written into
// the working folder as the window writes it, unless a text of the form cannot be read.
EMSCRIPTEN_KEEPALIVE const char* qm_press(int id) {
    Json json;
    json.open('{');
    const ListKind* kind = list_kind_of_button(id);
    if (kind == nullptr) return json.close('}').done();
    const FormReading reading = read_list_request(page().form);
    member(json, "note", [&](Json& j) { j.text(press_note(reading)); });
    if (reading.refusals.empty()) {
        const ListResult result = write_list_command(*kind, reading.request, page().slots, kind->file_name);
        write_result(json, result, reading.request, *kind);
        if (!result.ok())
            member(json, "message", [&](Json& j) { j.text(failure_message(result, system_words, button_label(id)).text); });
    }
    return json.close('}').done();
}

// Which controls of the search window take input, and what its notes and slot boxes say.
EMSCRIPTEN_KEEPALIVE const char* qm_search_state(int running) {
    const SearchWindowState state = search_state(running != 0);
    load_slot_names(page().slots);
    Json json;
    json.open('{');
    member(json, "list", [&](Json& j) { j.string(state.list); });
    member(json, "enabled", [&](Json& j) {
        j.open('[');
        for (const SearchControl& c : search_controls)
            if (c.id != 0 && search_control_enabled(c, state)) j.next().number(c.id);
        j.close(']');
    });
    member(json, "kawarazuNote", [&](Json& j) { j.text(kawarazu_note(state)); });
    member(json, "slots", [&](Json& j) {
        j.open('[');
        for (int slot = 0; slot < appearance_slot_count; ++slot) j.next().text(slot_label(page().slots, slot));
        j.close(']');
    });
    return json.close('}').done();
}

// The search window's 検索, or its 続きを検索 (`next`): the list of the rows that pass,
// written in steps into the list's search file, with the status the window would show; or
// why the settings cannot be searched.
EMSCRIPTEN_KEEPALIVE const char* qm_search(int next) {
    Page& p = page();
    Json json;
    json.open('{');
    if (next == 0 || !p.can_continue) p.last_plan = plan_search(p.search, read_list_request(p.form));
    p.can_continue = false;
    const SearchPlan& plan = p.last_plan;
    if (!plan.problem.empty()) {
        member(json, "problem", [&](Json& j) { j.text(plan.problem); });
        return json.close('}').done();
    }
    std::string bytes;
    ListResult result = search_in_steps(plan, bytes);
    if (result.ok() && !write_file(result.file_name, bytes)) result.error = errno != 0 ? errno : EIO;
    p.can_continue = result.ok() && result.list.limit_reached;
    write_result(json, result, plan.request, *plan.kind);
    member(json, "status", [&](Json& j) { j.text(ended_status(plan, result)); });
    member(json, "note", [&](Json& j) { j.text(note_after_search(ended_note(plan, result), p.can_continue)); });
    member(json, "opens", [&](Json& j) { j.boolean(search_ending(result) == SearchEnding::open); });
    if (search_ending(result) == SearchEnding::failure_message)
        member(json, "message", [&](Json& j) {
            j.text(failure_message(result, system_words, search_button_label(search_start_button_id)).text);
        });
    member(json, "limitReached", [&](Json& j) { j.boolean(result.list.limit_reached); });
    member(json, "limitCount", [&](Json& j) { j.number(static_cast<double>(result.list.limit_count)); });
    // As the windows' session goes on, once this page is said: from the count after its last row.
    if (p.can_continue) p.last_plan.request.first = static_cast<std::int32_t>(next_page_first(result.list));
    return json.close('}').done();
}

// The slot names the working folder's yasei.txt gives, as the wild list reads them.
EMSCRIPTEN_KEEPALIVE const char* qm_slot_names() {
    SlotNameTable names;
    load_slot_names(names);
    Json json;
    json.open('[');
    for (const auto& name : names.names) json.next().text(name);
    return json.close(']').done();
}

// What the status would say of the search the settings ask for if the page stopped it by
// ending its worker: with the player's earlier list of that name kept, and without one.
EMSCRIPTEN_KEEPALIVE const char* qm_stopped_status() {
    const SearchPlan plan = plan_search(page().search, read_list_request(page().form));
    const std::string file = search_file_name(plan.kind->file_name);
    ListResult result{file.c_str(), ECANCELED};
    Json json;
    json.open('{');
    member(json, "file", [&](Json& j) { j.string(result.file_name); });
    result.file.previous_kept = true;
    member(json, "kept", [&](Json& j) { j.text(ended_status(plan, result)); });
    result.file.previous_kept = false;
    member(json, "notKept", [&](Json& j) { j.text(ended_status(plan, result)); });
    return json.close('}').done();
}

// A list file of the working folder written again as UTF-8, by the lists' own encoder.
EMSCRIPTEN_KEEPALIVE int qm_utf8_copy(const char* from, const char* to) {
    std::FILE* in = std::fopen(from, "rb");
    if (in == nullptr) return errno;
    std::string utf8;
    ListEncoder encoder(ListEncoding::utf8);
    const OutputEncoder e = encoder.encoder();
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) e.write(e.encoder, chunk, n, append_to_string, &utf8);
    e.finish(e.encoder, append_to_string, &utf8);
    std::fclose(in);
    return write_file(to, utf8) ? 0 : EIO;
}

}  // extern "C"

int main() {}

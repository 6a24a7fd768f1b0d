// quillmarsh on Linux: the form of ui/form.h and the search window of ui/search_form.h in
// FLTK windows. Every text of the program is CP932; FLTK wants UTF-8, so display_text() and
// form_text() below are the only place where the two meet, and system_reason() brings the C
// library's words in from the user's locale. The lists are written in UTF-8 under a UTF-8
// locale, which every Linux viewer reads, and in CP932 under any other.
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lists/cp932.h"
#include "ui/fltk/fltk_font.h"
#include "ui/form.h"
#include "ui/interrupts.h"
#include "ui/locale_utf8.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/search.h"
#include "ui/session.h"
#include "ui/search_form.h"
#include "ui/startup_settings.h"
#include "ui/window_arguments.h"

extern char** environ;

namespace {

using namespace quillmarsh;

constexpr const char* form_font = fltk_form_font;
constexpr int form_font_size = fltk_form_font_size;

// ---- The desktop's scale ----

// Every size of the windows is the layout's, in pixels at 96 DPI, times the desktop's
// scale: FLTK_SCALING_FACTOR where it is set, as later FLTK reads it, else the X resource
// Xft.dpi that desktops set with their scale, over 96. Set once, before any window is made.
double window_scale = 1.0;

double desktop_scale() {
    if (const char* factor = std::getenv("FLTK_SCALING_FACTOR")) {
        char* end = nullptr;
        const double scale = std::strtod(factor, &end);
        if (end != factor && scale >= 0.5 && scale <= 4) return scale;
    }
    fl_open_display();
    if (const char* dpi = XGetDefault(fl_display, "Xft", "dpi")) {
        const double value = std::strtod(dpi, nullptr);
        if (value >= 48 && value <= 384) return value / 96;
    }
    return 1.0;
}

int scaled(int pixels) { return static_cast<int>(std::lround(pixels * window_scale)); }

// A rectangle of the layout, scaled by its edges, so that controls side by side stay so.
struct ScaledBox {
    int x, y, w, h;
    ScaledBox(int left, int top, int width, int height)
        : x(scaled(left)), y(scaled(top)), w(scaled(left + width) - x), h(scaled(top + height) - y) {}
};

// ---- The one edge between CP932 and UTF-8 ----

std::string display_text(std::string_view cp932) { return cp932_to_utf8(cp932); }

// A character CP932 cannot hold becomes "?", as Windows does when it converts text to its
// ANSI code page.
std::string form_text(std::string_view utf8) { return utf8_to_cp932(utf8, "?"); }

// Text in a codeset other than UTF-8 goes through the C library's converter; "?" for a
// byte it cannot take.
std::string convert_to_cp932(const char* from, std::string_view text) {
    const iconv_t cd = iconv_open("CP932", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string converted;
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    while (in_left > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t out_left = sizeof buffer;
        const bool stopped = iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1);
        converted.append(buffer, out - buffer);
        if (stopped && errno != E2BIG) {
            converted += '?';
            ++in;
            --in_left;
        }
    }
    iconv_close(cd);
    return converted;
}

// The C library's reason for an error in the user's language (LC_MESSAGES, in the codeset
// of LC_CTYPE), as CP932. The locale is used for this call alone: the program's own stays
// as it is, so numbers, lists and file names never change with it.
std::string system_reason(int error) {
    static const locale_t user = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return std::strerror(error);
    const std::string_view codeset = nl_langinfo_l(CODESET, user);
    const char* reason = strerror_l(error, user);
    return codeset == "UTF-8" ? form_text(reason) : convert_to_cp932(codeset.data(), reason);
}

// What the desktop's viewers read: the codeset of the user's LC_CTYPE, or, for a locale
// this system does not have, what its name says.
ListEncoding locale_list_encoding() { return locale_is_utf8("") ? ListEncoding::utf8 : ListEncoding::cp932; }

// Linux has the error number alone.
SystemWords list_failure_reason(int error, std::uint32_t) { return {error, system_reason(error)}; }

// ---- Drawing ----

// The labels and frames painted on the white client area. Text is drawn on its own white
// cell, so a frame's caption breaks the frame's top edge where it crosses it.
class PaintedItems : public Fl_Widget {
public:
    PaintedItems(int width, int height) : Fl_Widget(0, 0, width, height) {
        for (std::size_t i = 0; i < std::size(painted_items); ++i)
            if (painted_items[i].text != nullptr) texts_[i] = display_text(painted_items[i].text);
    }

    void draw() override {
        fl_color(FL_WHITE);
        fl_rectf(x(), y(), w(), h());
        fl_font(FL_HELVETICA, scaled(form_font_size));
        for (std::size_t i = 0; i < std::size(painted_items); ++i) {
            const PaintedItem& item = painted_items[i];
            if (item.text == nullptr)
                draw_frame(item);
            else
                draw_text(texts_[i], scaled(item.x), scaled(item.y));
        }
    }

private:
    // Right and bottom are outside the rectangle, and its inside is filled white.
    static void draw_frame(const PaintedItem& item) {
        const ScaledBox box(item.x, item.y, item.right - item.x, item.bottom - item.y);
        fl_color(FL_WHITE);
        fl_rectf(box.x, box.y, box.w, box.h);
        fl_color(FL_BLACK);
        fl_rect(box.x, box.y, box.w, box.h);
    }

    static void draw_text(const std::string& text, int left, int top) {
        fl_color(FL_WHITE);
        fl_rectf(left, top, static_cast<int>(fl_width(text.c_str())), fl_height());
        fl_color(FL_BLACK);
        fl_draw(text.c_str(), left, top + fl_height() - fl_descent());
    }

    std::array<std::string, std::size(painted_items)> texts_;
};

// Focus moves by Tab and Shift+Tab only; FLTK would move it with the arrow keys as well.
class FormWindow : public Fl_Double_Window {
public:
    using Fl_Double_Window::Fl_Double_Window;

    int handle(int event) override {
        if (event == FL_KEYBOARD && is_arrow_key(Fl::event_key())) return 1;
        return Fl_Double_Window::handle(event);
    }

private:
    static bool is_arrow_key(int key) {
        return key == FL_Left || key == FL_Right || key == FL_Up || key == FL_Down;
    }
};

// FLTK reads '&' in a label as a shortcut's mark and '@' as a symbol's; a name from
// yasei.txt may hold either.
std::string literal_label(std::string_view cp932) {
    std::string label;
    for (char c : display_text(cp932)) {
        if (c == '&' || c == '@') label += c;
        label += c;
    }
    return label;
}

// ---- The search window ----

// The characters typed into a choice so far (CP932): a pause starts afresh.
class TypedText {
public:
    const std::string& add(std::string_view utf8) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
        if (seconds - typed_at_ > pause_seconds) typed_.clear();
        typed_at_ = seconds;
        return typed_ += form_text(utf8);
    }

private:
    static constexpr double pause_seconds = 1.0;
    std::string typed_;
    double typed_at_ = -1e9;  // seconds of the monotonic clock
};

// A key that types a character: not Space, which opens a choice, nor a shortcut.
bool types_a_character() {
    const auto first = static_cast<unsigned char>(Fl::event_length() > 0 ? Fl::event_text()[0] : 0);
    return first > 0x20 && first != 0x7F && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META));
}
std::string_view event_text() { return {Fl::event_text(), static_cast<std::size_t>(Fl::event_length())}; }

// The items of a long choice in a list of a few rows that scrolls, below the choice or
// above it, inside the screen; a menu would be as tall as all its items. Up and Down move
// in it, typing picks as in the choice, Enter, Space or a click takes the item, Escape or a
// click elsewhere leaves the choice as it was.
class ItemList : public Fl_Menu_Window {
public:
    ItemList(int x, int y, int w, int h, std::span<const std::string_view> items, const Fl_Choice& choice)
        : Fl_Menu_Window(x, y, w, h), items_(items), list_(0, 0, w, h) {
        end();
        list_.textfont(choice.textfont());
        list_.textsize(choice.textsize());
        for (int i = 0; i < choice.size() - 1; ++i) list_.add(choice.text(i));
        select(choice.value());
    }

    // The item taken, or -1.
    int run() {
        show();
        Fl::grab(this);
        while (!done_ && shown()) Fl::wait();
        Fl::grab(nullptr);
        hide();
        return taken_;
    }

    int handle(int event) override {
        const bool inside = Fl::event_x() >= 0 && Fl::event_x() < w() && Fl::event_y() >= 0 && Fl::event_y() < h();
        switch (event) {
            case FL_PUSH:
                if (!inside) return finish(-1);
                pressed_ = true;
                break;
            case FL_RELEASE:
                if (pressed_ && inside) {
                    Fl_Menu_Window::handle(event);
                    return finish(list_.value() - 1);
                }
                break;
            case FL_KEYBOARD:
                switch (Fl::event_key()) {
                    case FL_Escape: return finish(-1);
                    case FL_Enter:
                    case FL_KP_Enter:
                    case ' ': return finish(list_.value() - 1);
                    case FL_Up: select(std::max(0, list_.value() - 2)); return 1;
                    case FL_Down: select(std::min(list_.size() - 1, list_.value())); return 1;
                }
                if (types_a_character()) {
                    const int item = typed_item(items_, typed_.add(event_text()), list_.value() - 1);
                    if (item >= 0) select(item);
                    return 1;
                }
                return 1;
        }
        return Fl_Menu_Window::handle(event);
    }

private:
    void select(int item) {
        list_.value(item + 1);
        list_.middleline(item + 1);
    }
    int finish(int item) {
        taken_ = item;
        done_ = true;
        return 1;
    }

    std::span<const std::string_view> items_;
    Fl_Hold_Browser list_;
    TypedText typed_;
    bool pressed_ = false;
    bool done_ = false;
    int taken_ = -1;
};

// A choice that picks the first item the characters typed so far begin (typed_item()).
// Space or a click opens it; a long one opens as an ItemList.
class TypeAheadChoice : public Fl_Choice {
public:
    TypeAheadChoice(int x, int y, int w, int h, std::span<const std::string_view> items)
        : Fl_Choice(x, y, w, h), items_(items) {}

    int handle(int event) override {
        if (opens_list(event)) {
            if (Fl::visible_focus()) take_focus();
            take(open_list());
            return 1;
        }
        if (event != FL_KEYBOARD || !types_a_character()) return Fl_Choice::handle(event);
        take(typed_item(items_, typed_.add(event_text()), value()));
        return 1;
    }

private:
    static constexpr int list_rows = 15;

    bool opens_list(int event) const {
        if (static_cast<int>(items_.size()) <= list_rows) return false;
        if (event == FL_PUSH) return Fl::event_button() == FL_LEFT_MOUSE;
        return event == FL_KEYBOARD && Fl::event_key() == ' ' &&
               !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META));
    }

    int open_list() {
        fl_font(textfont(), textsize());
        const int height = list_rows * (fl_height() + 2) + 4;
        const int left = window()->x() + x();
        const int below = window()->y() + y() + h();
        int sx, sy, sw, sh;
        Fl::screen_work_area(sx, sy, sw, sh, left, below);
        const int top = below + height <= sy + sh ? below : std::max(sy, window()->y() + y() - height);
        ItemList list(std::max(sx, std::min(left, sx + sw - w())), top, w(), height, items_, *this);
        return list.run();
    }

    void take(int item) {
        if (item < 0 || item == value()) return;
        value(item);
        do_callback();
    }

    std::span<const std::string_view> items_;
    TypedText typed_;
};

// The widgets of ui/search_form.h. What they do is the form's: their callbacks go to it.
class SearchPanel {
public:
    SearchPanel(Fl_Callback* on_control, Fl_Callback* on_close, void* form)
        : window_(scaled(search_client_width), scaled(search_client_height)) {
        window_.copy_label(display_text(search_window_title).c_str());
        window_.xclass(search_window_class_name);
        window_.size_range(window_.w(), window_.h(), window_.w(), window_.h());
        window_.callback(on_close, form);
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            widgets_[i] = create(search_controls[i], on_control, form);
        window_.end();
    }

    // The first time beside the main window where the screen has room, else where it hides
    // the least of the main window's buttons; later where the user left it. It opens with
    // the list to search in focus, as a dialog does. A window's x and y are its client
    // area's; the frame around it is the main window's, as the window manager draws both.
    void show_beside(Fl_Window& main) {
        if (!window_.shown()) {
            const int frame_x = (main.decorated_w() - main.w()) / 2;
            const int frame_top = main.decorated_h() - main.h() - frame_x;
            const ScreenRect main_frame{main.x() - frame_x, main.y() - frame_top, main.x() + main.w() + frame_x,
                                        main.y() + main.h() + frame_x};
            const ScreenRect area = form_buttons_area();
            const ScreenRect buttons{main.x() + scaled(area.left), main.y() + scaled(area.top),
                                     main.x() + scaled(area.right), main.y() + scaled(area.bottom)};
            int x, y, w, h;
            Fl::screen_work_area(x, y, w, h, main.x(), main.y());
            const ScreenRect place = place_search_window(main_frame, buttons, window_.w() + 2 * frame_x,
                                                         window_.h() + frame_top + frame_x, {x, y, x + w, y + h});
            window_.position(place.left + frame_x, place.top + frame_top);
        }
        window_.show();
        widget(search_list_choice_id)->take_focus();
    }
    void hide() { window_.hide(); }

    int id_of(const Fl_Widget* widget) const {
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            if (widgets_[i] == widget) return search_controls[i].id;
        return 0;
    }

    SearchSettings settings() const { return read_search_settings(*this); }
    std::string text(std::size_t i) const { return form_text(static_cast<Fl_Input*>(widgets_[i])->value()); }
    bool ticked(std::size_t i) const { return static_cast<Fl_Check_Button*>(widgets_[i])->value() != 0; }
    int item(std::size_t i) const { return static_cast<Fl_Choice*>(widgets_[i])->value(); }

    // Shows the chosen list's own filters; enables what it shows and the form allows;
    // during a search, only 中止.
    void update(const SearchWindowState& state, std::string_view note) {
        for (std::size_t i = 0; i < search_controls.size(); ++i) {
            if (search_control_shown(search_controls[i], state.list))
                widgets_[i]->show();
            else
                widgets_[i]->hide();
            if (search_control_enabled(search_controls[i], state))
                widgets_[i]->activate();
            else
                widgets_[i]->deactivate();
        }
        widget(search_kawarazu_note_id)->copy_label(literal_label(kawarazu_note(state)).c_str());
        widget(search_note_id)->copy_label(literal_label(note).c_str());
    }

    void show_slot_names(const SlotNameTable& names) {
        for (int slot = 0; slot < appearance_slot_count; ++slot)
            widget(search_slot_box_first + slot)->copy_label(literal_label(slot_label(names, slot)).c_str());
    }
    void show_status(std::string_view cp932) {
        widget(search_status_id)->copy_label(literal_label(wrapped_status(cp932)).c_str());
    }
    void show_progress(double fraction) {
        static_cast<Fl_Progress*>(widget(search_progress_id))->value(static_cast<float>(fraction));
    }

private:
    Fl_Widget* create(const SearchControl& control, Fl_Callback* on_control, void* form) {
        const ScaledBox box(control.x, control.y, control.width, control.height);
        const int x = box.x, y = box.y, w = box.w, h = box.h;
        Fl_Widget* widget = nullptr;
        switch (control.kind) {
            case SearchControlKind::label: {
                widget = new Fl_Box(x, y, w, h);
                // The status comes in its lines, broken as Japanese breaks.
                const bool status = control.id == search_status_id;
                widget->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP | (status ? FL_ALIGN_TOP : 0));
                break;
            }
            case SearchControlKind::edit: {
                auto* edit = new Fl_Input(x, y, w, h);
                edit->box(FL_BORDER_BOX);
                edit->maximum_size(search_edit_limit(control.id));
                edit->value(display_text(control.text).c_str());
                return edit;
            }
            case SearchControlKind::check_box: widget = new Fl_Check_Button(x, y, w, h); break;
            case SearchControlKind::choice: {
                auto* choice = new TypeAheadChoice(x, y, w, h, choice_items(control.id));
                for (std::string_view item : choice_items(control.id))
                    choice->add(item_texts_.emplace_back(display_text(item)).c_str());
                choice->value(0);
                choice->callback(on_control, form);
                return choice;
            }
            case SearchControlKind::push_button:
                widget = control.id == search_start_button_id ? new Fl_Return_Button(x, y, w, h) : new Fl_Button(x, y, w, h);
                widget->callback(on_control, form);
                break;
            case SearchControlKind::progress: {
                auto* progress = new Fl_Progress(x, y, w, h);
                progress->minimum(0);
                progress->maximum(1);
                progress->selection_color(FL_DARK_BLUE);
                return progress;
            }
        }
        widget->copy_label(literal_label(control.text).c_str());
        return widget;
    }

    Fl_Widget* widget(int id) const {
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            if (search_controls[i].id == id) return widgets_[i];
        return nullptr;
    }

    FormWindow window_;
    std::array<Fl_Widget*, search_controls.size()> widgets_{};
    std::deque<std::string> item_texts_;  // a menu keeps its items' texts by pointer
};

// ---- The form ----

class FltkForm : public MainWindow, public SessionView {
public:
    explicit FltkForm(ListEncoding list_encoding)
        : window_(scaled(form_client_width), scaled(form_client_height)),
          session_(*this, *this, list_encoding, list_failure_reason) {
        window_.copy_label(display_text(window_title).c_str());
        window_.xclass(window_class_name);
        window_.color(FL_WHITE);
        window_.size_range(window_.w(), window_.h(), window_.w(), window_.h());
        window_.callback(on_main_window, this);
        new PaintedItems(window_.w(), window_.h());
        for (std::size_t i = 0; i < std::size(form_controls); ++i) controls_[i] = create_control(form_controls[i]);
        open_search_ = create_control(open_search_button);
        open_search_->callback(on_open_search, this);
        const ScaledBox note(form_note_line.x, form_note_line.y, form_note_line.width, form_note_line.height);
        note_line_ = new Fl_Box(note.x, note.y, note.w, note.h);
        note_line_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        find_box(final_only_box_id)->callback(on_form_box, this);
        find_box(kawarazu_box_id)->callback(on_form_box, this);
        window_.end();
    }

    void show() { window_.show(); }
    SearchSession& session() { return session_; }

    std::string control_text(int id) const override {
        const Fl_Input* edit = find_edit(id);
        if (edit == nullptr) return {};
        return form_text(edit->value()).substr(0, form_text_bytes);
    }

    bool is_ticked(int id) const override {
        const Fl_Check_Button* box = find_box(id);
        return box != nullptr && box->value() != 0;
    }

    void set_control_text(int id, const char* text) override {
        if (Fl_Input* edit = find_edit(id)) edit->value(display_text(text).c_str());
    }

    void set_ticked(int id) override {
        if (Fl_Check_Button* box = find_box(id)) box->value(1);
    }

    // The desktop's answer comes later: the child is watched from the event loop, so the
    // form never waits on a viewer that runs until it is closed. The signals this program
    // ignores are the viewer's to take as usual.
    void open_in_shell(const char* file_name) override {
        char program[] = "xdg-open";
        char* arguments[] = {program, const_cast<char*>(file_name), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t ignored;
        sigemptyset(&ignored);
        sigaddset(&ignored, SIGPIPE);
        sigaddset(&ignored, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attributes, &ignored);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t child;
        const int error = posix_spawnp(&child, program, nullptr, &attributes, arguments, environ);
        posix_spawnattr_destroy(&attributes);
        if (error != 0) {
            show_open_failure(file_name, quillmarsh::say(Words::opener_not_started) + "\n" +
                                             reason_lines(error, system_reason(error)));
            return;
        }
        watch_opener(child, file_name);
    }

    // ---- What the session shows ----

    SearchSettings search_settings() const override {
        return search_panel_ ? search_panel_->settings() : initial_search_settings();
    }

    // The list buttons write nothing while a list or a search is written, so that no box
    // comes between the player and 中止; the boxes that waited meanwhile come after.
    void show_state(const SearchWindowState& state, std::string_view note) override {
        for (std::size_t i = 0; i < std::size(form_controls); ++i)
            if (form_controls[i].kind == ControlKind::push_button) {
                if (state.running)
                    controls_[i]->deactivate();
                else
                    controls_[i]->activate();
            }
        if (search_panel_) search_panel_->update(state, note);
        if (!state.running) Fl::add_timeout(0, on_messages_due, this);
    }
    void show_status(std::string_view cp932) override {
        if (search_panel_) search_panel_->show_status(cp932);
    }
    void show_progress(double fraction) override {
        if (search_panel_) search_panel_->show_progress(fraction);
    }
    void show_slot_names(const SlotNameTable& names) override {
        if (search_panel_) search_panel_->show_slot_names(names);
    }
    void show_message(const std::string& cp932, bool) override { say(cp932); }
    void start_polling() override { Fl::add_timeout(session_poll_seconds, on_session_poll, this); }
    void show_form_note(std::string_view cp932) override { note_line_->copy_label(literal_label(cp932).c_str()); }

private:
    Fl_Widget* create_control(const ControlDescription& control) {
        const ScaledBox box(control.x, control.y, control.width, control.height);
        switch (control.kind) {
            case ControlKind::edit: {
                auto* edit = new Fl_Input(box.x, box.y, box.w, box.h);
                edit->box(FL_BORDER_BOX);
                edit->maximum_size(static_cast<int>(edit_limit(control.id)));
                edit->value(display_text(control.initial_text).c_str());
                return edit;
            }
            case ControlKind::push_button: {
                auto* button = new Fl_Button(box.x, box.y, box.w, box.h);
                button->copy_label(display_text(control.initial_text).c_str());
                button->visible_focus(0);  // reached by the mouse only
                button->callback(on_list_button, this);
                return button;
            }
            case ControlKind::check_box: {
                auto* check_box = new Fl_Check_Button(box.x, box.y, box.w, box.h);
                check_box->copy_label(display_text(control.initial_text).c_str());
                check_box->box(FL_FLAT_BOX);
                check_box->color(FL_WHITE);
                return check_box;
            }
        }
        return nullptr;
    }

    // FLTK keeps a widget's argument() and user_data() in one field, so the id is looked up.
    static void on_list_button(Fl_Widget* button, void* form) {
        auto& self = *static_cast<FltkForm*>(form);
        self.session_.press_list_button(self.id_of(button));
    }

    int id_of(const Fl_Widget* control) const {
        for (std::size_t i = 0; i < std::size(form_controls); ++i)
            if (controls_[i] == control) return form_controls[i].id;
        return 0;
    }

    static void on_session_poll(void* data) {
        auto& form = *static_cast<FltkForm*>(data);
        if (form.session_.poll()) Fl::repeat_timeout(session_poll_seconds, on_session_poll, data);
    }

    // FLTK calls a window's callback for Escape too; only a close request ends the program,
    // and it stops a running list or search on the way (the session, destroyed with the
    // form, waits for it).
    static void on_main_window(Fl_Widget*, void* data) {
        if (Fl::event() != FL_CLOSE) return;
        auto& form = *static_cast<FltkForm*>(data);
        form.session_.stop();
        if (form.search_panel_) form.search_panel_->hide();
        form.window_.hide();
    }

    // ---- The search window ----

    static void on_open_search(Fl_Widget*, void* data) {
        auto& form = *static_cast<FltkForm*>(data);
        if (!form.search_panel_) form.search_panel_ = std::make_unique<SearchPanel>(on_search_control, on_search_close, data);
        form.session_.prepare_search_window();
        form.search_panel_->show_beside(form.window_);
    }

    // The boxes that decide what the search window offers.
    static void on_form_box(Fl_Widget*, void* data) { static_cast<FltkForm*>(data)->session_.refresh(); }

    static void on_search_control(Fl_Widget* widget, void* data) {
        auto& form = *static_cast<FltkForm*>(data);
        const int id = form.search_panel_->id_of(widget);
        if (id == search_start_button_id) form.session_.start_search();
        if (id == search_continue_button_id) form.session_.continue_search();
        if (id == search_stop_button_id) form.session_.stop();
        if (id == search_list_choice_id) form.session_.refresh();
    }

    // Escape closes the search window as a close request does; either stops its job.
    static void on_search_close(Fl_Widget*, void* data) {
        auto& form = *static_cast<FltkForm*>(data);
        form.session_.stop();
        form.search_panel_->hide();
    }

    // FLTK's message box holds every other window until it closes and shows one box at a
    // time: a second one asked for meanwhile would be lost. So the boxes wait in turn, and
    // while a list or a search is written they wait for its end, leaving 中止 free.
    void say(const std::string& cp932) {
        messages_.push_back(cp932);
        show_messages();
    }

    static void on_messages_due(void* data) { static_cast<FltkForm*>(data)->show_messages(); }

    void show_messages() {
        if (showing_message_ || session_.busy()) return;
        showing_message_ = true;
        while (!messages_.empty() && !session_.busy()) {
            const std::string message = display_text(messages_.front());
            messages_.pop_front();
            fl_message_title(display_text(failure_title).c_str());
            fl_alert("%s", message.c_str());
        }
        showing_message_ = false;
    }

    void show_open_failure(const std::string& file_name, const std::string& reason) {
        say(open_failure_message(file_name.c_str(), reason));
    }

    struct Opener {
        pid_t pid;
        std::string file_name;
    };

    void watch_opener(pid_t pid, const char* file_name) {
        openers_.push_back({pid, file_name});
        if (openers_.size() == 1) Fl::add_timeout(opener_poll_seconds, on_opener_poll, this);
    }

    // xdg-open's own exit codes, which no system text explains.
    static std::string opener_failure(int status) {
        if (WIFSIGNALED(status)) {
            const int signal = WTERMSIG(status);
            const char* name = sigabbrev_np(signal);
            const std::string signal_name = name != nullptr ? "SIG" + std::string(name) : std::to_string(signal);
            return quillmarsh::say(Words::opener_stopped_by_signal, {{"signal", signal_name}});
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 0) return {};
        const int code = WEXITSTATUS(status);
        const std::string_view meaning = code == 2   ? words_of(Words::opener_found_no_file)
                                         : code == 3 ? words_of(Words::opener_found_no_program)
                                         : code == 4 ? words_of(Words::opener_program_failed)
                                                     : "";
        return quillmarsh::say(Words::opener_ended, {{"number", std::to_string(code)}, {"meaning", meaning}});
    }

    // Reaps the openers that ended; one that failed is said so.
    static void on_opener_poll(void* data) {
        auto& form = *static_cast<FltkForm*>(data);
        std::vector<std::pair<std::string, std::string>> failures;  // file name, reason
        std::erase_if(form.openers_, [&](const Opener& opener) {
            int status = 0;
            const pid_t got = waitpid(opener.pid, &status, WNOHANG);
            if (got == 0) return false;
            if (got == opener.pid)
                if (std::string reason = opener_failure(status); !reason.empty())
                    failures.emplace_back(opener.file_name, std::move(reason));
            return true;
        });
        if (!form.openers_.empty()) Fl::repeat_timeout(opener_poll_seconds, on_opener_poll, data);
        for (const auto& [file_name, reason] : failures) form.show_open_failure(file_name, reason);
    }

    Fl_Widget* find_control(int id, ControlKind kind) const {
        for (std::size_t i = 0; i < std::size(form_controls); ++i)
            if (form_controls[i].id == id && form_controls[i].kind == kind) return controls_[i];
        return nullptr;
    }
    Fl_Input* find_edit(int id) const { return static_cast<Fl_Input*>(find_control(id, ControlKind::edit)); }
    Fl_Check_Button* find_box(int id) const {
        return static_cast<Fl_Check_Button*>(find_control(id, ControlKind::check_box));
    }

    static constexpr double opener_poll_seconds = 0.2;

    FormWindow window_;
    std::array<Fl_Widget*, std::size(form_controls)> controls_{};
    Fl_Widget* open_search_ = nullptr;
    Fl_Box* note_line_ = nullptr;  // form_note_line
    std::vector<Opener> openers_;
    std::deque<std::string> messages_;  // CP932, waiting for their box
    bool showing_message_ = false;
    std::unique_ptr<SearchPanel> search_panel_;  // made when 検索… is first pressed, kept for the run
    // Last: destroyed first, it waits for a running job, which writes nothing on the widgets.
    SearchSession session_;
};

// A window that cannot be made (no display) ends the program with exit code 0, as a window
// that cannot be created does on the other platform.
void on_fatal(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("quillmarsh: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
    std::exit(0);
}

}  // namespace

// A signal that asks the program to end: the new file of the list it stopped is gone by
// now, and the search's once it has stopped too.
void on_interrupt(int wake_fd, void* form) {
    char byte;
    while (read(wake_fd, &byte, 1) > 0) {
    }
    if (const int signal = interrupting_signal()) {
        static_cast<FltkForm*>(form)->session().end();
        end_by_signal(signal);
    }
}

// The event loop wakes at a signal through a pipe that the handler writes to.
void end_at_interrupts(FltkForm& form) {
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) Fl::fatal("cannot make a pipe: %s", std::strerror(errno));
    Fl::add_fd(wake[0], FL_READ, on_interrupt, &form);
    catch_interrupts(form.session().progress(), wake[1]);
}

int main(int argc, char** argv) {
    const WindowArguments arguments = parse_window_arguments({argv + std::min(argc, 1), argv + argc});
    if (!arguments.problem.empty()) {
        std::fprintf(stderr, "quillmarsh: %s\nTry 'quillmarsh --help'.\n", arguments.problem.c_str());
        return 2;
    }
    if (arguments.help) {
        std::fputs(window_usage, stdout);
        return 0;
    }
    Fl::fatal = on_fatal;
    window_scale = desktop_scale();
    Fl::set_font(FL_HELVETICA, form_font);
    FL_NORMAL_SIZE = scaled(form_font_size);
    fl_message_font(FL_HELVETICA, scaled(form_font_size));
    static const std::string close_label = display_text(message_close_label);
    fl_close = close_label.c_str();

    FltkForm form(arguments.encoding.value_or(locale_list_encoding()));
    end_at_interrupts(form);
    if (const auto settings = read_startup_settings()) apply_startup_settings(form, *settings);
    form.show();
    Fl::run();
    // The job's new file is removed before the program ends; a job the system holds in a
    // write it gives no way to stop has none, and ends with the program.
    if (!form.session().end()) std::_Exit(0);
    return 0;
}

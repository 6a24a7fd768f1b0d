// quillmarsh on Windows: the form of ui/form.h and the search window of ui/search_form.h
// built from USER32 controls. The windows talk to the system in UTF-16, so they read right
// under any display language; every text of the program is CP932, and to_wide() and
// from_wide() below are the only place the two meet. The reasons in its messages are the
// system's own words (FormatMessageW), in the language Windows shows. The lists are CP932
// under the Japanese code page, as Notepad reads them there, and UTF-8 under any other.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/search.h"
#include "ui/session.h"
#include "ui/win32/windows_errors.h"
#include "ui/search_form.h"
#include "ui/startup_settings.h"
#include "ui/window_arguments.h"

namespace {

using namespace quillmarsh;

constexpr UINT program_code_page = 932;

// ---- The one edge between CP932 and UTF-16 ----

std::wstring to_wide(std::string_view cp932) {
    if (cp932.empty()) return {};
    const int size = static_cast<int>(cp932.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(program_code_page, 0, cp932.data(), size, nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(program_code_page, 0, cp932.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// A character CP932 cannot hold becomes "?", as an ANSI window would have it.
std::string from_wide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    std::string cp932(
        static_cast<std::size_t>(WideCharToMultiByte(program_code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(program_code_page, 0, wide.data(), size, cp932.data(), static_cast<int>(cp932.size()), nullptr,
                        nullptr);
    return cp932;
}

// A message box breaks its long lines at its own width, before 」 as readily as inside a
// word: they come broken as Japanese breaks, no wider than the box.
void message_box(HWND owner, const BoxMessage& message) {
    const UINT icon = message.icon == MessageIcon::error ? MB_ICONERROR : MB_ICONWARNING;
    MessageBoxW(owner, to_wide(wrapped_text(message.text, message_line_bytes)).c_str(), to_wide(failure_title).c_str(),
                MB_OK | icon);
}

std::string window_text(HWND control) {
    std::wstring text(form_text_bytes + 1, L'\0');
    const int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return from_wide(text).substr(0, form_text_bytes);
}

HWND create_child(HWND parent, HINSTANCE instance, const wchar_t* control_class, std::string_view text, DWORD style,
                  int x, int y, int width, int height, int id) {
    return CreateWindowExW(0, control_class, to_wide(text).c_str(), style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// ---- Sizes at the window's DPI ----

// The form and the search window are laid out in pixels at 96 DPI; every size is scaled
// to the DPI of the screen the window is on, and follows it when the window moves to
// another (the program declares itself aware of each monitor's DPI in its manifest).
constexpr UINT layout_dpi = 96;

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(layout_dpi)); }

// The DPI the system draws at when it scales nothing: the stock fonts are made for it.
UINT system_dpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : layout_dpi;
}

// GetDpiForWindow is Windows 10's; before it, every window has the system's DPI.
UINT window_dpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto get_dpi = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = get_dpi != nullptr ? get_dpi(window) : 0;
    return dpi != 0 ? dpi : system_dpi();
}

// The layout's font at a DPI: the system font's face, 16 pixels high at 96 DPI as the
// layout has it, scaled, and smoothed. At 96 none: the controls keep the system font, as
// the form has always had them. (The stock font itself does not grow with the DPI.)
HFONT font_for_dpi(UINT dpi) {
    if (dpi == layout_dpi) return nullptr;
    LOGFONTW font = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfHeight = scaled(16, dpi);
    font.lfWidth = 0;
    font.lfQuality = CLEARTYPE_QUALITY;
    return CreateFontIndirectW(&font);
}

// A window's outer size for a client area of this size at its DPI.
SIZE outer_size(int client_width, int client_height, UINT dpi) {
    RECT frame = {0, 0, scaled(client_width, dpi), scaled(client_height, dpi)};
    AdjustWindowRectEx(&frame, main_window_style, FALSE, 0);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// ---- The search window's controls ----

const wchar_t* search_control_class(SearchControlKind kind) {
    switch (kind) {
        case SearchControlKind::label: return L"Static";
        case SearchControlKind::edit: return L"Edit";
        case SearchControlKind::check_box:
        case SearchControlKind::push_button: return L"Button";
        case SearchControlKind::choice: return L"ComboBox";
        case SearchControlKind::progress: return PROGRESS_CLASSW;
    }
    return L"Static";
}

// Every control but a label and the progress bar is a tab stop. 検索 looks like the
// default button: Enter presses it.
DWORD search_control_style(const SearchControl& control) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (control.kind) {
        case SearchControlKind::label: return child | SS_LEFT | SS_NOPREFIX;
        case SearchControlKind::edit: return child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
        case SearchControlKind::check_box: return child | WS_TABSTOP | BS_AUTOCHECKBOX;
        case SearchControlKind::choice: return child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        case SearchControlKind::push_button:
            return child | WS_TABSTOP | (control.id == search_start_button_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        case SearchControlKind::progress: return child;
    }
    return child;
}

// How far a combo box's list drops, at 96 DPI.
constexpr int dropped_list_height = 240;

// A button reads '&' as the mark of its access key; a name from yasei.txt may hold one.
std::wstring literal_button_text(std::string_view cp932) {
    std::wstring text;
    for (wchar_t c : to_wide(cp932)) {
        if (c == L'&') text += c;
        text += c;
    }
    return text;
}

// Typing in a choice picks the first item the characters typed so far begin, as in the
// list of a file dialog; a pause starts afresh. Tab, Enter, Escape and the arrows keep
// their work. The item the system's own type-ahead would pick by the first character
// alone is not always that one: hiragana does not find katakana there.
constexpr DWORD type_ahead_pause_ms = 1000;

LRESULT CALLBACK choice_procedure(HWND choice, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    if (message != WM_CHAR || wparam < 0x20 || wparam == 0x7F) return DefSubclassProc(choice, message, wparam, lparam);
    static std::wstring typed;
    static HWND typed_in = nullptr;
    static DWORD typed_at = 0;
    const DWORD now = static_cast<DWORD>(GetMessageTime());
    if (choice != typed_in || now - typed_at > type_ahead_pause_ms) typed.clear();
    typed_in = choice;
    typed_at = now;
    typed += static_cast<wchar_t>(wparam);
    const int id = GetDlgCtrlID(choice);
    const int current = static_cast<int>(SendMessageW(choice, CB_GETCURSEL, 0, 0));
    const int item = typed_item(choice_items(id), from_wide(typed), current);
    if (item >= 0 && item != current) {
        SendMessageW(choice, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        SendMessageW(GetParent(choice), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(choice));
    }
    return 0;
}

// ---- Edits with their text in the middle ----

// An edit draws its text from the top of its box, which at 150 % leaves the text high in a
// box grown with the layout. The room its font does not take is split above and below the
// text, outside the edit's client area, and painted as its background. Wine's edit draws a
// border it was created with inside that area: the border comes after the creation, for the
// system to draw around the whole box, as it draws a window's.
int font_height(HWND edit) {
    const HDC dc = GetDC(edit);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
    const HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return metrics.tmHeight;
}

void paint_edit_margins(HWND edit) {
    RECT window = {}, client = {};
    GetWindowRect(edit, &window);
    GetClientRect(edit, &client);
    MapWindowPoints(edit, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const HDC dc = GetWindowDC(edit);
    const RECT inside_border = {1, 1, window.right - window.left - 1, window.bottom - window.top - 1};
    ExcludeClipRect(dc, client.left - window.left, client.top - window.top, client.right - window.left,
                    client.bottom - window.top);
    // The brush the edit paints its text on: a disabled one asks as a label does.
    const UINT asks = IsWindowEnabled(edit) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(edit), asks, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
    if (brush == nullptr) brush = GetSysColorBrush(IsWindowEnabled(edit) ? COLOR_WINDOW : COLOR_BTNFACE);
    FillRect(dc, &inside_border, brush);
    ReleaseDC(edit, dc);
}

LRESULT CALLBACK centred_edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    switch (message) {
        case WM_NCCALCSIZE: {
            const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
            RECT& client = wparam != 0 ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0] : *reinterpret_cast<RECT*>(lparam);
            const int spare = (client.bottom - client.top) - font_height(edit);
            if (spare > 1) {
                client.top += spare / 2;
                client.bottom -= spare - spare / 2;
            }
            return result;
        }
        case WM_NCPAINT: {
            const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
            paint_edit_margins(edit);
            return result;
        }
        case WM_NCHITTEST:  // a click above or below the text is a click in the edit
            return HTCLIENT;
        case WM_SETFONT:
        case WM_ENABLE: {
            const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
            SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            return result;
        }
    }
    return DefSubclassProc(edit, message, wparam, lparam);
}

// An edit made without its border, which it then gets, its text in the middle.
HWND centred_edit(HWND edit) {
    SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | WS_BORDER);
    SetWindowSubclass(edit, centred_edit_procedure, 0, 0);
    SetWindowPos(edit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return edit;
}

// The style a control is made with: an edit's without the border centred_edit() gives it.
DWORD creation_style(DWORD style, bool edit) { return edit ? style & ~static_cast<DWORD>(WS_BORDER) : style; }

// ---- The system's words ----

// Windows' own code where the list has one: it tells a list another program holds open
// from one the user may not change, which errno cannot.
SystemWords list_failure_reason(int error, std::uint32_t windows_error) {
    const DWORD code = windows_error != 0 ? windows_error : windows_error_of(error);
    if (code != 0) return {code, windows_words(code)};
    return {error, std::strerror(error)};
}

// ShellExecute answers 32 and below; most are Windows error codes already (2, 3, 5, 8, 11),
// the rest are codes of its own that a Windows error of the same meaning stands for.
DWORD shell_failure_code(INT_PTR answer) {
    switch (answer) {
        case 0: return ERROR_NOT_ENOUGH_MEMORY;
        case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY: return ERROR_DDE_FAIL;
        case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    }
    return static_cast<DWORD>(answer);
}

class Win32Window : public MainWindow, public SessionView {
public:
    explicit Win32Window(ListEncoding list_encoding) : session_(*this, *this, list_encoding, list_failure_reason) {}

    SearchSession& session() { return session_; }

    void create_controls(HWND window, HINSTANCE instance) {
        handle_ = window;
        instance_ = instance;
        dpi_ = window_dpi(window);
        for (std::size_t i = 0; i < std::size(form_controls); ++i) {
            const ControlDescription& c = form_controls[i];
            controls_[i] = create_form_control(c);
            if (c.kind == ControlKind::edit) SendMessageW(controls_[i], EM_SETLIMITTEXT, edit_limit(c.id), 0);
        }
        open_search_ = create_form_control(open_search_button);
        note_line_ = create_child(handle_, instance_, L"Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0,
                                  0, form_note_line.id);
        place_note_line();
        set_form_font();
    }

    // What the last press of a list button could not take as typed; empty clears the line.
    void show_form_note(std::string_view cp932) override { SetWindowTextW(note_line_, to_wide(cp932).c_str()); }

    UINT dpi() const { return dpi_; }
    HFONT font() const { return font_; }

    // The main window's outer size, the form's own at 96 DPI.
    SIZE form_outer_size() const {
        return {scaled(window_outer_width, dpi_), scaled(window_outer_height, dpi_)};
    }

    // The window moved to a screen of another DPI: the system's suggested frame, and every
    // control at the new scale.
    void on_form_dpi_changed(UINT dpi, const RECT& suggested) {
        dpi_ = dpi;
        SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (std::size_t i = 0; i < std::size(form_controls); ++i) place(controls_[i], form_controls[i]);
        place(open_search_, open_search_button);
        place_note_line();
        set_form_font();
        InvalidateRect(handle_, nullptr, TRUE);
    }

    void on_search_dpi_changed(UINT dpi, const RECT& suggested) {
        search_dpi_ = dpi;
        SetWindowPos(search_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (std::size_t i = 0; i < search_controls.size(); ++i) place_search_control(i);
        set_search_font();
    }

    std::string control_text(int id) const override { return window_text(control(id)); }

    bool is_ticked(int id) const override {
        return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    void set_control_text(int id, const char* text) override { SetWindowTextW(control(id), to_wide(text).c_str()); }

    void set_ticked(int id) override { SendMessageW(control(id), BM_SETCHECK, BST_CHECKED, 0); }

    void open_in_shell(const char* file_name) override {
        const auto answer = reinterpret_cast<INT_PTR>(
            ShellExecuteW(handle_, L"open", to_wide(file_name).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (answer > 32) return;
        const DWORD code = shell_failure_code(answer);
        message_box(handle_, open_failure_message(file_name, reason_lines(code, windows_words(code))));
    }

    // ---- The search window ----

    HWND search_window() const { return search_; }

    // One per program: made when first asked for, then shown and brought to the front with
    // the list to search in focus, as a dialog opens.
    void open_search() {
        if (search_ == nullptr && !create_search_window()) return;
        session_.prepare_search_window();
        ShowWindow(search_, SW_SHOW);
        SetForegroundWindow(search_);
        SetFocus(search_control(search_list_choice_id));
    }

    // Closing the search window (its close box, Alt+F4 or Escape) stops its job; the
    // window is only hidden, so it keeps its settings for the run.
    void close_search() {
        session_.stop();
        ShowWindow(search_, SW_HIDE);
    }

    // The main window closes: a running job is stopped (WinMain waits for it once the
    // windows are gone), and the search window goes with it.
    void close_search_window() {
        session_.stop();
        if (search_ != nullptr) DestroyWindow(search_);
        search_ = nullptr;
    }

    void on_search_command(int id, int notification) {
        if (id == IDOK || (id == search_start_button_id && notification == BN_CLICKED)) session_.start_search();
        if (id == search_continue_button_id && notification == BN_CLICKED) session_.continue_search();
        if (id == search_stop_button_id && notification == BN_CLICKED) session_.stop();
        if (id == IDCANCEL) close_search();
        if (id == search_list_choice_id && notification == CBN_SELCHANGE) session_.refresh();
    }

    // A window that is not a dialog keeps no focus of its own: it comes back to the
    // control that had it.
    void on_search_activation(bool active) {
        if (!active) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(search_, focus)) search_focus_ = focus;
        } else {
            const HWND fallback = search_control(session_.busy() ? search_stop_button_id : search_list_choice_id);
            SetFocus(search_focus_ != nullptr && IsWindowEnabled(search_focus_) ? search_focus_ : fallback);
        }
    }

    // The session's timer runs on the main window, which lives as long as the program. It
    // stops for each poll: a message box of the job's end runs the messages meanwhile, and
    // a job started from it sets the timer again.
    void poll_session() {
        KillTimer(handle_, session_timer_id);
        if (session_.poll()) start_polling();
    }

    // ---- What the session shows ----

    SearchSettings search_settings() const override {
        return search_ != nullptr ? read_search_settings(*this) : initial_search_settings();
    }
    std::string text(std::size_t i) const { return window_text(search_controls_[i]); }
    bool ticked(std::size_t i) const { return SendMessageW(search_controls_[i], BM_GETCHECK, 0, 0) == BST_CHECKED; }
    int item(std::size_t i) const { return static_cast<int>(SendMessageW(search_controls_[i], CB_GETCURSEL, 0, 0)); }

    // Enables what the chosen list shows and the form allows; while a list or a search is
    // written, only 中止, and the list buttons of the main window write nothing.
    void show_state(const SearchWindowState& state, std::string_view note) override {
        for (std::size_t i = 0; i < std::size(form_controls); ++i)
            if (form_controls[i].kind == ControlKind::push_button) EnableWindow(controls_[i], state.running ? FALSE : TRUE);
        if (search_ == nullptr) return;
        // A control greyed while it has the focus leaves the keys with no control, and
        // Escape and Tab with no effect: the focus moves to 中止 for the search, and back after.
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            if (search_control_enabled(search_controls[i], state)) EnableWindow(search_controls_[i], TRUE);
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(search_, focus)) {
            if (state.running && focus != search_control(search_stop_button_id)) {
                focus_before_search_ = focus;
                SetFocus(search_control(search_stop_button_id));
            } else if (!state.running && focus == search_control(search_stop_button_id)) {
                const bool back = focus_before_search_ != nullptr && IsWindowEnabled(focus_before_search_);
                SetFocus(back ? focus_before_search_ : search_control(search_start_button_id));
            }
        }
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            if (!search_control_enabled(search_controls[i], state)) EnableWindow(search_controls_[i], FALSE);
        // The chosen list's own filters, in the place the four lists' share.
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            ShowWindow(search_controls_[i], search_control_shown(search_controls[i], state.list) ? SW_SHOWNA : SW_HIDE);
        SetWindowTextW(search_control(search_kawarazu_note_id), to_wide(kawarazu_note(state)).c_str());
        SetWindowTextW(search_control(search_note_id), to_wide(note).c_str());
    }

    void show_status(std::string_view cp932) override {
        if (search_ != nullptr) SetWindowTextW(search_control(search_status_id), to_wide(wrapped_status(cp932)).c_str());
    }

    void show_progress(double fraction) override {
        if (search_ != nullptr)
            SendMessageW(search_control(search_progress_id), PBM_SETPOS, static_cast<WPARAM>(fraction * progress_steps), 0);
    }

    void show_slot_names(const SlotNameTable& names) override {
        if (search_ == nullptr) return;
        for (int slot = 0; slot < appearance_slot_count; ++slot)
            SetWindowTextW(search_control(search_slot_box_first + slot), literal_button_text(slot_label(names, slot)).c_str());
    }

    // A box owned by the search window holds that window alone, so that 中止 answers while
    // a box of the main window is open, and the other way round.
    void show_message(const BoxMessage& message, bool of_search) override {
        message_box(of_search && search_ != nullptr ? search_ : handle_, message);
    }

    void start_polling() override {
        SetTimer(handle_, session_timer_id, static_cast<UINT>(session_poll_seconds * 1000), nullptr);
    }

    static constexpr UINT_PTR session_timer_id = 1;

private:
    HWND create_form_control(const ControlDescription& c) {
        const bool edit = c.kind == ControlKind::edit;
        const HWND control = create_child(handle_, instance_, to_wide(control_class(c.kind)).c_str(), c.initial_text,
                                          creation_style(control_style(c.kind), edit), scaled(c.x, dpi_),
                                          scaled(c.y, dpi_), scaled(c.width, dpi_), scaled(c.height, dpi_), c.id);
        return edit ? centred_edit(control) : control;
    }

    void place(HWND control, const ControlDescription& c) const {
        SetWindowPos(control, nullptr, scaled(c.x, dpi_), scaled(c.y, dpi_), scaled(c.width, dpi_),
                     scaled(c.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void place_note_line() const {
        const NoteLine& l = form_note_line;
        SetWindowPos(note_line_, nullptr, scaled(l.x, dpi_), scaled(l.y, dpi_), scaled(l.width, dpi_),
                     scaled(l.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // At the system's DPI the controls keep the system's font, as they always had.
    // The font a control still draws with is deleted only once the new one replaced it.
    void set_form_font() {
        const HFONT old = std::exchange(font_, font_for_dpi(dpi_));
        const auto wparam = reinterpret_cast<WPARAM>(font_ != nullptr ? font_ : GetStockObject(SYSTEM_FONT));
        for (HWND control : controls_) SendMessageW(control, WM_SETFONT, wparam, TRUE);
        SendMessageW(open_search_, WM_SETFONT, wparam, TRUE);
        SendMessageW(note_line_, WM_SETFONT, wparam, TRUE);
        if (old != nullptr) DeleteObject(old);
    }

    void set_search_font() {
        const HFONT old = std::exchange(search_font_, font_for_dpi(search_dpi_));
        const auto wparam = reinterpret_cast<WPARAM>(search_font_ != nullptr ? search_font_ : GetStockObject(SYSTEM_FONT));
        for (HWND control : search_controls_) SendMessageW(control, WM_SETFONT, wparam, TRUE);
        if (old != nullptr) DeleteObject(old);
    }

    HWND control(int id) const {
        for (std::size_t i = 0; i < std::size(form_controls); ++i)
            if (form_controls[i].id == id) return controls_[i];
        return nullptr;
    }

    HWND search_control(int id) const {
        for (std::size_t i = 0; i < search_controls.size(); ++i)
            if (search_controls[i].id == id) return search_controls_[i];
        return nullptr;
    }

    // Beside the main window where the screen has room, else where it hides none of the
    // fields a search reads and the buttons, else the least of them, inside the work area of
    // the main window's screen.
    // A window of its own, not one the form owns: on a small screen, where the two overlap,
    // a click on the form brings the form to the front, and 検索… the search window again.
    bool create_search_window() {
        // Made on the main window's screen, at its DPI.
        search_dpi_ = dpi_;
        const SIZE size = outer_size(search_client_width, search_client_height, search_dpi_);
        const int width = size.cx;
        const int height = size.cy;
        RECT main = {};
        GetWindowRect(handle_, &main);
        std::vector<ScreenRect> in_sight;
        for (const ScreenRect& area : form_control_areas()) {
            RECT on_screen = {scaled(area.left, dpi_), scaled(area.top, dpi_), scaled(area.right, dpi_),
                              scaled(area.bottom, dpi_)};
            MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&on_screen), 2);
            in_sight.push_back({on_screen.left, on_screen.top, on_screen.right, on_screen.bottom});
        }
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        const ScreenRect place = place_search_window({main.left, main.top, main.right, main.bottom}, in_sight, width,
                                                     height, {work.left, work.top, work.right, work.bottom});
        search_ = CreateWindowExW(0, to_wide(search_window_class_name).c_str(), to_wide(search_window_title).c_str(),
                                  main_window_style, place.left, place.top, width, height, nullptr, nullptr, instance_,
                                  nullptr);
        if (search_ == nullptr) return false;
        // The window may have opened on another screen than the main window's.
        search_dpi_ = window_dpi(search_);
        if (search_dpi_ != dpi_) {
            const SIZE own = outer_size(search_client_width, search_client_height, search_dpi_);
            SetWindowPos(search_, nullptr, 0, 0, own.cx, own.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        for (std::size_t i = 0; i < search_controls.size(); ++i) search_controls_[i] = create_search_control(search_controls[i]);
        set_search_font();
        return true;
    }

    // A combo box's height holds its dropped list as well.
    int search_control_height(const SearchControl& c) const {
        return scaled(c.kind == SearchControlKind::choice ? c.height + dropped_list_height : c.height, search_dpi_);
    }

    void place_search_control(std::size_t i) {
        const SearchControl& c = search_controls[i];
        SetWindowPos(search_controls_[i], nullptr, scaled(c.x, search_dpi_), scaled(c.y, search_dpi_),
                     scaled(c.width, search_dpi_), search_control_height(c), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND create_search_control(const SearchControl& c) {
        const bool edit = c.kind == SearchControlKind::edit;
        const HWND control = create_child(search_, instance_, search_control_class(c.kind), c.text,
                                          creation_style(search_control_style(c), edit), scaled(c.x, search_dpi_),
                                          scaled(c.y, search_dpi_), scaled(c.width, search_dpi_),
                                          search_control_height(c), c.id);
        if (edit) SendMessageW(centred_edit(control), EM_SETLIMITTEXT, search_edit_limit(c.id), 0);
        if (c.kind == SearchControlKind::progress) SendMessageW(control, PBM_SETRANGE32, 0, progress_steps);
        if (c.kind == SearchControlKind::choice) {
            for (std::string_view item : choice_items(c.id))
                SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(to_wide(item).c_str()));
            SendMessageW(control, CB_SETCURSEL, 0, 0);
            SetWindowSubclass(control, choice_procedure, 0, 0);
        }
        return control;
    }

    static constexpr int progress_steps = 1000;

    HWND handle_ = nullptr;
    HINSTANCE instance_ = nullptr;
    UINT dpi_ = layout_dpi;
    HFONT font_ = nullptr;  // none at the system's DPI
    HWND controls_[std::size(form_controls)] = {};
    HWND open_search_ = nullptr;
    HWND note_line_ = nullptr;
    HWND search_ = nullptr;
    UINT search_dpi_ = layout_dpi;
    HFONT search_font_ = nullptr;
    std::array<HWND, search_controls.size()> search_controls_{};
    HWND search_focus_ = nullptr;
    HWND focus_before_search_ = nullptr;
    // Last: destroyed first, it waits for a running job, which writes nothing on the windows.
    SearchSession session_;
};

// The program's one main window, made in WinMain before its window exists.
Win32Window* main_window = nullptr;
HINSTANCE program_instance = nullptr;

void paint_form(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    const UINT dpi = main_window->dpi();
    const HGDIOBJ old_font = main_window->font() != nullptr ? SelectObject(dc, main_window->font()) : nullptr;
    for (const PaintedItem& item : painted_items) {
        if (item.text != nullptr) {
            const std::wstring text = to_wide(item.text);
            TextOutW(dc, scaled(item.x, dpi), scaled(item.y, dpi), text.c_str(), static_cast<int>(text.size()));
        } else {
            Rectangle(dc, scaled(item.x, dpi), scaled(item.y, dpi), scaled(item.right, dpi), scaled(item.bottom, dpi));
        }
    }
    if (old_font != nullptr) SelectObject(dc, old_font);
    EndPaint(window, &paint);
}

// The main window's background, for a control that asks what to draw its own behind its
// text on: the class's white brush, and its text on white.
HBRUSH window_background(HDC dc) {
    SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// WM_DPICHANGED's new DPI and the frame the system suggests for it.
constexpr UINT dpi_changed_message = 0x02E0;
UINT changed_dpi(WPARAM wparam) { return LOWORD(wparam); }
const RECT& suggested_frame(LPARAM lparam) { return *reinterpret_cast<const RECT*>(lparam); }

LRESULT CALLBACK search_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            main_window->on_search_command(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_ACTIVATE:
            main_window->on_search_activation(LOWORD(wparam) != WA_INACTIVE);
            return 0;
        case WM_CLOSE:
            main_window->close_search();
            return 0;
        case dpi_changed_message:
            main_window->on_search_dpi_changed(changed_dpi(wparam), suggested_frame(lparam));
            return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            main_window->create_controls(window, program_instance);
            if (const auto settings = read_startup_settings()) apply_startup_settings(*main_window, *settings);
            return 0;
        case WM_PAINT:
            paint_form(window);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wparam) == open_search_button_id)
                main_window->open_search();
            else if (LOWORD(wparam) == final_only_box_id || LOWORD(wparam) == kawarazu_box_id)
                main_window->session().refresh();
            else
                main_window->session().press_list_button(LOWORD(wparam));
            return 0;
        case WM_TIMER:
            main_window->poll_session();
            return 0;
        case WM_CLOSE:
            main_window->close_search_window();
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case dpi_changed_message:
            main_window->on_form_dpi_changed(changed_dpi(wparam), suggested_frame(lparam));
            return 0;
        case WM_CTLCOLORSTATIC:
            // The check boxes stand on the window's white, not on a dialog's grey.
            return reinterpret_cast<LRESULT>(window_background(reinterpret_cast<HDC>(wparam)));
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// IDI_APPLICATION and IDC_ARROW are both 32512; their macros are ANSI without UNICODE.
HANDLE shared_system_image(LPCWSTR resource, UINT type) {
    return LoadImageW(nullptr, resource, type, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
}

bool register_window_class(HINSTANCE instance, const std::wstring& class_name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hIcon = static_cast<HICON>(shared_system_image(MAKEINTRESOURCEW(32512), IMAGE_ICON));
    window_class.hIconSm = static_cast<HICON>(shared_system_image(MAKEINTRESOURCEW(32512), IMAGE_ICON));
    window_class.hCursor = static_cast<HCURSOR>(shared_system_image(MAKEINTRESOURCEW(32512), IMAGE_CURSOR));
    window_class.hbrBackground = background;
    window_class.lpszClassName = class_name.c_str();
    return RegisterClassExW(&window_class) != 0;
}

// The arguments after the program's name, as CP932.
std::vector<std::string> command_line_arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(from_wide(wide[i]));
    LocalFree(wide);
    return arguments;
}

// A program started from a command prompt with its output taken says it there; one
// started otherwise has no output to say it in, and shows it.
void say_to_the_starter(const std::string& text, bool problem) {
    const HANDLE output = GetStdHandle(problem ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE) {
        std::FILE* stream = problem ? stderr : stdout;
        std::fputs(text.c_str(), stream);
        std::fflush(stream);
        return;
    }
    MessageBoxW(nullptr, to_wide(text).c_str(), to_wide(failure_title).c_str(), MB_OK | (problem ? MB_ICONERROR : 0));
}

}  // namespace

// A bad argument ends the program with 2, as the command line's do; every other way out
// ends with 0: a window that could not be made is no error the user can act on.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
    const WindowArguments arguments = parse_window_arguments(command_line_arguments());
    if (!arguments.problem.empty()) {
        say_to_the_starter("quillmarsh: " + arguments.problem + "\nTry 'quillmarsh --help'.\n", true);
        return 2;
    }
    if (arguments.help) {
        say_to_the_starter(window_usage, false);
        return 0;
    }
    Win32Window form(arguments.encoding.value_or(GetACP() == 932 ? ListEncoding::cp932 : ListEncoding::utf8));
    main_window = &form;
    program_instance = instance;
    const INITCOMMONCONTROLSEX common_controls = {sizeof common_controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&common_controls);
    const std::wstring class_name = to_wide(window_class_name);
    if (!register_window_class(instance, class_name, window_procedure, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))))
        return 0;
    // The search window has a dialog's face, which its labels and boxes are drawn on.
    register_window_class(instance, to_wide(search_window_class_name), search_window_procedure,
                          reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    const HWND window = CreateWindowExW(0, class_name.c_str(), to_wide(window_title).c_str(), main_window_style,
                                        CW_USEDEFAULT, CW_USEDEFAULT, window_outer_width, window_outer_height, nullptr,
                                        nullptr, instance, nullptr);
    if (window == nullptr) return 0;
    // Made at 96 DPI's size; its own DPI is known once it exists.
    if (const SIZE size = main_window->form_outer_size(); size.cx != window_outer_width || size.cy != window_outer_height)
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, show_command);
    UpdateWindow(window);

    MSG message = {};
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
        // Tab and Shift+Tab between the edits and boxes, Enter and Escape, as in a dialog.
        if (IsDialogMessageW(window, &message)) continue;
        if (const HWND search = main_window->search_window(); search != nullptr && IsDialogMessageW(search, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const int exit_code = got == -1 ? 0 : static_cast<int>(message.wParam);
    // The job's new file is removed before the program ends; a job the system holds in a
    // write it gives no way to stop has none, and ends with the program.
    if (!form.session().end()) ExitProcess(static_cast<UINT>(exit_code));
    return exit_code;
}

// quillmarsh on Windows: the form of ui/form.h built from USER32 controls. The window talks
// to the system in UTF-16, so it reads right under any display language; every text of the
// program is CP932, and to_wide() and from_wide() below are the only place the two meet.
// The reasons in its messages are the system's own words (FormatMessageW), in the language
// Windows shows.
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/startup_settings.h"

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

void show_message(HWND owner, const std::string& cp932) {
    MessageBoxW(owner, to_wide(cp932).c_str(), to_wide(failure_title).c_str(), MB_OK | MB_ICONERROR);
}

// ---- The system's words ----

// Windows' text for one of its error codes, in the user's language, without its line end.
std::string windows_reason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring_view reason(text, size);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
        reason.remove_suffix(1);
    std::string cp932 = from_wide(reason);
    LocalFree(text);
    return cp932.empty() ? "Windows のエラー " + std::to_string(code) : cp932;
}

// The C runtime reports a list it could not write by errno; each of these stands for the
// Windows error it was made from.
struct ErrnoCode {
    int error;
    DWORD code;
};
constexpr ErrnoCode errno_codes[] = {
    {EACCES, ERROR_ACCESS_DENIED},     {ENOENT, ERROR_PATH_NOT_FOUND},   {ENOSPC, ERROR_DISK_FULL},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY}, {EROFS, ERROR_WRITE_PROTECT},
    {EEXIST, ERROR_FILE_EXISTS},       {EINVAL, ERROR_INVALID_NAME},     {EPIPE, ERROR_BROKEN_PIPE},
    {EBADF, ERROR_INVALID_HANDLE},     {EIO, ERROR_WRITE_FAULT},         {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
};

std::string list_failure_reason(int error) {
    for (const ErrnoCode& known : errno_codes)
        if (known.error == error) return windows_reason(known.code);
    return std::strerror(error);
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

class Win32Window : public MainWindow {
public:
    void create_controls(HWND window, HINSTANCE instance) {
        handle_ = window;
        for (std::size_t i = 0; i < std::size(form_controls); ++i) {
            const ControlDescription& c = form_controls[i];
            controls_[i] = CreateWindowExW(0, to_wide(control_class(c.kind)).c_str(), to_wide(c.initial_text).c_str(),
                                           control_style(c.kind), c.x, c.y, c.width, c.height, window,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
            if (c.kind == ControlKind::edit) SendMessageW(controls_[i], EM_SETLIMITTEXT, edit_limit(c.id), 0);
        }
    }

    std::string control_text(int id) const override {
        std::wstring text(form_text_bytes + 1, L'\0');
        const int length = GetWindowTextW(control(id), text.data(), static_cast<int>(text.size()));
        text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        return from_wide(text).substr(0, form_text_bytes);
    }

    bool is_ticked(int id) const override {
        return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    void set_control_text(int id, const char* text) override { SetWindowTextW(control(id), to_wide(text).c_str()); }

    void set_ticked(int id) override { SendMessageW(control(id), BM_SETCHECK, BST_CHECKED, 0); }

    void open_in_shell(const char* file_name) override {
        const auto answer = reinterpret_cast<INT_PTR>(
            ShellExecuteW(handle_, L"open", to_wide(file_name).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (answer <= 32)
            show_message(handle_, open_failure_message(file_name, windows_reason(shell_failure_code(answer))));
    }

    SlotNameTable& slot_names() { return slot_names_; }

private:
    HWND control(int id) const {
        for (std::size_t i = 0; i < std::size(form_controls); ++i)
            if (form_controls[i].id == id) return controls_[i];
        return nullptr;
    }

    HWND handle_ = nullptr;
    HWND controls_[std::size(form_controls)] = {};
    SlotNameTable slot_names_;  // the run's, kept from one wild list to the next
};

Win32Window main_window;
HINSTANCE program_instance = nullptr;

void paint_form(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    for (const PaintedItem& item : painted_items) {
        if (item.text != nullptr) {
            const std::wstring text = to_wide(item.text);
            TextOutW(dc, item.x, item.y, text.c_str(), static_cast<int>(text.size()));
        } else {
            Rectangle(dc, item.x, item.y, item.right, item.bottom);
        }
    }
    EndPaint(window, &paint);
}

// A list that could not be written is said so at once: opening nothing alone would leave
// the user looking at an older list of the same name.
void run_command(HWND window, int id) {
    const auto result = run_list_command(main_window, id, main_window.slot_names());
    if (result && !result->ok()) show_message(window, failure_message(*result, list_failure_reason));
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            main_window.create_controls(window, program_instance);
            if (const auto settings = read_startup_settings()) apply_startup_settings(main_window, *settings);
            return 0;
        case WM_PAINT:
            paint_form(window);
            return 0;
        case WM_COMMAND:
            run_command(window, LOWORD(wparam));
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// IDI_APPLICATION and IDC_ARROW are both 32512; their macros are ANSI without UNICODE.
HANDLE shared_system_image(LPCWSTR resource, UINT type) {
    return LoadImageW(nullptr, resource, type, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
}

bool register_window_class(HINSTANCE instance, const std::wstring& class_name) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hIcon = static_cast<HICON>(shared_system_image(MAKEINTRESOURCEW(32512), IMAGE_ICON));
    window_class.hIconSm = static_cast<HICON>(shared_system_image(MAKEINTRESOURCEW(32512), IMAGE_ICON));
    window_class.hCursor = static_cast<HCURSOR>(shared_system_image(MAKEINTRESOURCEW(32512), IMAGE_CURSOR));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = class_name.c_str();
    return RegisterClassExW(&window_class) != 0;
}

}  // namespace

// Every way out ends with 0: a window that could not be made is no error the user can act on.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
    program_instance = instance;
    const std::wstring class_name = to_wide(window_class_name);
    if (!register_window_class(instance, class_name)) return 0;
    const HWND window = CreateWindowExW(0, class_name.c_str(), to_wide(window_title).c_str(), main_window_style,
                                        CW_USEDEFAULT, CW_USEDEFAULT, window_outer_width, window_outer_height, nullptr,
                                        nullptr, instance, nullptr);
    if (window == nullptr) return 0;
    ShowWindow(window, show_command);
    UpdateWindow(window);

    MSG message = {};
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
        // Tab and Shift+Tab between the edits and boxes, as in a dialog.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got == -1 ? 0 : static_cast<int>(message.wParam);
}

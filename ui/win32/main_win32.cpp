// quillmarsh on Windows: the form of ui/form.h built from USER32 controls. Only the ANSI
// entry points are used, so every text crosses to the system as the CP932 bytes it is.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/startup_settings.h"

namespace {

using namespace quillmarsh;

class Win32Window : public MainWindow {
public:
    void create_controls(HWND window, HINSTANCE instance) {
        handle_ = window;
        for (std::size_t i = 0; i < std::size(form_controls); ++i) {
            const ControlSpec& c = form_controls[i];
            controls_[i] = CreateWindowExA(0, control_class(c.kind), c.initial_text, control_style(c.kind), c.x, c.y,
                                           c.width, c.height, window,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
        }
    }

    HWND handle() const { return handle_; }

    std::string control_text(int id, std::size_t max_chars) const override {
        std::string text(max_chars + 1, '\0');
        const int length = GetWindowTextA(control(id), text.data(), static_cast<int>(text.size()));
        text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        return text;
    }

    bool is_ticked(int id) const override {
        return SendMessageA(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    void set_control_text(int id, const char* text) override { SetWindowTextA(control(id), text); }

    void set_ticked(int id) override { SendMessageA(control(id), BM_SETCHECK, BST_CHECKED, 0); }

    // What the viewer makes of the file is the user's business: the result is not looked at.
    void open_in_shell(const char* file_name) override {
        ShellExecuteA(handle_, "open", file_name, nullptr, nullptr, SW_SHOWNORMAL);
    }

private:
    HWND control(int id) const {
        for (std::size_t i = 0; i < std::size(form_controls); ++i)
            if (form_controls[i].id == id) return controls_[i];
        return nullptr;
    }

    HWND handle_ = nullptr;
    HWND controls_[std::size(form_controls)] = {};
};

Win32Window main_window;
HINSTANCE program_instance = nullptr;

void paint_form(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    for (const PaintedItem& item : painted_items) {
        if (item.text != nullptr)
            TextOutA(dc, item.x, item.y, item.text, static_cast<int>(std::strlen(item.text)));
        else
            Rectangle(dc, item.x, item.y, item.right, item.bottom);
    }
    EndPaint(window, &paint);
}

// A list that could not be written is said so at once: opening nothing alone would leave
// the user looking at an older list of the same name.
void run_command(HWND window, int id) {
    const auto result = run_list_command(main_window, id);
    if (result && !result->ok())
        MessageBoxA(window, failure_message(*result).c_str(), failure_title, MB_OK | MB_ICONERROR);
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
    return DefWindowProcA(window, message, wparam, lparam);
}

// The casts keep the system resources ANSI whether or not UNICODE is defined.
HANDLE shared_system_image(const void* resource, UINT type) {
    return LoadImageA(nullptr, static_cast<LPCSTR>(resource), type, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
}

bool register_window_class(HINSTANCE instance) {
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hIcon = static_cast<HICON>(shared_system_image(IDI_APPLICATION, IMAGE_ICON));
    window_class.hIconSm = static_cast<HICON>(shared_system_image(IDI_APPLICATION, IMAGE_ICON));
    window_class.hCursor = static_cast<HCURSOR>(shared_system_image(IDC_ARROW, IMAGE_CURSOR));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = window_class_name;
    return RegisterClassExA(&window_class) != 0;
}

}  // namespace

// Every way out ends with 0: a window that could not be made is no error the user can act on.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
    program_instance = instance;
    if (!register_window_class(instance)) return 0;
    const HWND window = CreateWindowExA(0, window_class_name, window_title, main_window_style, CW_USEDEFAULT,
                                        CW_USEDEFAULT, window_outer_width, window_outer_height, nullptr, nullptr,
                                        instance, nullptr);
    if (window == nullptr) return 0;
    ShowWindow(window, show_command);
    UpdateWindow(window);

    MSG message = {};
    BOOL got = 0;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0 && got != -1) {
        // Tab and Shift+Tab between the edits and boxes, as in a dialog.
        if (IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return got == -1 ? 0 : static_cast<int>(message.wParam);
}

// Reads back what the running window shows, as UTF-16 from the system, and prints it as
// UTF-8, so the test can compare it with the form's own texts whatever the code page:
//   acp N            the ANSI code page this program runs under
//   title TEXT       the window's title
//   text ID TEXT     the text of each child control, by its id, a line break as \n
//   progress ID POS  the position of each progress bar
//   choice ID ITEM   the item each choice shows, from 0
//   enabled ID 0|1   whether each child control takes input
//   layout ID LEFT TOP RIGHT BOTTOM NEED
//                    each visible child's rectangle in the window's client area, and the
//                    width its text needs at the DPI's font: the text's extent with room for
//                    the box of a check box, the border of a button, the arrow of a choice
//                    (its widest item), and a little padding on either side
//   window LEFT TOP RIGHT BOTTOM   the window's rectangle on the screen
//   client LEFT TOP RIGHT BOTTOM   its client area's, on the screen
//   dpi N            the window's DPI
//   active 0|1       whether the window is its thread's active window
//   focus ID         the control that has the keyboard focus, by its id, when one has
// The window is the first of its class, or the one of its class with the title given (a
// message box is of class #32770). With --dpi=N first, the texts are measured at N DPI:
// the window's own after a WM_DPICHANGED, where the system's stays another.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::wstring widen(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

void print_utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    for (const char* c = bytes.c_str(); *c != '\0'; ++c) {
        if (*c == '\n')
            std::fputs("\\n", stdout);
        else if (*c != '\r')
            std::fputc(*c, stdout);
    }
}

int measured_dpi = 0;  // 0: the system's

int text_extent(HDC dc, const wchar_t* text, int length) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    return size.cx;
}

// The width the control's text needs at the control's font, as described above.
int needed_width(HWND child, const wchar_t* class_name, const wchar_t* text) {
    // The control's own font is the other program's and cannot be selected here: the text
    // is measured at the system font's face as large as the DPI makes the layout's 16 pixels.
    const HDC dc = GetDC(child);
    LOGFONTW description{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof description, &description);
    const int dpi = measured_dpi != 0 ? measured_dpi : GetDeviceCaps(dc, LOGPIXELSY);
    HFONT copy = nullptr;
    if (dpi != 96) {
        description.lfHeight = MulDiv(16, dpi, 96);
        description.lfWidth = 0;
        copy = CreateFontIndirectW(&description);
    }
    const HGDIOBJ old = SelectObject(dc, copy != nullptr ? copy : GetStockObject(SYSTEM_FONT));
    SIZE pad{};
    GetTextExtentPoint32W(dc, L"0", 1, &pad);  // the padding: half a character's width on each side
    const int padding = pad.cx;
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    int need = text_extent(dc, text, lstrlenW(text)) + padding;
    if (lstrcmpiW(class_name, L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX)
            need += GetSystemMetrics(SM_CXMENUCHECK) + padding / 2;
        else
            need += 2 * GetSystemMetrics(SM_CXEDGE) + padding;
    } else if (lstrcmpiW(class_name, L"ComboBox") == 0) {
        int widest = 0;
        const auto count = static_cast<int>(SendMessageW(child, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t item[256] = {};
            if (SendMessageW(child, CB_GETLBTEXTLEN, i, 0) < 255) SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            widest = std::max(widest, text_extent(dc, item, lstrlenW(item)));
        }
        need = widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + padding;
    } else if (lstrcmpiW(class_name, L"Edit") == 0 || lstrcmpiW(class_name, PROGRESS_CLASSW) == 0) {
        need = 0;  // what an edit holds is typed; a bar has no text
    }
    SelectObject(dc, old);
    if (copy != nullptr) DeleteObject(copy);
    ReleaseDC(child, dc);
    return need;
}

BOOL CALLBACK print_child(HWND child, LPARAM) {
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    std::printf("text %d ", GetDlgCtrlID(child));
    print_utf8(text);
    std::fputc('\n', stdout);
    wchar_t class_name[64] = {};
    GetClassNameW(child, class_name, 64);
    if (lstrcmpiW(class_name, PROGRESS_CLASSW) == 0)
        std::printf("progress %d %ld\n", GetDlgCtrlID(child), static_cast<long>(SendMessageW(child, PBM_GETPOS, 0, 0)));
    if (lstrcmpiW(class_name, L"ComboBox") == 0)
        std::printf("choice %d %ld\n", GetDlgCtrlID(child), static_cast<long>(SendMessageW(child, CB_GETCURSEL, 0, 0)));
    std::printf("enabled %d %d\n", GetDlgCtrlID(child), IsWindowEnabled(child) ? 1 : 0);
    if (IsWindowVisible(child)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
        std::printf("layout %d %ld %ld %ld %ld %d\n", GetDlgCtrlID(child), static_cast<long>(rect.left),
                    static_cast<long>(rect.top), static_cast<long>(rect.right), static_cast<long>(rect.bottom),
                    needed_width(child, class_name, text));
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strncmp(argv[1], "--dpi=", 6) == 0) {
        measured_dpi = std::atoi(argv[1] + 6);
        --argc;
        ++argv;
    }
    if ((argc != 2 && argc != 3) || measured_dpi < 0) {
        std::fputs("usage: read_texts [--dpi=N] WINDOW-CLASS [TITLE]\n", stderr);
        return 2;
    }
    std::printf("acp %u\n", GetACP());
    const std::wstring class_name = widen(argv[1]);
    const std::wstring title_wanted = argc == 3 ? widen(argv[2]) : std::wstring();
    const HWND window = FindWindowW(class_name.c_str(), argc == 3 ? title_wanted.c_str() : nullptr);
    if (window == nullptr) {
        std::fputs("read_texts: no such window\n", stderr);
        return 1;
    }
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    std::fputs("title ", stdout);
    print_utf8(title);
    std::fputc('\n', stdout);
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf("window %ld %ld %ld %ld\n", static_cast<long>(frame.left), static_cast<long>(frame.top),
                static_cast<long>(frame.right), static_cast<long>(frame.bottom));
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::printf("client %ld %ld %ld %ld\n", static_cast<long>(client.left), static_cast<long>(client.top),
                static_cast<long>(client.right), static_cast<long>(client.bottom));
    const HDC screen = GetDC(window);
    std::printf("dpi %d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(window, screen);
    EnumChildWindows(window, print_child, 0);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) {
        std::printf("active %d\n", thread.hwndActive == window ? 1 : 0);
        if (thread.hwndFocus != nullptr && IsChild(window, thread.hwndFocus))
            std::printf("focus %d\n", GetDlgCtrlID(thread.hwndFocus));
    }
    return 0;
}

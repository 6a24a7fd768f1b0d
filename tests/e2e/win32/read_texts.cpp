// Reads back what the running window shows, as UTF-16 from the system, and prints it as
// UTF-8, so the test can compare it with the form's own texts whatever the code page:
//   acp N            the ANSI code page this program runs under
//   title TEXT       the window's title
//   text ID TEXT     the text of each child control, by its id, a line break as \n
//   progress ID POS  the position of each progress bar
//   active 0|1       whether the window is its thread's active window
//   focus ID         the control that has the keyboard focus, by its id, when one has
// The window is the first of its class, or the one of its class with the title given (a
// message box is of class #32770).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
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
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: read_texts WINDOW-CLASS [TITLE]\n", stderr);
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

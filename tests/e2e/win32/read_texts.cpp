// Reads back what the running window shows, as UTF-16 from the system, and prints it as
// UTF-8, so the test can compare it with the form's own texts whatever the code page:
//   acp N            the ANSI code page this program runs under
//   title TEXT       the title of the window of that class
//   text ID TEXT     the text of each child control, by its id
//   progress ID POS  the position of each progress bar
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

void print_utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    std::fputs(bytes.c_str(), stdout);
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
    if (argc != 2) {
        std::fputs("usage: read_texts WINDOW-CLASS\n", stderr);
        return 2;
    }
    std::printf("acp %u\n", GetACP());
    const std::wstring class_name(argv[1], argv[1] + std::char_traits<char>::length(argv[1]));
    const HWND window = FindWindowW(class_name.c_str(), nullptr);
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
    return 0;
}

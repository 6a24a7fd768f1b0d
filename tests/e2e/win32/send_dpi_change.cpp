// Tells a window of another program that its DPI changed, as the system does when the
// window moves to a screen of another scale: WM_DPICHANGED with the new DPI and the frame
// the system suggests for it.
//
//   usage: send_dpi_change WINDOW-CLASS DPI LEFT TOP RIGHT BOTTOM
//
// The message carries a pointer to the frame. The frame is put at one address in both
// programs, so that the window reads it whether or not the system copies it across.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs("usage: send_dpi_change WINDOW-CLASS DPI LEFT TOP RIGHT BOTTOM\n", stderr);
        return 2;
    }
    const std::string ascii = argv[1];
    const std::wstring class_name(ascii.begin(), ascii.end());
    const HWND window = FindWindowW(class_name.c_str(), nullptr);
    if (window == nullptr) {
        std::fputs("send_dpi_change: no such window\n", stderr);
        return 1;
    }
    const WORD dpi = static_cast<WORD>(std::atoi(argv[2]));
    const RECT frame = {std::atol(argv[3]), std::atol(argv[4]), std::atol(argv[5]), std::atol(argv[6])};
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process_id);
    if (process == nullptr) {
        std::fputs("send_dpi_change: the window's program cannot be reached\n", stderr);
        return 1;
    }
    // The first 64 KiB block from 512 MiB up that neither program uses.
    void* here = nullptr;
    for (std::uintptr_t block = 0x20000000; here == nullptr && block < 0x40000000; block += 0x10000) {
        const auto address = reinterpret_cast<void*>(block);
        if (VirtualAlloc(address, sizeof frame, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) != address) continue;
        if (VirtualAllocEx(process, address, sizeof frame, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) == address)
            here = address;
        else
            VirtualFree(address, 0, MEM_RELEASE);
    }
    void* const there = here;
    SIZE_T written = 0;
    if (here == nullptr || !WriteProcessMemory(process, there, &frame, sizeof frame, &written) ||
        written != sizeof frame) {
        std::fputs("send_dpi_change: no address free in both programs\n", stderr);
        return 1;
    }
    *static_cast<RECT*>(here) = frame;
    constexpr UINT dpi_changed = 0x02E0;
    SendMessageW(window, dpi_changed, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(here));
    VirtualFreeEx(process, there, 0, MEM_RELEASE);
    CloseHandle(process);
    return 0;
}

// Stands in for a program that has a list open, as a spreadsheet or a viewer has it:
//   hold_file FILE SHARING READY RELEASE OUT
// opens FILE for reading, sharing it as SHARING says ("read", or "read+delete"), reads its
// first bytes, makes the file READY, waits for RELEASE to appear, reads on to the end and
// writes every byte it read to OUT. A console program: the test starts it in the background.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: hold_file FILE SHARING READY RELEASE OUT\n", stderr);
        return 2;
    }
    const DWORD sharing = std::strcmp(argv[2], "read+delete") == 0 ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_READ;
    const HANDLE file = CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: cannot open %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    std::string bytes;
    const auto read_some = [&](DWORD most) {
        std::string chunk(most, '\0');
        DWORD got = 0;
        if (!ReadFile(file, chunk.data(), most, &got, nullptr)) got = 0;
        bytes.append(chunk, 0, got);
        return got;
    };
    read_some(100);
    if (std::FILE* ready = std::fopen(argv[3], "wb")) std::fclose(ready);
    // The test releases it within minutes; a test that died is not waited for past ten.
    for (int waited = 0; waited < 12000 && GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES; ++waited) Sleep(50);
    while (read_some(65536) != 0) {
    }
    CloseHandle(file);
    std::FILE* out = std::fopen(argv[5], "wb");
    if (out == nullptr) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

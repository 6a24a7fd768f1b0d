// Stands in for the user's text viewer: the test registers it as the "open" command of
// .txt files, and it appends the file it was asked to open to a log, one line a call.
// A GUI program, so that starting it opens no console window beside the form.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* log = std::fopen(argv[1], "ab");
    if (log == nullptr) return 1;
    std::fprintf(log, "%s\n", argv[2]);
    return std::fclose(log) == 0 ? 0 : 1;
}

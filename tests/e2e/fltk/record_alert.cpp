// Preloaded into the window by the test: keeps the text of the last message box in the
// file QUILLMARSH_E2E_ALERT names, and every label the program gives a widget, one a line
// (a line break inside as \n), in the file QUILLMARSH_E2E_LABELS names (what FLTK draws
// cannot be read back from the screen); then does what FLTK would.
#include <FL/Fl_Widget.H>
#include <FL/fl_ask.H>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void fl_alert(const char* format, ...) {
    char text[4096];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (const char* path = std::getenv("QUILLMARSH_E2E_ALERT"))
        if (std::FILE* file = std::fopen(path, "wb")) {
            std::fputs(text, file);
            std::fclose(file);
        }
    using Alert = void (*)(const char*, ...);
    if (const auto shown = reinterpret_cast<Alert>(dlsym(RTLD_NEXT, "_Z8fl_alertPKcz"))) shown("%s", text);
}

void Fl_Widget::copy_label(const char* text) {
    if (const char* path = std::getenv("QUILLMARSH_E2E_LABELS"))
        if (std::FILE* file = std::fopen(path, "ab")) {
            for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
                *c == '\n' ? std::fputs("\\n", file) : std::fputc(*c, file);
            std::fputc('\n', file);
            std::fclose(file);
        }
    using CopyLabel = void (*)(Fl_Widget*, const char*);
    if (const auto copy = reinterpret_cast<CopyLabel>(dlsym(RTLD_NEXT, "_ZN9Fl_Widget10copy_labelEPKc"))) copy(this, text);
}

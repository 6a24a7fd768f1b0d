// Preloaded into the window by the test: keeps the text of the last message box in the
// file QUILLMARSH_E2E_ALERT names (what FLTK draws cannot be read back from the screen),
// then shows the box as FLTK would.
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

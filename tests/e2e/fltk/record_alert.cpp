// Preloaded into the window by the test: keeps the text of the last message box, as the
// box shows it (UTF-8, in its lines), in the file QUILLMARSH_E2E_ALERT names, and every
// label the program gives a widget, one a line (a line break inside as \n), in the file
// QUILLMARSH_E2E_LABELS names (what FLTK draws cannot be read back from the screen); then
// does what FLTK would.
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/form.h"

namespace {

// A message box's lines are the one label it copies into a widget of its own (its button's
// label stays FLTK's, its title is the window's).
bool is_message_text(Fl_Widget& widget, const char* text) {
    const Fl_Window* window = widget.window();
    return window != nullptr && window->xclass() != nullptr &&
           std::strcmp(window->xclass(), quillmarsh::message_box_class_name) == 0 && text != nullptr && *text != '\0';
}

// FLTK shows '&&' and '@@' as one character.
void write_shown(std::FILE* file, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if ((*c == '&' || *c == '@') && c[1] == *c) ++c;
        std::fputc(*c, file);
    }
}

}  // namespace

void Fl_Widget::copy_label(const char* text) {
    if (const char* path = std::getenv("QUILLMARSH_E2E_LABELS"))
        if (std::FILE* file = std::fopen(path, "ab")) {
            for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
                *c == '\n' ? std::fputs("\\n", file) : std::fputc(*c, file);
            std::fputc('\n', file);
            std::fclose(file);
        }
    if (const char* path = std::getenv("QUILLMARSH_E2E_ALERT"); path != nullptr && is_message_text(*this, text))
        if (std::FILE* file = std::fopen(path, "wb")) {
            write_shown(file, text);
            std::fclose(file);
        }
    using CopyLabel = void (*)(Fl_Widget*, const char*);
    if (const auto copy = reinterpret_cast<CopyLabel>(dlsym(RTLD_NEXT, "_ZN9Fl_Widget10copy_labelEPKc"))) copy(this, text);
}

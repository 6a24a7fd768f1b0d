// Preloaded into the window by the test: reads back what the windows show, as the other
// platform's read_texts does from the system (what FLTK draws cannot be read back from the
// screen). The test writes a window class into the file QUILLMARSH_E2E_TEXTS names with
// ".ask" after it; within a moment the window's event loop answers in QUILLMARSH_E2E_TEXTS,
// UTF-8, one line each, and removes the question:
//   title TEXT         the window's title
//   text ID TEXT       each control's text (an edit's value), a line break as \n
//   progress ID POS    the bar, 0 to 1000
//   choice ID ITEM     the item each choice shows, from 0
//   enabled ID 0|1     whether each control takes input
//   focus ID           the control that has the keyboard focus, when one has
// A control is known by its place: the widget whose box is that of the control of that id in
// ui/form.h or ui/search_form.h, at the window's scale (the lists' own filters share one
// place, and hidden ones are read too).
#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form.h"
#include "ui/search_form.h"

namespace {

using namespace quillmarsh;

struct Described {
    int id, x, y, width, height;
};

std::vector<Described> described(std::string_view window_class) {
    std::vector<Described> controls;
    if (window_class == window_class_name) {
        for (const ControlDescription& c : form_controls) controls.push_back({c.id, c.x, c.y, c.width, c.height});
        const ControlDescription& b = open_search_button;
        controls.push_back({b.id, b.x, b.y, b.width, b.height});
    } else if (window_class == search_window_class_name) {
        for (const SearchControl& c : search_controls)
            if (c.id != 0) controls.push_back({c.id, c.x, c.y, c.width, c.height});
    }
    return controls;
}

int layout_width(std::string_view window_class) {
    return window_class == window_class_name ? form_client_width : search_client_width;
}

// FLTK doubles '&' and '@' in a label that shows them as they are.
std::string shown_text(const char* text) {
    std::string shown;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if ((*c == '&' || *c == '@') && c[1] == *c) ++c;
        if (*c == '\n')
            shown += "\\n";
        else
            shown += *c;
    }
    return shown;
}

// The layout's edges scaled one by one, as the window places its widgets.
int scaled(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

Fl_Widget* widget_of(Fl_Window& window, const Described& c, double scale, std::vector<Fl_Widget*>& taken) {
    const int x = scaled(c.x, scale), y = scaled(c.y, scale);
    const int w = scaled(c.x + c.width, scale) - x, h = scaled(c.y + c.height, scale) - y;
    for (int i = 0; i < window.children(); ++i) {
        Fl_Widget* widget = window.child(i);
        if (widget->x() != x || widget->y() != y || widget->w() != w || widget->h() != h) continue;
        if (std::find(taken.begin(), taken.end(), widget) != taken.end()) continue;
        taken.push_back(widget);
        return widget;
    }
    return nullptr;
}

void describe(Fl_Window& window, std::FILE* out) {
    const std::string_view window_class = window.xclass() != nullptr ? window.xclass() : "";
    std::fprintf(out, "title %s\n", window.label() != nullptr ? window.label() : "");
    const double scale = static_cast<double>(window.w()) / layout_width(window_class);
    std::vector<Fl_Widget*> taken;
    for (const Described& c : described(window_class)) {
        Fl_Widget* w = widget_of(window, c, scale, taken);
        if (w == nullptr) continue;
        if (auto* edit = dynamic_cast<Fl_Input*>(w))
            std::fprintf(out, "text %d %s\n", c.id, shown_text(edit->value()).c_str());
        else
            std::fprintf(out, "text %d %s\n", c.id, shown_text(w->label()).c_str());
        if (auto* choice = dynamic_cast<Fl_Choice*>(w)) std::fprintf(out, "choice %d %d\n", c.id, choice->value());
        if (auto* bar = dynamic_cast<Fl_Progress*>(w))
            std::fprintf(out, "progress %d %ld\n", c.id, std::lround(bar->value() * 1000));
        std::fprintf(out, "enabled %d %d\n", c.id, w->active_r() ? 1 : 0);
        if (Fl::focus() == w) std::fprintf(out, "focus %d\n", c.id);
    }
}

void answer(void*) {
    const char* path = std::getenv("QUILLMARSH_E2E_TEXTS");
    const std::string question = path != nullptr ? std::string(path) + ".ask" : std::string();
    if (std::FILE* asked = question.empty() ? nullptr : std::fopen(question.c_str(), "rb")) {
        char window_class[64] = {};
        if (std::fgets(window_class, sizeof window_class, asked) == nullptr) window_class[0] = '\0';
        std::fclose(asked);
        window_class[std::strcspn(window_class, "\r\n")] = '\0';
        const std::string written = std::string(path) + ".new";
        if (std::FILE* out = std::fopen(written.c_str(), "wb")) {
            for (Fl_Window* window = Fl::first_window(); window != nullptr; window = Fl::next_window(window))
                if (window->xclass() != nullptr && std::strcmp(window->xclass(), window_class) == 0 && window->shown()) {
                    describe(*window, out);
                    break;
                }
            std::fclose(out);
            std::rename(written.c_str(), path);
        }
        std::remove(question.c_str());
    }
    Fl::repeat_timeout(0.05, answer);
}

[[gnu::constructor]] void start_answering() {
    if (std::getenv("QUILLMARSH_E2E_TEXTS") != nullptr) Fl::add_timeout(0.05, answer);
}

}  // namespace

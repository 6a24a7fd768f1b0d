// Measures the texts of both windows' controls at the FLTK windows' own font, at a scale
// (the desktop's, as the windows take it), against the controls' rectangles at that
// scale, and says which text does not fit with room around it: half a character's width
// in all, and a check box's box, a choice's arrow (its widest item) or a button's border.
// Needs a display.
//
//   usage: measure_texts SCALE
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "ui/fltk/fltk_font.h"
#include "ui/form.h"
#include "ui/form_notes.h"
#include "ui/search.h"
#include "ui/search_form.h"

namespace {

using namespace quillmarsh;

double scale = 1.0;
int scaled(int pixels) { return static_cast<int>(std::lround(pixels * scale)); }
int width_of(std::string_view cp932) { return static_cast<int>(std::ceil(fl_width(cp932_to_utf8(cp932).c_str()))); }

int problems = 0;
void check(const char* window, int id, std::string_view text, int need, int x, int width) {
    const int has = scaled(x + width) - scaled(x);
    if (need <= has) return;
    std::printf("%s: control %d (%s) needs %d pixels, and has %d\n", window, id, cp932_to_utf8(text).c_str(), need, has);
    ++problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (scale = std::strtod(argv[1], nullptr)) <= 0) {
        std::fputs("usage: measure_texts SCALE\n", stderr);
        return 2;
    }
    fl_open_display();
    Fl::set_font(FL_HELVETICA, fltk_form_font);
    const int size = scaled(fltk_form_font_size);
    fl_font(FL_HELVETICA, size);
    const int padding = width_of("0");
    // FLTK draws a check box's box as high as the label's font, with a few pixels around it,
    // and a choice's arrow at most 20 pixels wide at its own scale.
    const int box = size + scaled(6);
    const int arrow = scaled(20) + 2 * Fl::box_dx(FL_DOWN_BOX);
    const int border = 2 * Fl::box_dx(FL_UP_BOX);

    int measured = 0;
    for (const ControlDescription& c : form_controls) {
        if (c.kind == ControlKind::edit) continue;
        const int need = width_of(c.initial_text) + padding + (c.kind == ControlKind::check_box ? box : border + padding);
        check("the main window", c.id, c.initial_text, need, c.x, c.width);
        ++measured;
    }
    const ControlDescription& b = open_search_button;
    check("the main window", b.id, b.initial_text, width_of(b.initial_text) + 2 * padding + border, b.x, b.width);
    for (const SearchControl& c : search_controls) {
        int need = 0;
        switch (c.kind) {
            case SearchControlKind::label: need = width_of(c.text) + padding; break;
            case SearchControlKind::check_box: need = width_of(c.text) + padding + box; break;
            case SearchControlKind::push_button: need = width_of(c.text) + 2 * padding + border; break;
            case SearchControlKind::choice:
                for (std::string_view item : choice_items(c.id)) need = std::max(need, width_of(item));
                need += padding + arrow;
                break;
            default: continue;
        }
        check("the search window", c.id, c.text, need, c.x, c.width);
        ++measured;
    }
    // The lines that say what a press or a search could not take as typed, at their longest.
    const auto note_of = [](FormTexts texts) { return press_note(make_list_request(texts, FormTicks{})); };
    const std::string notes[] = {
        note_of({u8"１２３Ｇ"_cp932, "", "", "", "", ""}),          note_of({"", "", u8"１ｘ"_cp932, "", "", ""}),
        note_of({"", "", "", "", "", "1 2"}),               note_of({"0x0x1", "", "", "", "", ""}),
        note_of({"", "", "", "123456789", "", ""}),         note_of({"", "", "2000", "", "", ""}),
        note_of({"", "", "", "20000", "", ""}),
    };
    for (const std::string& note : notes) {
        const NoteLine& line = form_note_line;
        check("the main window", line.id, note, width_of(note) + padding, line.x, line.width);
        ++measured;
    }
    SearchPlan star_search;
    star_search.filter.star = true;
    for (const SearchControl& c : search_controls)
        if (c.id == search_note_id)
            for (const std::string& note : {std::string(search_busy_note), ended_note(star_search, ListResult{"koteilist.txt"})})
                check("the search window", c.id, note, width_of(note) + padding, c.x, c.width);
    if (measured < 60) {
        std::printf("measured only %d controls\n", measured);
        return 1;
    }
    if (problems == 0) std::printf("every text of %d controls fits at scale %g\n", measured, scale);
    return problems == 0 ? 0 : 1;
}

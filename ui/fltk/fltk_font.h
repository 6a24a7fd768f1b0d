// The font of the FLTK windows, the one the layout's pixels are made for: 16 pixels high,
// a CP932 byte 8 pixels wide ("初期seed:0x" ends where the seed edit starts).
#pragma once

namespace quillmarsh {

// The leading blank keeps FLTK from reading the "I" as its italic prefix.
inline constexpr const char* fltk_form_font = " IPAGothic";
inline constexpr int fltk_form_font_size = 16;

}  // namespace quillmarsh

#include "core/natures.h"

#include <cstring>

namespace quillmarsh {

void copy_name(std::string_view name, TextBuffer& buffer) {
    buffer.length = name.size() < text_buffer_size ? name.size() : text_buffer_size - 1;
    std::memcpy(buffer.text, name.data(), buffer.length);
    buffer.text[buffer.length] = '\0';
}

void copy_nature_name(int index, TextBuffer& buffer) {
    if (index < 0 || index > 24) return;
    copy_name(NatureTable[index], buffer);
}

}  // namespace quillmarsh

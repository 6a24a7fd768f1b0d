#include "core/natures.h"

#include <cstring>

namespace quillmarsh {

void copy_name(const char* name, TextBuffer& buffer) {
    const std::size_t length = std::strlen(name);
    const std::size_t bounded = length < text_buffer_size ? length : text_buffer_size - 1;
    std::memcpy(buffer.text, name, bounded);
    buffer.text[bounded] = '\0';
}

void copy_nature_name(int index, TextBuffer& buffer) {
    if (index < 0 || index > 24) return;
    copy_name(NatureTable[index], buffer);
}

}  // namespace quillmarsh

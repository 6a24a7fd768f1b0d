/*
 * Copies a nature's name by index; outside 0 to 24, nothing happens.
 */
#include "core/natures.h"

#include <cstring>

namespace quillmarsh {

void copy_nature_name(int index, TextBuffer& buffer) {
    if (index < 0 || index > 24) return;
    copy_name(NatureTable[index], buffer);
}

}  // namespace quillmarsh

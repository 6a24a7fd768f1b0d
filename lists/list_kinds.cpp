#include "lists/list_kinds.h"

namespace quillmarsh {

ListResult write_list_command(const ListKind& kind, const ListRequest& request, SlotNameTable& slot_names,
                              const char* path, const RowFilter* filter, ListEncoding encoding,
                              SearchProgress* progress) {
    if (kind.names_slots) load_slot_names(slot_names);
    ListEncoder encoder(encoding);
    const OutputEncoder utf8 = encoder.encoder();
    return write_list_file(*kind.format, ListContext{request, &slot_names, filter, progress}, path,
                           encoding == ListEncoding::utf8 ? &utf8 : nullptr);
}

}  // namespace quillmarsh

/*
 * Names a search's output file and runs one list command, joining slot names, filter, progress and
 * encoding into a single write_list_file call.
 */
#include "lists/list_kinds.h"

namespace quillmarsh {

std::string search_file_name(std::string_view list_file_name) {
    constexpr std::string_view extension = ".txt";
    // A name without the extension is kept whole: "a" gives "a_kensaku.txt".
    if (list_file_name.ends_with(extension)) list_file_name.remove_suffix(extension.size());
    return std::string(list_file_name) + "_kensaku.txt";
}

ListResult write_list_command(const ListKind& kind, const ListRequest& request, SlotNameTable& slot_names,
                              const char* path, const RowFilter* filter, ListEncoding encoding,
                              SearchProgress* progress) {
    // Must precede the write, whose context points at this table.
    if (kind.names_slots) load_slot_names(slot_names);
    ListEncoder encoder(encoding);
    const OutputEncoder utf8 = encoder.encoder();
    return write_list_file(*kind.format, ListContext{request, &slot_names, filter, progress}, path,
                           encoding == ListEncoding::utf8 ? &utf8 : nullptr);
}

}  // namespace quillmarsh

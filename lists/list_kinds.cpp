#include "lists/list_kinds.h"

#include "lists/lists.h"

namespace quillmarsh {

const ListKind list_kinds[5] = {
    {"fixed", "koteilist.txt", &fixed_list, false},
    {"egg", "egglist.txt", &egg_list, false},
    {"wild", "yaseilist.txt", &wild_list, true},
    {"delivery", "haitatulist.txt", &delivery_list, false},
    {"dome", "domelist.txt", &dome_list, false},
};

const ListKind* find_list_kind(std::string_view name) {
    for (const ListKind& kind : list_kinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

std::string search_file_name(std::string_view list_file_name) {
    constexpr std::string_view extension = ".txt";
    if (list_file_name.ends_with(extension)) list_file_name.remove_suffix(extension.size());
    return std::string(list_file_name) + "_kensaku.txt";
}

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

// The table of lists: every list a door can ask for (the main window's buttons, the search
// window, the command line, the page) is one row, and every door names and checks a list
// from its row. Adding a list is one unit in lists/ and one row here, and a place for its
// button in ui/form.h, which checks that every list has one. Plain data, so that any door
// can read it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/cp932_literal.h"
#include "lists/list_file.h"
#include "lists/list_format.h"
#include "lists/lists.h"
#include "lists/output_encoding.h"
#include "lists/row_filter.h"
#include "lists/slot_names.h"

namespace quillmarsh {

struct ListKind {
    const char* name;          // on the command line, and how the other doors look a list up
    const char* file_name;     // in the working folder
    int button_id;             // of its button in the main window, the command that writes it
    const char* button_label;  // CP932: that button's text
    const char* short_label;   // CP932: the search window's choice of the list
    const char* english;       // what the list is, in the command line's help
    const ListFormat* format;
    bool names_slots;  // reads yasei.txt into the run's slot names at every command
    FieldSet filters;        // what a search of it may ask
    FieldSet final_filters;  // the same of its final view (最終結果のみを出力); 0: it has none
};

// In the order the search window offers them and the command line names them in a set;
// the command line's help and usage errors name them in the order of their button ids.
inline constexpr ListKind list_kinds[] = {
    {"fixed", "koteilist.txt", 200, u8"固定リスト"_cp932, u8"固定"_cp932, "fixed encounters", &fixed_list, false,
     field_set(FilterField::star, FilterField::sync, FilterField::nature), 0},
    {"wild", "yaseilist.txt", 202, u8"野生リスト"_cp932, u8"野生"_cp932, "wild encounters", &wild_list, true,
     field_set(FilterField::star, FilterField::sync, FilterField::nature, FilterField::slot), 0},
    {"egg", "egglist.txt", 201, u8"タマゴリスト"_cp932, u8"タマゴ"_cp932, "eggs", &egg_list, false,
     field_set(FilterField::star, FilterField::nature, FilterField::kawarazu_nature, FilterField::gender,
               FilterField::ability),
     field_set(FilterField::star, FilterField::nature, FilterField::kawarazu_nature, FilterField::gender,
               FilterField::ability, FilterField::dream_ability, FilterField::inherit)},
    {"delivery", "haitatulist.txt", 203, u8"配達員リスト"_cp932, u8"配達員"_cp932, "the delivery person", &delivery_list, false,
     field_set(FilterField::nature, FilterField::stats), 0},
    {"dome", "domelist.txt", 204, u8"ドームリスト"_cp932, u8"ドーム"_cp932, "the dome line-up", &dome_list, false,
     field_set(FilterField::lineup), 0},
};
inline constexpr std::size_t list_kind_count = std::size(list_kinds);
static_assert([] {
    for (std::size_t i = 0; i < list_kind_count; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(list_kinds[i].name) == list_kinds[j].name ||
                std::string_view(list_kinds[i].file_name) == list_kinds[j].file_name ||
                list_kinds[i].button_id == list_kinds[j].button_id)
                return false;
    return true;
}(), "each list has a name, a file and a button of its own");

constexpr const ListKind* find_list_kind(std::string_view name) {
    for (const ListKind& kind : list_kinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

constexpr const ListKind* list_kind_of_button(int id) {
    for (const ListKind& kind : list_kinds)
        if (kind.button_id == id) return &kind;
    return nullptr;
}

// The lists in the order of their button ids.
inline constexpr auto list_kinds_by_button = [] {
    std::array<const ListKind*, list_kind_count> kinds{};
    for (std::size_t i = 0; i < list_kind_count; ++i) kinds[i] = &list_kinds[i];
    for (std::size_t i = 1; i < list_kind_count; ++i)
        for (std::size_t j = i; j > 0 && kinds[j]->button_id < kinds[j - 1]->button_id; --j) std::swap(kinds[j], kinds[j - 1]);
    return kinds;
}();

constexpr bool has_final_view(const ListKind& kind) { return kind.final_filters != 0; }

// The fields a search of the list may ask, in the view the request's 最終結果のみを出力 picks.
constexpr FieldSet shown_fields(const ListKind& kind, bool final_only) {
    return final_only && has_final_view(kind) ? kind.final_filters : kind.filters;
}
constexpr bool list_shows(const ListKind& kind, bool final_only, FilterField field) {
    return holds_field(shown_fields(kind, final_only), field);
}

// Where a search of a list writes its rows, beside the list and sorted next to it in a
// folder: the list's file name with _kensaku before its .txt (domelist_kensaku.txt).
std::string search_file_name(std::string_view list_file_name);

// One command: the list of `request` into `path`, only the rows that pass `filter` when
// one is given. A list that names slots first loads yasei.txt into `slot_names`, the
// table of the program's run. `progress`, when given, follows the list and can stop it.
ListResult write_list_command(const ListKind& kind, const ListRequest& request, SlotNameTable& slot_names,
                              const char* path, const RowFilter* filter = nullptr,
                              ListEncoding encoding = ListEncoding::cp932, SearchProgress* progress = nullptr);

}  // namespace quillmarsh

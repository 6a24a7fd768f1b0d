/*
 * Finds a list's file name and writer by scanning one table, either by button id or by
 * command-line name: 202 and "wild" give the same row. Without a match both lookups return
 * nullptr, which callers must check.
 */
#include "lists/list_commands.h"

#include "lists/lists.h"

namespace quillmarsh {

const ListCommand list_commands[5] = {
    {200, "fixed", "koteilist.txt", write_fixed_list},
    {201, "egg", "egglist.txt", write_egg_list},
    {202, "wild", "yaseilist.txt", write_wild_list},
    {203, "delivery", "haitatulist.txt", write_delivery_list},
    {204, "dome", "domelist.txt", write_dome_list},
};

const ListCommand* find_list_command(int button_id) {
    for (const ListCommand& command : list_commands)
        if (command.button_id == button_id) return &command;
    return nullptr;
}

const ListCommand* find_list_command(std::string_view cli_name) {
    for (const ListCommand& command : list_commands)
        if (cli_name == command.cli_name) return &command;
    return nullptr;
}

}  // namespace quillmarsh

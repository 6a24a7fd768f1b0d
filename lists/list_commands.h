// The command table: every list a button (or the command line) can ask for.
#pragma once

#include <string_view>

#include "lists/list_output.h"
#include "lists/list_request.h"

namespace quillmarsh {

using ListWriter = ListResult (*)(const ListRequest& request, const char* path);

struct ListCommand {
    int button_id;
    const char* cli_name;
    const char* file_name;
    ListWriter writer;
};

extern const ListCommand list_commands[5];

const ListCommand* find_list_command(int button_id);
const ListCommand* find_list_command(std::string_view cli_name);

}  // namespace quillmarsh

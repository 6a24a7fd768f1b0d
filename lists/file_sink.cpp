#include "lists/file_sink.h"

#include <cstdio>
#include <utility>

namespace quillmarsh {

namespace {

// The longest name a folder takes on the systems the lists are written on.
constexpr std::size_t most_name_bytes = 255;
constexpr std::string_view new_file_start = ".", new_file_end = ".new";

// FNV-1a: names that share their first few hundred bytes still get new files of their own.
std::uint32_t name_mark(std::string_view name) {
    std::uint32_t mark = 2166136261u;
    for (const char c : name) mark = (mark ^ static_cast<unsigned char>(c)) * 16777619u;
    return mark;
}

}  // namespace

FileOutcome file_failure(int error, InTheWay in_the_way, std::string name) {
    FileOutcome outcome;
    outcome.error = error_or_io(error);
    outcome.in_the_way = in_the_way;
    outcome.in_the_way_name = std::move(name);
    return outcome;
}

std::string new_file_name(const std::string& file) {
    const std::size_t start = file_name_start(file);
    const std::string_view name = std::string_view(file).substr(start);
    std::string made = file.substr(0, start).append(new_file_start);
    if (new_file_start.size() + name.size() + new_file_end.size() <= most_name_bytes)
        return made.append(name).append(new_file_end);
    constexpr std::size_t mark_bytes = 9;  // ~ and eight hexadecimal digits
    char mark[mark_bytes + 1];
    std::snprintf(mark, sizeof mark, "~%08X", static_cast<unsigned>(name_mark(name)));
    const std::size_t room = most_name_bytes - new_file_start.size() - mark_bytes - new_file_end.size();
    std::size_t kept = 0;
    for (std::size_t next; kept < name.size() && (next = character_end(name, kept)) <= room;) kept = next;
    return made.append(name.substr(0, kept)).append(mark).append(new_file_end);
}

}  // namespace quillmarsh

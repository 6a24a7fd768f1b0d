// The list command as the window runs it, written against MainWindow's five operations.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lists/list_output.h"
#include "lists/list_request.h"

namespace quillmarsh {

// The only seam between the logic and a window: Win32, FLTK, or the in-memory form.
// Texts are CP932 bytes.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual std::string control_text(int id, std::size_t max_chars) const = 0;
    virtual bool is_ticked(int id) const = 0;
    virtual void set_control_text(int id, const char* text) = 0;
    virtual void set_ticked(int id) = 0;
    virtual void open_in_shell(const char* file_name) = 0;
};

ListRequest read_list_request(const MainWindow& window);

// Writes the list of a button and hands the file to the shell; a file that could not be
// written is never handed on, so a stale list is never shown as the new one.
// Ids that are not list buttons do nothing and give no result.
std::optional<ListResult> run_list_command(MainWindow& window, int id);

// What the window's message box says when a list could not be written (CP932).
std::string failure_message(const ListResult& result);
inline constexpr const char* failure_title = "quillmarsh";

}  // namespace quillmarsh

// The main window as the logic reads it, written against MainWindow's five operations, and
// what its message boxes say. ui/session.h runs its list buttons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/list_file.h"
#include "lists/list_request.h"

namespace quillmarsh {

// The main form as the logic reads and fills it, in Win32, FLTK or memory (a window shows
// a running list or search through ui/session.h's SessionView). Texts are CP932 bytes, at
// most form_text_bytes of them.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual std::string control_text(int id) const = 0;
    virtual bool is_ticked(int id) const = 0;
    virtual void set_control_text(int id, const char* text) = 0;
    virtual void set_ticked(int id) = 0;
    // Asks the desktop to open a written list; a window says so when it cannot.
    virtual void open_in_shell(const char* file_name) = 0;
};

FormReading read_list_request(const MainWindow& window);

// The text of a button of the main window, as a sentence names it; empty for any other id.
std::string_view button_label(int id);

// The system's words for why a step failed, and the number a message gives when its words
// are not in the user's language: on Windows its own code where it has one.
struct SystemWords {
    std::int64_t number = 0;
    std::string words;  // CP932, in the user's language where the system has it; may be empty
};
using SystemReason = SystemWords (*)(int error, std::uint32_t windows_error);

// What became of the file of a list that was not written: the previous list stays, none
// was made, or the bytes went straight into a pipe or device and stopped part way.
std::string what_became_of(const ListResult& result);

// A message box: its icon says what happened (an error where something failed that the
// player must act on, a warning where the list was saved but did not open), its text its
// sentences, a line each (CP932).
enum class MessageIcon { error, warning };
struct BoxMessage {
    MessageIcon icon = MessageIcon::error;
    std::string text;
};

// The lines of a window's message box, broken by wrapped_text() (ui/search.h) and no wider
// than Wine's box, so that no window breaks them again: 22 Japanese characters.
inline constexpr std::size_t message_line_bytes = 44;

// What the window's message boxes say: a list that could not be written, why, what became
// of its file and of its new file, and which button to press again once the cause is gone;
// a list that was written but that the desktop could not open, with the lines that say why.
BoxMessage failure_message(const ListResult& result, SystemReason reason, std::string_view button);
BoxMessage open_failure_message(const char* file_name, std::string_view reason_lines);
// Why the desktop's opener (xdg-open) could not be started, as open_failure_message's
// reason: a missing one is said with what to install.
std::string opener_not_started_lines(int error, std::string_view system_words);
inline constexpr const char* failure_title = "quillmarsh";

}  // namespace quillmarsh

// The form held in memory: the command line's window, and the tests'.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/main_window.h"

namespace quillmarsh {

class MemoryForm : public MainWindow {
public:
    MemoryForm();  // the form as the window creates it

    std::string control_text(int id) const override;
    bool is_ticked(int id) const override;
    void set_control_text(int id, const char* text) override;
    void set_ticked(int id) override;
    void open_in_shell(const char* file_name) override;

    void clear_tick(int id) { ticks_[id] = false; }  // the command line's --no- options
    const std::vector<std::string>& opened_files() const { return opened_; }

private:
    std::map<int, std::string> texts_;
    std::map<int, bool> ticks_;
    std::vector<std::string> opened_;
};

}  // namespace quillmarsh

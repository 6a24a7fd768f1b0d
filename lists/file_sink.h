// Where the bytes of a list are saved, knowing nothing of lists: a new file beside the
// name, written, then committed (it takes the name's place in one step) or aborted (it
// goes, and the file of that name stays as it was). A pipe, a device or a descriptor of
// the program ("-" for standard output, /dev/stdout, /dev/fd/N) is written through as it
// is. One file per platform: file_sink_posix.cpp, file_sink_windows.cpp.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillmarsh {

// What stands in the way, when it is not the file of the name itself.
enum class InTheWay {
    nothing,
    new_file_in_use,    // another program is writing the same name's new file
    new_file_not_ours,  // under the new file's name: another user's file, a folder, a link, a
                        // pipe, or a file with a second name, which is left alone
    folder,             // the folder does not let this user add a file
    foreign_link,       // a link another user made in a shared (sticky, world-writable) folder
    folder_of_that_name,  // a folder has the name itself, so no list can
};

struct FileOutcome {
    int error = 0;                    // 0, or the system's error number (ECANCELED: stopped)
    std::uint32_t windows_error = 0;  // Windows' own code for `error`, when it gave one
    InTheWay in_the_way = InTheWay::nothing;
    std::string in_the_way_name{};    // the file, link or folder in the way
    bool written_through = false;     // a pipe, a device or a descriptor: the bytes went straight there
    int descriptor = -1;              // the program's own descriptor they went to (1: standard output)
    // Not saved, and the file of the name is as it was: true when that is a file there
    // before, false when there was none or the bytes went through.
    bool previous_kept = false;
    // A new file that could not be removed, and why; `leftover_holds_previous`: it holds the
    // file there before, which could not be put back after a write in place.
    std::string leftover{};
    int leftover_error = 0;
    bool leftover_holds_previous = false;
    bool ok() const { return error == 0; }
};

// A failed step's error number: the system's, or EIO when it gave none.
inline int error_or_io(int error) { return error != 0 ? error : EIO; }

// A failed step's outcome: `error`, or EIO when the system gave no number, and what stands
// in the way, when something does.
FileOutcome file_failure(int error, InTheWay in_the_way = InTheWay::nothing, std::string name = {});

// One save, from open to commit or abort; one that is neither is aborted when it goes.
class FileSink {
public:
    FileSink();
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    struct Parts;  // the platform's
    std::unique_ptr<Parts> parts;
};

// Opens where the bytes of `path` go. `stop`, when given, is looked at while a write waits
// for room in a pipe and once more between the close and the commit.
FileOutcome open_file_sink(FileSink& sink, const char* path, const std::atomic<bool>* stop = nullptr);

// Every byte or the system's error number (ECANCELED: stopped); a ByteSink whose context is
// the FileSink.
int write_to_file_sink(void* sink, const char* bytes, std::size_t size);

// The new file takes the name's place; a stop seen first aborts instead (ECANCELED).
FileOutcome commit_file_sink(FileSink& sink);

// The new file goes and the file of the name stays as it was; `error` is why, as the
// outcome reports it.
FileOutcome abort_file_sink(FileSink& sink, int error);

// The new file a save of `file` is written into before it takes that file's place: in the
// same folder, with a leading dot (hidden on Linux) and ".new" at its end, one name for
// each file, so that a program killed part-way leaves at most one of them. A name too long
// for that keeps its start and a mark of the whole name in its place.
std::string new_file_name(const std::string& file);

// Where the last name of a path starts, and where the character at `at` ends, as the
// platform reads names (Windows: in the system's code page, whose trail bytes may look
// like a backslash).
std::size_t file_name_start(std::string_view path);
std::size_t character_end(std::string_view name, std::size_t at);

}  // namespace quillmarsh

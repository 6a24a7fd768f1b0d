// The file sink on Windows. A list is saved into a new file beside its name, made anew
// (CREATE_NEW) and shared with no one, so that a second program writing the same list
// cannot open it nor anyone empty it meanwhile; given the previous list's DACL, closed,
// then moved over the name.
// Names are in the system's code page, as the C runtime's own calls take them.
#include "lists/file_sink.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lists/windows_errors.h"

namespace quillmarsh {

namespace {

FileOutcome windows_failure(DWORD code, InTheWay in_the_way = InTheWay::nothing, std::string name = {}) {
    FileOutcome outcome = file_failure(errno_of_windows_error(code), in_the_way, std::move(name));
    outcome.windows_error = code;
    return outcome;
}

// A handle for a look at a name itself, a link or a folder as it is, which no other
// program's sharing refuses.
HANDLE look_at(const std::string& name, DWORD access = 0) {
    return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// CON, NUL, PRN, AUX, COM1 to COM9 and LPT1 to LPT9, whatever follows a dot: devices in
// every folder, which no file of that name can replace.
bool is_device_name(const std::string& path) {
    std::string name = path.substr(file_name_start(path));
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "CON" || name == "NUL" || name == "PRN" || name == "AUX" || name == "CONIN$" || name == "CONOUT$")
        return true;
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' && name[3] <= '9';
}

// What stands under a name: a list there before (a disk file), none, what is written to
// as it is (a device, a pipe), or a folder, which no list can replace. A link (a reparse point) is never followed: the
// list takes the link's place, and the file it leads to is left alone.
struct Destination {
    bool previous = false;
    bool through = false;
    bool folder = false;
};

Destination find_destination(const std::string& path) {
    if (is_device_name(path)) return {false, true};
    const HANDLE handle = look_at(path);
    if (handle == INVALID_HANDLE_VALUE) return {GetLastError() == ERROR_SHARING_VIOLATION, false};
    BY_HANDLE_FILE_INFORMATION information{};
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    const bool folder = disk && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool link = disk && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (link) return {false, false};
    return {disk && !folder, !disk, folder};
}

// Whether a file is this user's: owned by the user or by the owner the user's new files
// get (the Administrators group, for a program run as administrator).
bool owned_by_this_user(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool ours = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
            DWORD size = 0;
            GetTokenInformation(token, which, nullptr, 0, &size);
            std::vector<unsigned char> information(size);
            if (size == 0 || !GetTokenInformation(token, which, information.data(), size, &size)) continue;
            const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid
                                                : reinterpret_cast<TOKEN_OWNER*>(information.data())->Owner;
            ours = ours || EqualSid(sid, owner);
        }
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return ours;
}

// Windows says a file that another program has open (a spreadsheet) may not be replaced,
// as if the user had no right to; the program that holds it is the reason to say. An open
// that shares nothing fails only then.
bool held_by_another_program(const std::string& file) {
    const HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

enum class Way { through, replace };

}  // namespace

struct FileSink::Parts {
    Way way = Way::through;
    const std::atomic<bool>* stop = nullptr;
    int fd = -1;             // where the bytes go
    bool own_fd = true;      // false: standard output, which stays open
    std::string list;        // the name
    std::string beside;      // the new file
    bool previous = false;   // a list there before
    std::uint32_t windows_error = 0;  // of the write that failed

    bool stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

namespace {

using Parts = FileSink::Parts;

int close_bytes(Parts& p) {
    if (p.fd < 0) return 0;
    errno = 0;
    const int closed = p.own_fd ? _close(p.fd) : 0;
    p.fd = -1;
    return closed == 0 ? 0 : error_or_io(errno);
}

FileOutcome through(FileOutcome outcome = {}) {
    outcome.written_through = true;
    return outcome;
}

FileOutcome open_standard_output(Parts& p) {
    errno = 0;
    if (std::fflush(stdout) != 0) return file_failure(errno);
    p.fd = _fileno(stdout);
    p.own_fd = false;
    _setmode(p.fd, _O_BINARY);  // the rows carry their own CR LF
    FileOutcome opened = through();
    opened.descriptor = 1;
    return opened;
}

FileOutcome open_through(Parts& p, const std::string& path) {
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return windows_failure(GetLastError());
    p.fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (p.fd < 0) {
        CloseHandle(handle);
        return file_failure(EMFILE);
    }
    return through();
}

// A file under the new file's name that this user left (a program killed part-way) goes,
// unless another program has it open; anything else there is left alone.
FileOutcome remove_leftover(const Parts& p) {
    const HANDLE handle = look_at(p.beside, READ_CONTROL | FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? FileOutcome{} : windows_failure(code, InTheWay::new_file_not_ours, p.beside);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool plain = GetFileInformationByHandle(handle, &information) && information.nNumberOfLinks == 1 &&
                       (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    const bool ours = plain && owned_by_this_user(handle);
    CloseHandle(handle);
    if (!ours) return windows_failure(ERROR_FILE_EXISTS, InTheWay::new_file_not_ours, p.beside);
    if (DeleteFileA(p.beside.c_str())) return {};
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED)
        return windows_failure(ERROR_SHARING_VIOLATION, InTheWay::new_file_in_use, p.beside);
    return windows_failure(code, InTheWay::new_file_not_ours, p.beside);
}

// Not hidden, as the list would take that over.
FileOutcome create_beside(Parts& p) {
    for (int tries = 0; tries < 3; ++tries) {
        const HANDLE handle =
            CreateFileA(p.beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            p.fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
            if (p.fd >= 0) return {};
            CloseHandle(handle);
            DeleteFileA(p.beside.c_str());
            return file_failure(EMFILE);
        }
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION) return windows_failure(code, InTheWay::new_file_in_use, p.beside);
        if (code == ERROR_ACCESS_DENIED) {
            const std::string folder = p.beside.substr(0, file_name_start(p.beside));
            return windows_failure(code, InTheWay::folder, folder.empty() ? "." : folder);
        }
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return windows_failure(code);
        if (FileOutcome left = remove_leftover(p); !left.ok()) return left;
    }
    return windows_failure(ERROR_SHARING_VIOLATION, InTheWay::new_file_in_use, p.beside);
}

// A read-only list stays so, whether or not the system would replace it.
FileOutcome may_replace(const Parts& p) {
    const DWORD attributes = p.previous ? GetFileAttributesA(p.list.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return {};
    return windows_failure(ERROR_ACCESS_DENIED);
}

// The previous list's DACL, copied as it is onto the new file, so the list gains no
// permission and loses none. The owner stays the writer's: Windows lets no program give a
// file to another user.
FileOutcome keep_permissions(const Parts& p) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD code = GetNamedSecurityInfoA(p.list.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                       nullptr, &descriptor);
    if (code == ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(descriptor, &control, &revision);
        const SECURITY_INFORMATION which =
            DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION : 0);
        code = SetFileSecurityA(p.beside.c_str(), which, descriptor) ? ERROR_SUCCESS : GetLastError();
        LocalFree(descriptor);
    }
    return code == ERROR_SUCCESS ? FileOutcome{} : windows_failure(code);
}

FileOutcome move_over(const Parts& p) {
    if (MoveFileExA(p.beside.c_str(), p.list.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
    DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED && held_by_another_program(p.list)) code = ERROR_SHARING_VIOLATION;
    return windows_failure(code);
}

FileOutcome open_beside(Parts& p, const std::string& path, const Destination& to) {
    p.list = path;
    p.previous = to.previous;
    p.beside = new_file_name(path);
    if (p.stopped()) return file_failure(ECANCELED);
    if (FileOutcome refused = may_replace(p); !refused.ok()) return refused;
    if (FileOutcome made = create_beside(p); !made.ok()) return made;
    p.way = Way::replace;
    return p.previous ? keep_permissions(p) : FileOutcome{};
}

}  // namespace

FileSink::FileSink() = default;

FileSink::~FileSink() {
    if (parts) abort_file_sink(*this, ECANCELED);
}

FileOutcome open_file_sink(FileSink& sink, const char* path, const std::atomic<bool>* stop) {
    sink.parts = std::make_unique<Parts>();
    Parts& p = *sink.parts;
    p.stop = stop;
    const bool standard_output = std::strcmp(path, "-") == 0;
    const Destination to = standard_output ? Destination{false, true} : find_destination(path);
    FileOutcome opened = standard_output ? open_standard_output(p)
                         : to.folder     ? windows_failure(ERROR_ACCESS_DENIED, InTheWay::folder_of_that_name, path)
                         : to.through    ? open_through(p, path)
                                         : open_beside(p, path, to);
    if (opened.ok()) return opened;
    if (p.fd >= 0 && p.way == Way::replace) return abort_file_sink(sink, opened.error);
    close_bytes(p);
    sink.parts.reset();
    opened.previous_kept = to.previous;
    return opened;
}

// Straight to the system, which says why a write failed (the C runtime's _write may not).
int write_to_file_sink(void* sink, const char* bytes, std::size_t size) {
    Parts& p = *static_cast<FileSink*>(sink)->parts;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(p.fd));
    while (size != 0) {
        if (p.stopped()) return ECANCELED;
        DWORD written = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &written, nullptr) &&
            written == 0) {
            p.windows_error = GetLastError();
            return errno_of_windows_error(p.windows_error);
        }
        bytes += written;
        size -= written;
    }
    return 0;
}

FileOutcome commit_file_sink(FileSink& sink) {
    Parts& p = *sink.parts;
    const int closed = close_bytes(p);
    if (p.way == Way::through) {
        sink.parts.reset();
        return through(closed == 0 ? FileOutcome{} : file_failure(closed));
    }
    if (closed != 0) return abort_file_sink(sink, closed);
    if (p.stopped()) return abort_file_sink(sink, ECANCELED);
    const FileOutcome moved = move_over(p);
    if (!moved.ok()) {
        FileOutcome aborted = abort_file_sink(sink, moved.error);
        aborted.windows_error = moved.windows_error;
        return aborted;
    }
    sink.parts.reset();
    return moved;
}

FileOutcome abort_file_sink(FileSink& sink, int error) {
    Parts& p = *sink.parts;
    FileOutcome aborted = file_failure(error);
    aborted.windows_error = p.windows_error;
    close_bytes(p);
    if (p.way == Way::through) {
        aborted = through(aborted);
    } else {
        aborted.previous_kept = p.previous;
        if (!DeleteFileA(p.beside.c_str())) {
            aborted.leftover = p.beside;
            aborted.leftover_error = errno_of_windows_error(GetLastError());
        }
    }
    sink.parts.reset();
    return aborted;
}

std::size_t file_name_start(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); i = character_end(path, i))
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
    return start;
}

std::size_t character_end(std::string_view name, std::size_t at) {
    return IsDBCSLeadByte(static_cast<BYTE>(name[at])) && at + 1 < name.size() ? at + 2 : at + 1;
}

}  // namespace quillmarsh

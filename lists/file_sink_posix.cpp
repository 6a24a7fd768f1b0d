// The file sink on Linux and the other POSIX systems. A list is saved as careful editors
// save: into a new file beside its name (O_EXCL, locked, hidden), closed, then renamed
// over the name, the new file given the previous list's owner, group, extended attributes
// (its ACL among them) and mode first. Where the new file cannot carry them (another
// user's list in a shared folder), the previous list is copied into the new file, the list
// is written in place, and the copy is put back on any failure or stop.
#include "lists/file_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace quillmarsh {

namespace {

// As many links as the system follows before it says ELOOP.
constexpr int most_links = 40;

// ---- Where a name leads ----

// What stands under a name, its links followed as the kernel follows them for open.
struct Destination {
    std::string file;    // the name, links followed
    std::string folder;  // the folder it is in; empty: the working folder
    bool exists = false;
    struct stat status {};
    int descriptor = -1;  // a descriptor of this program (/dev/stdout, /dev/fd/N, /proc/self/fd/N)
    FileOutcome refused{};
};

std::deque<std::string> names_of(std::string_view path) {
    std::deque<std::string> names;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view name = path.substr(at, end - at);
        if (!name.empty() && name != ".") names.emplace_back(name);
        at = end + 1;
    }
    return names;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder of this program's open descriptors, as /proc/self/fd and /dev/fd lead to it:
// a name in it is a descriptor, whose file is written as the program holds it open.
bool is_own_descriptor_folder(const std::string& folder) {
    const std::string own = "/proc/" + std::to_string(::getpid());
    return folder == own + "/fd" || (folder.starts_with(own + "/task/") && folder.ends_with("/fd"));
}

std::optional<int> descriptor_number(const std::string& name) {
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(name);
}

// Whether a link or a file in `folder` is this user's to follow or to write into: in a
// sticky folder that anyone may write to, only this user's own or the folder owner's. The
// kernel's rules for links and files there (protected_symlinks, protected_regular),
// applied whether or not the system applies them.
bool is_users_to_use(const struct stat& entry, const std::string& folder) {
    struct stat in {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &in) != 0) return false;
    const bool shared = (in.st_mode & S_ISVTX) != 0 && (in.st_mode & S_IWOTH) != 0;
    return !shared || entry.st_uid == ::geteuid() || entry.st_uid == in.st_uid;
}

std::optional<std::string> link_target(const std::string& link) {
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlink(link.c_str(), target.data(), target.size());
    if (size < 0) return std::nullopt;
    target.resize(static_cast<std::size_t>(size));
    return target;
}

Destination find_destination(const char* path) {
    Destination to;
    if (*path == '\0') {
        to.refused = file_failure(ENOENT);
        return to;
    }
    std::deque<std::string> rest = names_of(path);
    if (*path == '/') to.folder.assign(1, '/');
    for (int links = 0; !rest.empty();) {
        const std::string name = rest.front();
        rest.pop_front();
        const bool last = rest.empty();
        if (const auto descriptor = descriptor_number(name); descriptor && last && is_own_descriptor_folder(to.folder)) {
            to.descriptor = *descriptor;
            return to;
        }
        const std::string at = joined(to.folder, name);
        struct stat status {};
        if (::lstat(at.c_str(), &status) != 0) {
            if (errno == ENOENT && last)
                to.file = at;
            else
                to.refused = file_failure(errno);
            return to;
        }
        if (S_ISLNK(status.st_mode)) {
            if (!is_users_to_use(status, to.folder)) {
                to.refused = file_failure(EACCES, InTheWay::foreign_link, at);
                return to;
            }
            const auto target = ++links > most_links ? std::nullopt : link_target(at);
            if (!target) {
                to.refused = file_failure(links > most_links ? ELOOP : errno);
                return to;
            }
            const std::deque<std::string> names = names_of(*target);
            rest.insert(rest.begin(), names.begin(), names.end());
            if (!target->empty() && target->front() == '/') to.folder.assign(1, '/');
            continue;
        }
        if (!last && !S_ISDIR(status.st_mode)) {
            to.refused = file_failure(ENOTDIR);
            return to;
        }
        if (!last) {
            to.folder = at;
            continue;
        }
        to.file = at;
        to.exists = true;
        to.status = status;
        return to;
    }
    // Only folders: "/", ".", a link to a folder.
    to.file = to.folder.empty() ? "." : to.folder;
    to.exists = ::stat(to.file.c_str(), &to.status) == 0;
    return to;
}

// The folder as a message names it: the working folder by its whole name.
std::string folder_name(const std::string& folder) {
    if (!folder.empty()) return folder;
    std::string here(PATH_MAX, '\0');
    if (::getcwd(here.data(), here.size()) == nullptr) return ".";
    here.resize(std::strlen(here.c_str()));
    return here;
}

bool same_file(int fd, const struct stat& named) {
    struct stat opened {};
    return ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// ---- The previous list's owner, group and attributes ----

using Attributes = std::map<std::string, std::string>;

// A file's extended attributes (its ACL among them), through calls on its path or its
// descriptor; none on a file system that has none, nullopt when they cannot be read.
template <class List, class Get>
std::optional<Attributes> attributes_of(List list, Get get) {
    std::string names;
    for (int tries = 0; tries < 5; ++tries) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? std::optional<Attributes>(Attributes{}) : std::nullopt;
        names.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return std::nullopt;
    }
    Attributes attributes;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        const ssize_t size = get(name, nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(name, value.data(), value.size());
        if (got < 0) return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        attributes.emplace(name, std::move(value));
    }
    return attributes;
}

// The new file's attributes made the previous list's, no more and no fewer: an ACL the
// folder gives new files is not let onto a list that had none.
bool copy_attributes(const std::string& list, int to) {
    const auto before = attributes_of([&](char* names, std::size_t size) { return ::llistxattr(list.c_str(), names, size); },
                                      [&](const char* name, void* value, std::size_t size) {
                                          return ::lgetxattr(list.c_str(), name, value, size);
                                      });
    const auto made = attributes_of([&](char* names, std::size_t size) { return ::flistxattr(to, names, size); },
                                    [&](const char* name, void* value, std::size_t size) {
                                        return ::fgetxattr(to, name, value, size);
                                    });
    if (!before || !made) return false;
    for (const auto& [name, value] : *made)
        if (before->count(name) == 0 && ::fremovexattr(to, name.c_str()) != 0) return false;
    for (const auto& [name, value] : *before) {
        const auto there = made->find(name);
        if ((there == made->end() || there->second != value) &&
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Owner and group first (which clears set-id bits), then the attributes (an ACL sets the
// group's bits), then the mode, which is the previous list's to the bit.
bool carries(int to, const std::string& list, const struct stat& previous) {
    struct stat made {};
    if (::fstat(to, &made) != 0) return false;
    if ((made.st_uid != previous.st_uid || made.st_gid != previous.st_gid) &&
        ::fchown(to, previous.st_uid, previous.st_gid) != 0)
        return false;
    return copy_attributes(list, to) && ::fchmod(to, previous.st_mode & 07777) == 0;
}

// Every byte of `from`, from its start, into `to` from its start, which ends there.
int copy_whole(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0 || ::ftruncate(to, 0) != 0) return errno;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, chunk, sizeof chunk);
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return error_or_io(errno);
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t written = ::write(to, chunk + put, static_cast<std::size_t>(got - put));
            if (written > 0)
                put += written;
            else if (written == 0 || errno != EINTR)
                return error_or_io(errno);
        }
    }
}

// A pipe whose reader sleeps is waited on in short steps, so that a stop (中止, a closing
// window, a signal) ends the list within a fraction of a second.
constexpr int room_wait_milliseconds = 100;
bool wait_for_room(int fd) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd room{fd, POLLOUT, 0};
    ::poll(&room, 1, room_wait_milliseconds);
    return true;
}

enum class Way { through, replace, in_place };

}  // namespace

struct FileSink::Parts {
    Way way = Way::through;
    const std::atomic<bool>* stop = nullptr;
    int fd = -1;               // where the bytes go
    bool own_fd = true;        // false: the program's descriptor, which stays open
    int descriptor = -1;       // which, when it is
    std::string list;          // the file of the name, links followed
    std::string folder;        // the folder it is in
    std::string beside;        // the new file; written in place: the copy of the previous list
    int beside_fd = -1;        // holds the new file's lock until it has the name or is gone
    bool previous = false;     // a list there before
    struct stat old {};        // ...and what it was
    bool emptied = false;      // written in place: the previous list has been emptied

    bool stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

namespace {

using Parts = FileSink::Parts;

// A network disk reports a write it could not make as late as here.
int close_bytes(Parts& p) {
    if (p.fd < 0) return 0;
    errno = 0;
    const int closed = p.own_fd ? ::close(p.fd) : 0;
    p.fd = -1;
    return closed == 0 ? 0 : error_or_io(errno);
}

void release(Parts& p) {
    close_bytes(p);
    if (p.beside_fd >= 0) ::close(p.beside_fd);
    p.beside_fd = -1;
}

FileOutcome through(const Parts& p, FileOutcome outcome = {}) {
    outcome.written_through = true;
    outcome.descriptor = p.descriptor;
    return outcome;
}

FileOutcome open_descriptor(Parts& p, int fd) {
    if (::fcntl(fd, F_GETFL) < 0) return file_failure(errno);
    if (fd == STDOUT_FILENO && std::fflush(stdout) != 0) return file_failure(errno);
    if (fd == STDERR_FILENO) std::fflush(stderr);
    p.fd = fd;
    p.own_fd = false;
    p.descriptor = fd;
    return through(p);
}

// A named pipe without a reader would block the open for ever: the open does not wait
// (ENXIO). Its writes do not either: a full pipe is waited on in short steps.
FileOutcome open_through(Parts& p, const std::string& file) {
    p.fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (p.fd < 0) return file_failure(errno);
    return through(p);
}

// A file under the new file's name that this user left (a program killed part-way) goes,
// unless another program holds its lock; anything else there is left alone.
FileOutcome remove_leftover(const Parts& p) {
    struct stat left {};
    if (::lstat(p.beside.c_str(), &left) != 0) return errno == ENOENT ? FileOutcome{} : file_failure(errno);
    if (!S_ISREG(left.st_mode) || left.st_uid != ::geteuid() || left.st_nlink != 1)
        return file_failure(EEXIST, InTheWay::new_file_not_ours, p.beside);
    const int fd = ::open(p.beside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileOutcome{} : file_failure(errno, InTheWay::new_file_not_ours, p.beside);
    FileOutcome removed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        removed = errno == EWOULDBLOCK ? file_failure(EBUSY, InTheWay::new_file_in_use, p.beside) : file_failure(errno);
    else if (same_file(fd, left) && ::unlink(p.beside.c_str()) != 0 && errno != ENOENT)
        removed = file_failure(errno, InTheWay::new_file_not_ours, p.beside);
    ::close(fd);
    return removed;
}

// Locked, so that a second program writing the same list finds it busy.
FileOutcome create_beside(Parts& p) {
    for (int tries = 0; tries < 3; ++tries) {
        const int fd = ::open(p.beside.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                p.beside_fd = fd;
                return {};
            }
            ::close(fd);  // another program took it over the moment it was made
            return file_failure(EBUSY, InTheWay::new_file_in_use, p.beside);
        }
        if (errno == EACCES || errno == EPERM) return file_failure(errno, InTheWay::folder, folder_name(p.folder));
        if (errno != EEXIST) return file_failure(errno);
        if (FileOutcome left = remove_leftover(p); !left.ok()) return left;
    }
    return file_failure(EBUSY, InTheWay::new_file_in_use, p.beside);
}

// The new file, which cannot carry the previous list's owner or attributes, becomes its
// copy, and the list is emptied to be written in place.
int start_in_place(Parts& p) {
    const int from = ::open(p.list.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return errno;
    int error = !same_file(from, p.old) ? EBUSY : copy_whole(from, p.beside_fd);
    ::close(from);
    if (error == 0 && ::fsync(p.beside_fd) != 0) error = errno;  // the copy is on disk before the list is emptied
    if (error != 0) return error;
    p.fd = ::open(p.list.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (p.fd < 0) return errno;
    if (!same_file(p.fd, p.old)) return EBUSY;
    if (::ftruncate(p.fd, 0) != 0) return errno;
    p.emptied = true;
    p.way = Way::in_place;
    return 0;
}

// The copy of the previous list back into the list written in place.
int put_back(Parts& p) {
    close_bytes(p);
    const int to = ::open(p.list.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (to < 0) return errno;
    int error = same_file(to, p.old) ? copy_whole(p.beside_fd, to) : EBUSY;
    errno = 0;
    if (::close(to) != 0 && error == 0) error = error_or_io(errno);
    return error;
}

FileOutcome open_beside(Parts& p, const Destination& to) {
    p.list = to.file;
    p.folder = to.folder;
    p.previous = to.exists;
    p.old = to.status;
    p.beside = new_file_name(to.file);
    p.own_fd = true;
    if (p.stopped()) return file_failure(ECANCELED);
    // A list the user may not change stays so, although its folder would let a new file in.
    if (p.previous && ::faccessat(AT_FDCWD, p.list.c_str(), W_OK, AT_EACCESS) != 0) return file_failure(errno);
    if (FileOutcome made = create_beside(p); !made.ok()) return made;
    p.way = Way::replace;
    if (!p.previous || carries(p.beside_fd, p.list, p.old)) {
        p.fd = ::fcntl(p.beside_fd, F_DUPFD_CLOEXEC, 0);
        return p.fd >= 0 ? FileOutcome{} : file_failure(errno);
    }
    if (!is_users_to_use(p.old, p.folder)) return file_failure(EACCES);
    const int error = start_in_place(p);
    return error == 0 ? FileOutcome{} : file_failure(error);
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
    Destination to;
    if (std::strcmp(path, "-") == 0)
        to.descriptor = STDOUT_FILENO;
    else
        to = find_destination(path);
    FileOutcome opened = to.refused;
    if (opened.ok() && to.descriptor < 0 && to.exists && S_ISDIR(to.status.st_mode))
        opened = file_failure(EISDIR, InTheWay::folder_of_that_name, to.file);
    if (opened.ok())
        opened = to.descriptor >= 0                             ? open_descriptor(p, to.descriptor)
                 : to.exists && !S_ISREG(to.status.st_mode) ? open_through(p, to.file)
                                                            : open_beside(p, to);
    if (opened.ok()) return opened;
    // Nothing was written: the file of the name is as it was, and a new file made goes.
    if (p.beside_fd >= 0) {
        const FileOutcome aborted = abort_file_sink(sink, opened.error);
        opened.previous_kept = aborted.previous_kept;
        opened.leftover = aborted.leftover;
        opened.leftover_error = aborted.leftover_error;
        opened.leftover_holds_previous = aborted.leftover_holds_previous;
        return opened;
    }
    close_bytes(p);
    sink.parts.reset();
    opened.previous_kept = to.exists && S_ISREG(to.status.st_mode);
    return opened;
}

int write_to_file_sink(void* sink, const char* bytes, std::size_t size) {
    Parts& p = *static_cast<FileSink*>(sink)->parts;
    while (size != 0) {
        if (p.stopped()) return ECANCELED;
        errno = 0;
        const ssize_t written = ::write(p.fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
        } else if (written == 0 || (errno != EINTR && !wait_for_room(p.fd))) {
            // A signal that interrupts a write has come to stop the list: the next round sees the stop.
            return error_or_io(errno);
        }
    }
    return 0;
}

FileOutcome commit_file_sink(FileSink& sink) {
    Parts& p = *sink.parts;
    if (p.way == Way::through) {
        const int closed = close_bytes(p);
        const FileOutcome done = through(p, closed == 0 ? FileOutcome{} : file_failure(closed));
        sink.parts.reset();
        return done;
    }
    if (const int closed = close_bytes(p); closed != 0) return abort_file_sink(sink, closed);
    // The last look at a stop: until the rename, the previous list is as it was.
    if (p.stopped()) return abort_file_sink(sink, ECANCELED);
    FileOutcome done;
    if (p.way == Way::replace) {
        // One step: the name holds the previous list or the new one, never a part of either.
        // Over a list there before, ext4 starts the new list on its way to the disk here, so
        // that a power cut soon after leaves one of the two lists whole rather than an empty
        // file; that costs about a millisecond for a full-range list, which is worth it.
        if (::rename(p.beside.c_str(), p.list.c_str()) != 0) return abort_file_sink(sink, errno);
    } else if (::unlink(p.beside.c_str()) != 0) {  // written in place: the copy of the previous list goes
        done.leftover = p.beside;
        done.leftover_error = errno;
    }
    release(p);
    sink.parts.reset();
    return done;
}

FileOutcome abort_file_sink(FileSink& sink, int error) {
    Parts& p = *sink.parts;
    FileOutcome aborted = file_failure(error);
    if (p.way == Way::through) {
        close_bytes(p);
        aborted = through(p, aborted);
    } else {
        aborted.previous_kept = p.previous;
        const int put = p.emptied ? put_back(p) : 0;
        if (put != 0) {
            aborted.previous_kept = false;
            aborted.leftover = p.beside;
            aborted.leftover_error = put;
            aborted.leftover_holds_previous = true;
        } else if (p.beside_fd >= 0 && ::unlink(p.beside.c_str()) != 0) {
            aborted.leftover = p.beside;
            aborted.leftover_error = errno;
        }
        release(p);
    }
    sink.parts.reset();
    return aborted;
}

std::size_t file_name_start(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t character_end(std::string_view name, std::size_t at) {
    // UTF-8, as Linux names are: a character's continuation bytes stay with it.
    ++at;
    while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace quillmarsh

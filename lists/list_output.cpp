#include "lists/list_output.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quillmarsh {

// A field larger than the room left: it goes out in pieces.
void ListOutput::spill(const char* data, std::size_t size) {
    while (size != 0) {
        if (room_left() == 0) flush();
        const std::size_t piece = size < room_left() ? size : room_left();
        std::memcpy(at_, data, piece);
        at_ += piece;
        data += piece;
        size -= piece;
    }
}

void ListOutput::set_count(std::int64_t number) {
    char* end = count_text_;
    std::uint64_t magnitude = static_cast<std::uint64_t>(number);
    if (number < 0) {
        *end++ = '-';
        magnitude = 0 - magnitude;
    }
    count_length_ = static_cast<std::size_t>(write_unsigned(end, magnitude) - count_text_);
}

// The count goes up by one, digit by digit as on paper.
void ListOutput::step_count() {
    std::size_t i = count_length_;
    if (count_text_[0] != '-') {
        while (i > 0 && count_text_[i - 1] == '9') count_text_[--i] = '0';
        if (i > 0) {
            ++count_text_[i - 1];
            return;
        }
        std::memmove(count_text_ + 1, count_text_, count_length_++);  // 99 becomes 100
        count_text_[0] = '1';
        return;
    }
    while (count_text_[i - 1] == '0') count_text_[--i] = '9';  // below zero the magnitude goes down
    --count_text_[i - 1];
    if (count_text_[1] != '0') return;
    if (count_length_ == 2) {  // -1 becomes 0
        count_text_[0] = '0';
        count_length_ = 1;
        return;
    }
    std::memmove(count_text_ + 1, count_text_ + 2, --count_length_ - 1);  // -10 becomes -9
}

int ListOutput::flush() {
    const std::size_t used = static_cast<std::size_t>(at_ - buffer_);
    if (error_ == 0 && used != 0) error_ = sink_(context_, buffer_, used);
    at_ = buffer_;
    return error_;
}

namespace {

// A list is formatted in pieces, several at once, each into an output buffer of its own;
// a piece is cut to about this many bytes so that it almost always fits.
constexpr std::int64_t piece_bytes = ListOutput::capacity - ListOutput::capacity / 8;
// The first piece is this many rows; their bytes tell how many rows make the others.
constexpr std::int64_t first_piece_rows = 256;
// The slowest rows take several threads to format as fast as the sink takes them.
constexpr unsigned most_formatters = 6;
// One piece for each formatter, the one the sink is taking, and one spare.
constexpr std::size_t slot_count = most_formatters + 2;

struct Slot {
    std::unique_ptr<ListOutput> out;  // made on first use: a short list needs one
    std::vector<char> overflow;      // a piece's first bytes, when it outgrew its buffer
    std::int64_t ready_piece = -1;   // the piece the slot holds, once formatted
    int error = 0;                   // ENOMEM: the piece could not be formatted
    std::condition_variable free{};  // its formatter waits here for the sink to take the last piece
};

// One list's pieces: formatters take the next piece and format it into its slot; the
// calling thread passes the slots to the sink in order.
struct Pieces {
    const ListFormat& format;
    const ListRequest& request;
    PositionRange rows;
    std::int64_t rows_per_piece = first_piece_rows;  // from the second piece on
    std::int64_t count = 1;                          // the first piece carries the header
    std::atomic<std::int64_t> next_to_take{1};
    std::mutex mutex{};
    std::condition_variable slot_ready{};
    std::int64_t written = 0;  // pieces the sink has taken
    bool failed = false;       // the sink reported an error: nothing more is formatted
    std::array<Slot, slot_count> slots{};
};

PositionRange piece_positions(const Pieces& pieces, std::int64_t piece) {
    const std::int64_t first =
        piece == 0 ? pieces.rows.first : pieces.rows.first + first_piece_rows + (piece - 1) * pieces.rows_per_piece;
    const std::int64_t rows = piece == 0 ? first_piece_rows : pieces.rows_per_piece;
    return {first, std::min(pieces.rows.last, first + rows - 1)};
}

int append_to_overflow(void* context, const char* bytes, std::size_t size) {
    std::vector<char>& overflow = *static_cast<std::vector<char>*>(context);
    overflow.insert(overflow.end(), bytes, bytes + size);
    return 0;
}

void format_piece_rows(const Pieces& pieces, std::int64_t piece, Slot& slot) {
    slot.overflow.clear();
    if (slot.out)
        slot.out->restart();
    else
        slot.out = std::make_unique<ListOutput>(append_to_overflow, &slot.overflow);
    ListOutput& out = *slot.out;
    if (piece == 0) pieces.format.header(pieces.request, out);
    const PositionRange positions = piece_positions(pieces, piece);
    if (positions.first > positions.last) return;
    ListRequest part = pieces.request;  // the same list, cut to the piece's positions
    part.first = static_cast<std::int32_t>(positions.first - part.offset);
    part.last = static_cast<std::int32_t>(positions.last - part.offset);
    pieces.format.rows(part, out);
}

// Out of memory is the list's error, reported like a full disk, not a crash of the program.
void format_piece(const Pieces& pieces, std::int64_t piece, Slot& slot) {
    try {
        slot.error = 0;
        format_piece_rows(pieces, piece, slot);
    } catch (const std::bad_alloc&) {
        slot.error = ENOMEM;
    }
}

int write_slot(const Slot& slot, ByteSink sink, void* context) {
    int error = slot.overflow.empty() ? 0 : sink(context, slot.overflow.data(), slot.overflow.size());
    const std::string_view rest = slot.out->pending();
    if (error == 0 && !rest.empty()) error = sink(context, rest.data(), rest.size());
    return error;
}

// Cuts the rest of the list by the first piece's bytes per row.
void cut_into_pieces(Pieces& pieces) {
    const std::int64_t rest = pieces.rows.last - (pieces.rows.first + first_piece_rows) + 1;
    const Slot& first = pieces.slots[0];
    if (rest <= 0 || first.error != 0) return;
    const auto first_bytes = static_cast<std::int64_t>(first.overflow.size() + first.out->pending().size());
    pieces.rows_per_piece = std::max<std::int64_t>(1, piece_bytes * first_piece_rows / std::max<std::int64_t>(1, first_bytes));
    pieces.count = 1 + (rest + pieces.rows_per_piece - 1) / pieces.rows_per_piece;
}

void format_pieces(Pieces& pieces) {
    for (std::int64_t piece; (piece = pieces.next_to_take++) < pieces.count;) {
        Slot& slot = pieces.slots[piece % slot_count];
        {
            std::unique_lock lock(pieces.mutex);
            slot.free.wait(lock, [&] { return pieces.failed || pieces.written > piece - std::int64_t{slot_count}; });
            if (pieces.failed) return;
        }
        format_piece(pieces, piece, slot);
        std::lock_guard lock(pieces.mutex);
        slot.ready_piece = piece;
        pieces.slot_ready.notify_one();
    }
}

// Alone (no formatter could start), the calling thread formats each piece itself.
int write_pieces_in_order(Pieces& pieces, bool alone, ByteSink sink, void* context) {
    int error = 0;
    for (std::int64_t piece = 0; piece < pieces.count && error == 0; ++piece) {
        Slot& slot = pieces.slots[piece % slot_count];
        if (alone && piece != 0) {
            format_piece(pieces, piece, slot);
        } else {
            std::unique_lock lock(pieces.mutex);
            pieces.slot_ready.wait(lock, [&] { return slot.ready_piece == piece; });
        }
        error = slot.error != 0 ? slot.error : write_slot(slot, sink, context);
        std::lock_guard lock(pieces.mutex);
        pieces.written = piece + 1;
        pieces.failed = error != 0;
        if (pieces.failed)
            for (Slot& any : pieces.slots) any.free.notify_all();
        else
            slot.free.notify_one();
    }
    return error;
}

// A short list is written before threads would have started.
constexpr std::int64_t fewest_pieces_for_threads = slot_count;

unsigned formatter_count(std::int64_t pieces) {
    if (pieces < fewest_pieces_for_threads) return 0;
    const unsigned others = std::max(1u, std::thread::hardware_concurrency()) - 1;  // the caller writes
    return std::min(others, most_formatters);
}

}  // namespace

int write_list(const ListFormat& format, const ListRequest& request, ByteSink sink, void* context) {
    Pieces pieces{format, request, row_positions(request)};
    format_piece(pieces, 0, pieces.slots[0]);
    pieces.slots[0].ready_piece = 0;
    cut_into_pieces(pieces);
    std::vector<std::thread> formatters;
    try {
        formatters.reserve(most_formatters);
        for (unsigned n = formatter_count(pieces.count); formatters.size() < n;)
            formatters.emplace_back(format_pieces, std::ref(pieces));
    } catch (const std::exception&) {
        // Fewer threads than asked for: those there are still format every piece.
    }
    const int error = write_pieces_in_order(pieces, formatters.empty(), sink, context);
    for (std::thread& formatter : formatters) formatter.join();
    return error;
}

namespace {

int write_to_file(void* context, const char* bytes, std::size_t size) {
    std::FILE* file = static_cast<std::FILE*>(context);
    errno = 0;
    if (std::fwrite(bytes, 1, size, file) == size) return 0;
    return errno != 0 ? errno : EIO;
}

int error_or_io(int error) { return error != 0 ? error : EIO; }

// A list cut off part-way would read as a complete list with fewer rows: it goes. A name
// that is not a plain file (a link to a device, say) is the user's and stays.
void discard_partial_list(const char* path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) std::remove(path);
}

ListResult write_to_stdout(const char* path, const ListRequest& request, const ListFormat& format) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the rows carry their own CR LF
#endif
    std::fflush(stdout);
    int error = write_list(format, request, write_to_file, stdout);
    errno = 0;
    if (error == 0 && std::fflush(stdout) != 0) error = error_or_io(errno);
    return {path, error};
}

}  // namespace

ListResult write_list_file(const char* path, const ListRequest& request, const ListFormat& format) {
    if (std::strcmp(path, "-") == 0) return write_to_stdout(path, request, format);
    errno = 0;
    std::FILE* file = std::fopen(path, "wb");  // binary: every platform gets the same CR LF bytes
    if (file == nullptr) return {path, error_or_io(errno)};
    std::setvbuf(file, nullptr, _IONBF, 0);  // the pieces are buffered; fwrite goes straight to the file
    int error = write_list(format, request, write_to_file, file);
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) error = error_or_io(errno);
    if (error != 0) discard_partial_list(path);
    return {path, error};
}

}  // namespace quillmarsh

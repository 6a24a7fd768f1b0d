#include "lists/list_pieces.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

namespace quillmarsh {

// The protocol. The calling thread formats piece 0 (the header and the first rows) into a
// buffer of its own; its size sets the rows of every other piece. Formatter threads take
// the next piece number from a counter and format piece n into buffer n % buffer_count,
// once the sink has taken the piece that buffer held before (written > n - buffer_count).
// The calling thread waits for each piece in order, hands its buffer to the sink, then
// marks it taken, which frees that buffer. A sink error sets `failed`: every formatter
// stops before its next piece, and nothing more reaches the sink. A formatter that cannot
// get the memory for its piece drops out; that piece, and every piece once no formatter is
// left, the calling thread formats straight into the sink through its own buffer, as a
// list written on one thread is, so that it needs no memory beyond that buffer.
// A search with a limit ends the same way once the pieces taken hold enough rows: the
// sink gets the rows up to the last one asked for, and `enough` stops the formatters'
// rows between blocks, as a stop of the caller's SearchProgress does.

namespace {

// A list is formatted in pieces, several at once, each into an output buffer of its own;
// a piece is cut to about this many bytes so that it almost always fits.
constexpr std::int64_t piece_bytes = ListOutput::capacity - ListOutput::capacity / 8;
// The first piece is this many rows; their bytes tell how many rows make the others.
constexpr std::int64_t first_piece_rows = 256;
// A search may keep almost nothing of its first rows; its pieces stay small enough to
// spread the work over every formatter.
constexpr std::int64_t most_rows_per_piece = 1 << 20;
// The slowest rows take several threads to format as fast as the sink takes them.
constexpr unsigned most_formatters = 6;
// A search computes far more than it writes: every core may take part.
constexpr unsigned most_search_formatters = 15;
// One piece for each formatter, the one the sink is taking, and one spare.
constexpr std::size_t most_piece_buffers = most_search_formatters + 2;
// A search's pieces start this small and double up to their full size, so that a match
// near the start is found, and a limit met, long before the first full pieces are done.
constexpr std::int64_t first_search_piece_rows = 1 << 13;

struct PieceBuffer {
    std::unique_ptr<ListOutput> out;  // made on first use: a short list needs one
    std::vector<char> overflow;      // a piece's first bytes, when it outgrew its buffer
    ByteSink through = nullptr;      // where those bytes go instead, while the piece is the next to write
    void* through_context = nullptr;
    std::int64_t ready_piece = -1;   // the piece the buffer holds, once formatted
    int error = 0;                   // ENOMEM: the piece could not be formatted
    std::int64_t rows = 0;           // rows the piece holds
    std::size_t header_bytes = 0;    // piece 0's header, before its rows
    std::condition_variable free{};  // its formatter waits here for the sink to take the last piece
};

// One list's pieces: formatters take the next piece and format it into its buffer; the
// calling thread passes the buffers to the sink in order.
struct Pieces {
    const ListFormat& format;
    ListContext context;
    PositionRange rows;
    std::int64_t rows_per_piece = first_piece_rows;  // from the second piece on, once grown
    std::int64_t growing_pieces = 0;                 // pieces after the first that are smaller
    std::int64_t count = 1;                          // the first piece carries the header
    std::atomic<bool> enough{false};                 // the limit's rows are all taken
    std::atomic<std::int64_t> next_to_take{1};
    std::mutex mutex{};
    std::condition_variable piece_ready{};
    std::int64_t written = 0;  // pieces the sink has taken
    bool failed = false;       // the sink reported an error: nothing more is formatted
    unsigned formatters = 0;   // formatter threads still taking pieces
    std::int64_t buffer_count = most_formatters + 2;
    std::array<PieceBuffer, most_piece_buffers> buffers{};
    PieceBuffer own{};  // the calling thread's: piece 0, and every piece no formatter formats
};

// The characters of a consumption count as a row prints it.
std::int64_t count_chars(std::int64_t count) {
    const auto bits = static_cast<std::uint64_t>(count);
    std::int64_t chars = count < 0 ? 2 : 1;
    for (std::uint64_t rest = count < 0 ? 0 - bits : bits; rest >= 10; rest /= 10) ++chars;
    return chars;
}

// Rows before piece n (n >= 1), counted from the end of the first piece.
std::int64_t rows_before_piece(const Pieces& pieces, std::int64_t piece) {
    const std::int64_t grown = std::min(piece - 1, pieces.growing_pieces);
    return first_search_piece_rows * ((std::int64_t{1} << grown) - 1) +
           (piece - 1 - grown) * pieces.rows_per_piece;
}

std::int64_t piece_rows(const Pieces& pieces, std::int64_t piece) {
    if (piece == 0) return first_piece_rows;
    if (piece - 1 < pieces.growing_pieces) return first_search_piece_rows << (piece - 1);
    return pieces.rows_per_piece;
}

PositionRange piece_positions(const Pieces& pieces, std::int64_t piece) {
    const std::int64_t first =
        pieces.rows.first + (piece == 0 ? 0 : first_piece_rows + rows_before_piece(pieces, piece));
    return {first, std::min(pieces.rows.last, first + piece_rows(pieces, piece) - 1)};
}

int keep_or_pass(void* context, const char* bytes, std::size_t size) {
    PieceBuffer& buffer = *static_cast<PieceBuffer*>(context);
    if (buffer.through != nullptr) return buffer.through(buffer.through_context, bytes, size);
    buffer.overflow.insert(buffer.overflow.end(), bytes, bytes + size);
    return 0;
}

void format_piece_rows(const Pieces& pieces, std::int64_t piece, PieceBuffer& buffer) {
    buffer.overflow.clear();
    if (buffer.out)
        buffer.out->restart();
    else
        buffer.out = std::make_unique<ListOutput>(keep_or_pass, &buffer);
    ListOutput& out = *buffer.out;
    if (piece == 0) pieces.format.header(pieces.context, out);
    buffer.header_bytes = buffer.overflow.size() + out.pending().size();
    buffer.rows = 0;
    const PositionRange positions = piece_positions(pieces, piece);
    if (positions.first > positions.last) return;
    ListContext part = pieces.context;  // the same list, cut to the piece's positions
    part.request.first = static_cast<std::int32_t>(positions.first - part.request.offset);
    part.request.last = static_cast<std::int32_t>(positions.last - part.request.offset);
    pieces.format.rows(part, out);
    buffer.rows = out.rows();
}

// Out of memory is the list's error, reported like a full disk, not a crash of the program.
void format_piece(const Pieces& pieces, std::int64_t piece, PieceBuffer& buffer) {
    try {
        buffer.error = 0;
        format_piece_rows(pieces, piece, buffer);
    } catch (const std::bad_alloc&) {
        buffer.error = ENOMEM;
    }
}

// What a piece holds and has not yet handed on: its first bytes, then those still in its buffer.
int write_buffer(const PieceBuffer& buffer, ByteSink sink, void* context) {
    int error = buffer.overflow.empty() ? 0 : sink(context, buffer.overflow.data(), buffer.overflow.size());
    const std::string_view rest = buffer.out->pending();
    if (error == 0 && !rest.empty()) error = sink(context, rest.data(), rest.size());
    return error;
}

// A sink in front of the sink that passes a piece's bytes on up to the end of the last row
// a limit asks for (the header passes as it is) and keeps that row's count; the rest of the
// piece is dropped.
struct RowsUpToLimit {
    ByteSink sink;
    void* context;
    std::int64_t rows_left;
    std::size_t header_left = 0;
    bool row_begins = true;
    bool in_count = false;
    std::int64_t count = 0;  // of the row being passed on, as its first characters say
    bool negative = false;
    std::int64_t last_count = 0;
    std::atomic<bool>* enough = nullptr;  // set at the last row: what is left to format is not wanted
};

int pass_rows_up_to_limit(void* context, const char* bytes, std::size_t size) {
    RowsUpToLimit& to = *static_cast<RowsUpToLimit*>(context);
    std::size_t end = 0;
    for (; end < size && to.rows_left > 0; ++end) {
        const char c = bytes[end];
        if (to.header_left > 0) {
            --to.header_left;
            continue;
        }
        if (to.row_begins) {
            to.row_begins = false;
            to.in_count = true;
            to.count = 0;
            to.negative = c == '-';
            if (to.negative) continue;
        }
        if (to.in_count && c >= '0' && c <= '9') to.count = to.count * 10 + (c - '0');
        else to.in_count = false;
        if (c != '\n') continue;  // every row ends with its line end
        to.row_begins = true;
        if (--to.rows_left != 0) continue;
        to.last_count = to.negative ? -to.count : to.count;
        if (to.enough != nullptr) to.enough->store(true, std::memory_order_relaxed);
    }
    return end == 0 ? 0 : to.sink(to.context, bytes, end);
}

// Cuts the rest of the list by the first piece's bytes per row. A list's later counts may
// be longer than the first piece's (a million has seven digits, its first rows one to
// three): its rows are reckoned at the widest count.
void cut_into_pieces(Pieces& pieces) {
    const std::int64_t rest = pieces.rows.last - (pieces.rows.first + first_piece_rows) + 1;
    const PieceBuffer& first = pieces.own;
    if (rest <= 0 || first.error != 0) return;
    auto first_bytes = static_cast<std::int64_t>(first.overflow.size() + first.out->pending().size());
    if (pieces.context.filter == nullptr) {  // every position is a row
        const std::int64_t offset = pieces.context.request.offset;
        const std::int64_t widest = std::max(count_chars(pieces.rows.first - offset), count_chars(pieces.rows.last - offset));
        for (std::int64_t row = 0; row < first.rows; ++row)
            first_bytes += widest - count_chars(pieces.rows.first + row - offset);
    }
    pieces.rows_per_piece = std::clamp<std::int64_t>(piece_bytes * first_piece_rows / std::max<std::int64_t>(1, first_bytes), 1,
                                                     most_rows_per_piece);
    if (pieces.context.filter != nullptr)
        while ((first_search_piece_rows << pieces.growing_pieces) < pieces.rows_per_piece) ++pieces.growing_pieces;
    std::int64_t count = 1;
    while (count <= pieces.growing_pieces && rows_before_piece(pieces, count + 1) < rest) ++count;
    if (rows_before_piece(pieces, count + 1) < rest) {
        const std::int64_t after = rest - rows_before_piece(pieces, count + 1);
        count += (after + pieces.rows_per_piece - 1) / pieces.rows_per_piece;
    }
    pieces.count = 1 + count;
}

void format_pieces(Pieces& pieces) {
    for (std::int64_t piece; (piece = pieces.next_to_take++) < pieces.count;) {
        PieceBuffer& buffer = pieces.buffers[piece % pieces.buffer_count];
        {
            std::unique_lock lock(pieces.mutex);
            buffer.free.wait(lock, [&] { return pieces.failed || pieces.written > piece - pieces.buffer_count; });
            if (pieces.failed) break;
        }
        format_piece(pieces, piece, buffer);
        std::lock_guard lock(pieces.mutex);
        buffer.ready_piece = piece;
        pieces.piece_ready.notify_one();
        if (buffer.error != 0) break;  // no memory: the calling thread formats it instead
    }
    std::lock_guard lock(pieces.mutex);
    --pieces.formatters;
    pieces.piece_ready.notify_one();
}

bool stopped_by_caller(const ListContext& context) {
    return context.progress != nullptr && context.progress->stop.load(std::memory_order_relaxed);
}

// The buffer of piece n (n >= 1) that a formatter has formatted, or none when no formatter
// could: then the calling thread writes it itself.
const PieceBuffer* formatted_piece(Pieces& pieces, std::int64_t piece) {
    const PieceBuffer& slot = pieces.buffers[piece % pieces.buffer_count];
    std::unique_lock lock(pieces.mutex);
    pieces.piece_ready.wait(lock, [&] { return slot.ready_piece == piece || pieces.formatters == 0; });
    return slot.ready_piece == piece && slot.error == 0 ? &slot : nullptr;
}

// Piece n formatted by the calling thread, its bytes handed on as they come; as far as a
// limit's last row once `rows_left` are all that a limit still takes.
int write_own_piece(Pieces& pieces, std::int64_t piece, ByteSink sink, void* context, RowsUpToLimit& up_to_limit) {
    PieceBuffer& own = pieces.own;
    own.through = up_to_limit.rows_left > 0 ? pass_rows_up_to_limit : sink;
    own.through_context = up_to_limit.rows_left > 0 ? &up_to_limit : context;
    up_to_limit.enough = &pieces.enough;
    format_piece(pieces, piece, own);
    int error = own.error != 0 ? own.error : own.out->error();
    if (error == 0) error = write_buffer(own, own.through, own.through_context);
    own.through = nullptr;
    return error;
}

ListOutcome write_pieces_in_order(Pieces& pieces, ByteSink sink, void* context) {
    ListOutcome result;
    const std::int64_t limit = pieces.context.filter != nullptr ? pieces.context.filter->limit : 0;
    bool done = false;
    for (std::int64_t piece = 0; piece < pieces.count && !done; ++piece) {
        const PieceBuffer* formatted = piece == 0 ? &pieces.own : formatted_piece(pieces, piece);
        RowsUpToLimit up_to_limit{sink, context, limit > 0 ? limit - result.rows : 0};
        int error = stopped_by_caller(pieces.context) ? ECANCELED : formatted != nullptr ? formatted->error : 0;
        if (error == 0 && formatted == nullptr) {
            error = write_own_piece(pieces, piece, sink, context, up_to_limit);
            formatted = &pieces.own;
        } else if (error == 0 && limit > 0 && result.rows + formatted->rows >= limit) {
            up_to_limit.header_left = formatted->header_bytes;
            error = write_buffer(*formatted, pass_rows_up_to_limit, &up_to_limit);
        } else if (error == 0) {
            error = write_buffer(*formatted, sink, context);
        }
        if (error == 0 && limit > 0 && result.rows + formatted->rows >= limit) {
            result.rows = limit;
            result.limit_count = up_to_limit.last_count;
            result.limit_reached = result.limit_count < pieces.rows.last - pieces.context.request.offset;
            done = true;
        } else if (error == 0) {
            result.rows += formatted->rows;
        }
        result.error = error;
        if (pieces.context.progress != nullptr) pieces.context.progress->rows.store(result.rows, std::memory_order_relaxed);
        std::lock_guard lock(pieces.mutex);
        pieces.written = piece + 1;
        pieces.failed = error != 0 || done;
        if (pieces.failed) {
            pieces.enough = true;
            for (PieceBuffer& any : pieces.buffers) any.free.notify_all();
        } else {
            pieces.buffers[piece % pieces.buffer_count].free.notify_one();
        }
        if (error != 0) break;
    }
    // A stop that came during the last piece may have cut it short.
    if (result.error == 0 && !done && stopped_by_caller(pieces.context)) result.error = ECANCELED;
    return result;
}

// A short list is written before threads would have started.
constexpr std::int64_t fewest_pieces_for_threads = most_formatters + 2;

unsigned formatter_count(const Pieces& pieces, ListThreads threads) {
    if (threads == ListThreads::one || pieces.count < fewest_pieces_for_threads) return 0;
    const unsigned others = std::max(1u, std::thread::hardware_concurrency()) - 1;  // the caller writes
    return std::min(others, pieces.context.filter != nullptr ? most_search_formatters : most_formatters);
}

// As many formatters as can start, up to n: one that cannot (no memory for its stack) is
// not missed, as those there are, or the calling thread, format every piece.
void start_formatters(Pieces& pieces, unsigned n, std::vector<std::thread>& formatters) {
    try {
        formatters.reserve(n);
        while (formatters.size() < n) {
            {
                std::lock_guard lock(pieces.mutex);
                ++pieces.formatters;
            }
            try {
                formatters.emplace_back(format_pieces, std::ref(pieces));
            } catch (const std::exception&) {
                std::lock_guard lock(pieces.mutex);
                --pieces.formatters;
                return;
            }
        }
    } catch (const std::exception&) {
    }
}

}  // namespace

ListOutcome write_list(const ListFormat& format, const ListContext& context, ByteSink sink, void* sink_context,
                       ListThreads threads) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threads = ListThreads::one;  // a thread cannot start there
#endif
    Pieces pieces{format, context, row_positions(context.request)};
    pieces.context.enough = &pieces.enough;
    format_piece(pieces, 0, pieces.own);
    cut_into_pieces(pieces);
    const unsigned n = formatter_count(pieces, threads);
    pieces.buffer_count = n + 2;
    std::vector<std::thread> formatters;
    start_formatters(pieces, n, formatters);
    const ListOutcome result = write_pieces_in_order(pieces, sink, sink_context);
    for (std::thread& formatter : formatters) formatter.join();
    return result;
}

}  // namespace quillmarsh

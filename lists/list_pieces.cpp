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
// left, the calling thread formats in its own buffer, so that only its own failure for
// memory fails the list.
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

int append_to_overflow(void* context, const char* bytes, std::size_t size) {
    std::vector<char>& overflow = *static_cast<std::vector<char>*>(context);
    overflow.insert(overflow.end(), bytes, bytes + size);
    return 0;
}

void format_piece_rows(const Pieces& pieces, std::int64_t piece, PieceBuffer& buffer) {
    buffer.overflow.clear();
    if (buffer.out)
        buffer.out->restart();
    else
        buffer.out = std::make_unique<ListOutput>(append_to_overflow, &buffer.overflow);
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

int write_buffer(const PieceBuffer& buffer, ByteSink sink, void* context) {
    int error = buffer.overflow.empty() ? 0 : sink(context, buffer.overflow.data(), buffer.overflow.size());
    const std::string_view rest = buffer.out->pending();
    if (error == 0 && !rest.empty()) error = sink(context, rest.data(), rest.size());
    return error;
}

// The consumption count that opens a row.
std::int64_t row_count(std::string_view row) {
    const bool negative = !row.empty() && row[0] == '-';
    std::int64_t count = 0;
    for (std::size_t i = negative ? 1 : 0; i < row.size() && row[i] >= '0' && row[i] <= '9'; ++i)
        count = count * 10 + (row[i] - '0');
    return negative ? -count : count;
}

// The piece up to the end of its row number `rows` (the header included): the last piece
// a limit takes. Returns the count of that last row through `last_count`.
int write_first_rows(const PieceBuffer& buffer, std::int64_t rows, ByteSink sink, void* context,
                     std::int64_t& last_count) {
    std::string joined;  // a piece that outgrew its buffer is cut once, as one run of bytes
    std::string_view bytes = buffer.out->pending();
    if (!buffer.overflow.empty()) {
        joined.assign(buffer.overflow.data(), buffer.overflow.size());
        joined.append(bytes);
        bytes = joined;
    }
    std::size_t row_start = buffer.header_bytes;
    std::size_t end = row_start;
    for (std::int64_t row = 0; row < rows; ++row) {
        row_start = end;
        end = bytes.find('\n', row_start) + 1;  // every row ends with its line end
    }
    last_count = row_count(bytes.substr(row_start));
    return sink(context, bytes.data(), end);
}

// Cuts the rest of the list by the first piece's bytes per row.
void cut_into_pieces(Pieces& pieces) {
    const std::int64_t rest = pieces.rows.last - (pieces.rows.first + first_piece_rows) + 1;
    const PieceBuffer& first = pieces.own;
    if (rest <= 0 || first.error != 0) return;
    const auto first_bytes = static_cast<std::int64_t>(first.overflow.size() + first.out->pending().size());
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

// The buffer that holds piece n (n >= 1): a formatter's, or the calling thread's own when
// no formatter could format it.
PieceBuffer& formatted_piece(Pieces& pieces, std::int64_t piece) {
    PieceBuffer& slot = pieces.buffers[piece % pieces.buffer_count];
    {
        std::unique_lock lock(pieces.mutex);
        pieces.piece_ready.wait(lock, [&] { return slot.ready_piece == piece || pieces.formatters == 0; });
        if (slot.ready_piece == piece && slot.error == 0) return slot;
    }
    format_piece(pieces, piece, pieces.own);
    return pieces.own;
}

// The rows up to the limit's last one, from a piece that holds more.
int write_limit_rows(const PieceBuffer& buffer, std::int64_t rows, ByteSink sink, void* context,
                     std::int64_t& last_count) {
    try {
        return write_first_rows(buffer, rows, sink, context, last_count);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

ListOutcome write_pieces_in_order(Pieces& pieces, ByteSink sink, void* context) {
    ListOutcome result;
    const std::int64_t limit = pieces.context.filter != nullptr ? pieces.context.filter->limit : 0;
    bool done = false;
    for (std::int64_t piece = 0; piece < pieces.count && !done; ++piece) {
        const PieceBuffer& buffer = piece == 0 ? pieces.own : formatted_piece(pieces, piece);
        int error = buffer.error;
        if (error == 0 && stopped_by_caller(pieces.context)) error = ECANCELED;
        if (error == 0 && limit > 0 && result.rows + buffer.rows >= limit) {
            error = write_limit_rows(buffer, limit - result.rows, sink, context, result.limit_count);
            result.rows = limit;
            result.limit_reached = result.limit_count < pieces.rows.last - pieces.context.request.offset;
            done = true;
        } else if (error == 0) {
            error = write_buffer(buffer, sink, context);
            result.rows += buffer.rows;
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

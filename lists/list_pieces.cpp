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

// The protocol. The calling thread formats piece 0 (the header and the first rows); its
// size sets the rows of every other piece. Formatter threads take the next piece number
// from a counter and format piece n into buffer n % buffer_count, once the sink has
// taken the piece that buffer held before (written > n - buffer_count). The calling
// thread waits for each piece in order, hands its buffer to the sink, then marks it taken,
// which frees that buffer. A sink error (or a piece that ran out of memory) sets `failed`:
// every formatter stops before its next piece, and nothing more reaches the sink.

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

struct PieceBuffer {
    std::unique_ptr<ListOutput> out;  // made on first use: a short list needs one
    std::vector<char> overflow;      // a piece's first bytes, when it outgrew its buffer
    std::int64_t ready_piece = -1;   // the piece the buffer holds, once formatted
    int error = 0;                   // ENOMEM: the piece could not be formatted
    std::condition_variable free{};  // its formatter waits here for the sink to take the last piece
};

// One list's pieces: formatters take the next piece and format it into its buffer; the
// calling thread passes the buffers to the sink in order.
struct Pieces {
    const ListFormat& format;
    const ListContext& context;
    PositionRange rows;
    std::int64_t rows_per_piece = first_piece_rows;  // from the second piece on
    std::int64_t count = 1;                          // the first piece carries the header
    std::atomic<std::int64_t> next_to_take{1};
    std::mutex mutex{};
    std::condition_variable piece_ready{};
    std::int64_t written = 0;  // pieces the sink has taken
    bool failed = false;       // the sink reported an error: nothing more is formatted
    std::int64_t buffer_count = most_formatters + 2;
    std::array<PieceBuffer, most_piece_buffers> buffers{};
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

void format_piece_rows(const Pieces& pieces, std::int64_t piece, PieceBuffer& buffer) {
    buffer.overflow.clear();
    if (buffer.out)
        buffer.out->restart();
    else
        buffer.out = std::make_unique<ListOutput>(append_to_overflow, &buffer.overflow);
    ListOutput& out = *buffer.out;
    if (piece == 0) pieces.format.header(pieces.context, out);
    const PositionRange positions = piece_positions(pieces, piece);
    if (positions.first > positions.last) return;
    ListContext part = pieces.context;  // the same list, cut to the piece's positions
    part.request.first = static_cast<std::int32_t>(positions.first - part.request.offset);
    part.request.last = static_cast<std::int32_t>(positions.last - part.request.offset);
    pieces.format.rows(part, out);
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

// Cuts the rest of the list by the first piece's bytes per row.
void cut_into_pieces(Pieces& pieces) {
    const std::int64_t rest = pieces.rows.last - (pieces.rows.first + first_piece_rows) + 1;
    const PieceBuffer& first = pieces.buffers[0];
    if (rest <= 0 || first.error != 0) return;
    const auto first_bytes = static_cast<std::int64_t>(first.overflow.size() + first.out->pending().size());
    pieces.rows_per_piece = std::clamp<std::int64_t>(piece_bytes * first_piece_rows / std::max<std::int64_t>(1, first_bytes), 1,
                                                     most_rows_per_piece);
    pieces.count = 1 + (rest + pieces.rows_per_piece - 1) / pieces.rows_per_piece;
}

void format_pieces(Pieces& pieces) {
    for (std::int64_t piece; (piece = pieces.next_to_take++) < pieces.count;) {
        PieceBuffer& buffer = pieces.buffers[piece % pieces.buffer_count];
        {
            std::unique_lock lock(pieces.mutex);
            buffer.free.wait(lock, [&] { return pieces.failed || pieces.written > piece - pieces.buffer_count; });
            if (pieces.failed) return;
        }
        format_piece(pieces, piece, buffer);
        std::lock_guard lock(pieces.mutex);
        buffer.ready_piece = piece;
        pieces.piece_ready.notify_one();
    }
}

// Alone (no formatter could start), the calling thread formats each piece itself.
int write_pieces_in_order(Pieces& pieces, bool alone, ByteSink sink, void* context) {
    int error = 0;
    for (std::int64_t piece = 0; piece < pieces.count && error == 0; ++piece) {
        PieceBuffer& buffer = pieces.buffers[piece % pieces.buffer_count];
        if (alone && piece != 0) {
            format_piece(pieces, piece, buffer);
        } else {
            std::unique_lock lock(pieces.mutex);
            pieces.piece_ready.wait(lock, [&] { return buffer.ready_piece == piece; });
        }
        error = buffer.error != 0 ? buffer.error : write_buffer(buffer, sink, context);
        std::lock_guard lock(pieces.mutex);
        pieces.written = piece + 1;
        pieces.failed = error != 0;
        if (pieces.failed)
            for (PieceBuffer& any : pieces.buffers) any.free.notify_all();
        else
            buffer.free.notify_one();
    }
    return error;
}

// A short list is written before threads would have started.
constexpr std::int64_t fewest_pieces_for_threads = most_formatters + 2;

unsigned formatter_count(const Pieces& pieces) {
    if (pieces.count < fewest_pieces_for_threads) return 0;
    const unsigned others = std::max(1u, std::thread::hardware_concurrency()) - 1;  // the caller writes
    return std::min(others, pieces.context.filter != nullptr ? most_search_formatters : most_formatters);
}

}  // namespace

int write_list(const ListFormat& format, const ListContext& context, ByteSink sink, void* sink_context) {
    Pieces pieces{format, context, row_positions(context.request)};
    format_piece(pieces, 0, pieces.buffers[0]);
    pieces.buffers[0].ready_piece = 0;
    cut_into_pieces(pieces);
    std::vector<std::thread> formatters;
    try {
        const unsigned n = formatter_count(pieces);
        pieces.buffer_count = n + 2;
        formatters.reserve(n);
        while (formatters.size() < n)
            formatters.emplace_back(format_pieces, std::ref(pieces));
    } catch (const std::exception&) {
        // Fewer threads than asked for: those there are still format every piece.
    }
    const int error = write_pieces_in_order(pieces, formatters.empty(), sink, sink_context);
    for (std::thread& formatter : formatters) formatter.join();
    return error;
}

}  // namespace quillmarsh

// ListOutput on any sequence of fields, against the same text formatted by the standard
// library, with a sink that may fail at any call: the bytes must come out in order, in
// large chunks, and nothing may reach the sink after it has failed.
#include <cerrno>

#include "core/cp932_literal.h"
#include "fuzz_support.h"
#include "lists/lists.h"

namespace {

using namespace quillmarsh;

constexpr std::size_t capacity = ListOutput::capacity;
constexpr std::size_t widest_number = 20;

struct Sink {
    std::string received;
    int calls = 0;
    int fail_at = 0;  // the call that fails; 0: none
    bool explicit_flush = false;
    std::vector<std::pair<std::size_t, bool>> chunks;  // size, from an explicit flush
};

int record(void* context, const char* bytes, std::size_t size) {
    Sink& sink = *static_cast<Sink*>(context);
    ++sink.calls;
    FUZZ_CHECK(sink.fail_at == 0 || sink.calls <= sink.fail_at, "the sink was called after it failed");
    FUZZ_CHECK(size != 0 && size <= capacity, "a chunk of %zu bytes", size);
    if (sink.calls == sink.fail_at) return ENOSPC;
    sink.chunks.emplace_back(size, sink.explicit_flush);
    sink.received.append(bytes, size);
    return 0;
}

std::string pattern(std::size_t size, std::uint8_t start) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(1 + (start + i * 7) % 255);  // no zero byte
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    Sink sink;
    sink.fail_at = bytes.byte() % 8;
    std::string expected;
    ListRequest ids;
    ids.omote_id = bytes.number<std::int32_t>();
    ids.ura_id = bytes.number<std::int32_t>();
    bool flushed_explicitly = false;

    ListOutput out(record, &sink);
    for (int op = 0; op < 2000 && (op == 0 || bytes.byte() != 0xFF); ++op) {
        switch (bytes.byte() % 10) {
            case 0: {
                std::string text = bytes.text(255);
                std::erase(text, '\0');
                out.text(text.c_str());
                expected += text;
                break;
            }
            case 1: {  // a long run: larger than the room left, or than the whole buffer
                const std::size_t length = bytes.number<std::uint16_t>() + (bytes.byte() & 1 ? capacity : 0);
                const std::string text = pattern(length, bytes.byte());
                out.bytes(text.data(), text.size());
                expected += text;
                break;
            }
            case 2: {
                const std::int64_t number = bytes.number<std::int64_t>();
                out.decimal(number);
                expected += std::to_string(number);
                break;
            }
            case 3: {
                const std::int64_t number = bytes.number<std::int16_t>();
                out.decimal(number);
                expected += std::to_string(number);
                break;
            }
            case 4: {
                const std::uint32_t value = bytes.number<std::uint32_t>();
                char text[16];
                std::snprintf(text, sizeof text, "%08X", value);
                out.hex8(value);
                expected += text;
                break;
            }
            case 5: {
                const std::uint32_t pv = bytes.number<std::uint32_t>();
                const std::uint32_t t = ((pv >> 16) ^ pv ^ static_cast<std::uint32_t>(ids.omote_id) ^
                                         static_cast<std::uint32_t>(ids.ura_id)) & 0xFFFF;
                write_colour_end(pv, ids, out);
                expected += t <= 7 ? u8",★\r\n"_cp932 : ",\r\n";
                break;
            }
            case 6: {
                const bool yes = bytes.byte() & 1;
                out.either(yes, u8"○,"_cp932, u8"×,"_cp932);
                expected += yes ? u8"○,"_cp932 : u8"×,"_cp932;
                break;
            }
            case 7: out.comma(); expected += ","; break;
            case 8: out.line_end(); expected += "\r\n"; break;
            default:
                sink.explicit_flush = true;
                out.flush();
                sink.explicit_flush = false;
                flushed_explicitly = true;
                break;
        }
        // Room checks must keep bytes in order however the fields fall on a chunk's end.
        if (sink.fail_at == 0 && !flushed_explicitly) FUZZ_CHECK(sink.received.size() <= expected.size(), "more bytes out than in");
    }
    sink.explicit_flush = true;
    const int error = out.flush();

    const bool failed = sink.fail_at != 0 && sink.calls >= sink.fail_at;
    FUZZ_CHECK(error == (failed ? ENOSPC : 0), "flush gave %d", error);
    FUZZ_CHECK(out.error() == error, "error() %d, flush() %d", out.error(), error);
    if (failed) {
        FUZZ_CHECK(sink.calls == sink.fail_at, "%d calls of a sink that failed at call %d", sink.calls, sink.fail_at);
        FUZZ_CHECK(expected.compare(0, sink.received.size(), sink.received) == 0, "bytes before the failure differ");
    } else {
        FUZZ_CHECK(sink.received == expected, "%zu bytes out, %zu expected", sink.received.size(), expected.size());
    }
    // A chunk the buffer sent on its own is (nearly) the whole buffer: at most one
    // number's width short of it.
    for (std::size_t k = 0; k + 1 < sink.chunks.size(); ++k) {
        const auto [chunk, from_flush] = sink.chunks[k];
        FUZZ_CHECK(from_flush || chunk + widest_number > capacity, "chunk %zu of only %zu bytes", k, chunk);
    }
    return 0;
}

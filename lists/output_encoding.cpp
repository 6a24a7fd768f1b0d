#include "lists/output_encoding.h"

#include "lists/cp932.h"

namespace quillmarsh {

std::optional<ListEncoding> list_encoding_named(std::string_view name) {
    if (name == "cp932") return ListEncoding::cp932;
    if (name == "utf-8") return ListEncoding::utf8;
    return std::nullopt;
}

int ListEncoder::write(void* self, const char* bytes, std::size_t size, ByteSink sink, void* sink_context) {
    ListEncoder& encoder = *static_cast<ListEncoder*>(self);
    if (!encoder.to_utf8_) return sink(sink_context, bytes, size);
    if (size == 0) return 0;
    std::string& utf8 = encoder.utf8_;
    utf8.clear();
    utf8.reserve(size + size / 2 + 3);
    std::string_view rest(bytes, size);
    if (!encoder.carried_.empty()) {  // the character cut at the end of the last chunk
        encoder.carried_ += rest.front();
        rest.remove_prefix(1);
        append_utf8_of_whole_characters(encoder.carried_, utf8);  // a lead byte and one more: nothing is left over
    }
    const std::size_t carried = append_utf8_of_whole_characters(rest, utf8);
    encoder.carried_.assign(rest.substr(rest.size() - carried));
    return utf8.empty() ? 0 : sink(sink_context, utf8.data(), utf8.size());
}

int ListEncoder::finish(void* self, ByteSink sink, void* sink_context) {
    ListEncoder& encoder = *static_cast<ListEncoder*>(self);
    if (encoder.carried_.empty()) return 0;
    encoder.carried_.clear();
    constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD for the lead byte left alone
    return sink(sink_context, replacement.data(), replacement.size());
}

}  // namespace quillmarsh

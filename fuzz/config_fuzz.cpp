// config.txt of arbitrary bytes: the reader must take its seven lines as the reader
// rules say (lines of at most 255 bytes, CR LF and a lone CR as LF, CP932 bytes unchanged,
// UTF-8 and UTF-16 as CP932), and never crash.
#include <vector>

#include "fuzz_support.h"
#include "lists/cp932.h"
#include "ui/startup_settings.h"

namespace {

using namespace quillmarsh;

// A box's line ticks it when it begins with the number 1, after blanks and a plus sign.
bool reads_one(const std::string& read) {
    const std::vector<int> c = fuzz::typed_readings(read, cp932_code);
    std::size_t i = 0;
    while (i < c.size() && (c[i] == ' ' || c[i] == '\t' || c[i] == '\n' || c[i] == '\v' || c[i] == '\f')) ++i;
    if (i < c.size() && c[i] == '+') ++i;
    while (i < c.size() && c[i] == '0') ++i;  // "01" is 1 too
    return i < c.size() && c[i] == '1' && (i + 1 == c.size() || c[i + 1] < '0' || c[i + 1] > '9');
}

// The line index counts from 0 and the messages from 1. A read that exists must set the text, even
// to an empty one; a missing read must leave it unset.
void check_text(const std::optional<std::string>& text, const std::vector<std::string>& reads, std::size_t line) {
    if (line >= reads.size()) {
        FUZZ_CHECK(!text, "line %zu is missing but its edit text was set", line + 1);
        return;
    }
    FUZZ_CHECK(text.has_value(), "line %zu was not applied", line + 1);
    const std::string expected = fuzz::name_of_read(reads[line]);
    FUZZ_CHECK(*text == expected, "line %zu: got \"%s\", expected \"%s\"", line + 1, fuzz::printable(*text).c_str(),
               fuzz::printable(expected).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool missing_file_is_nothing = [] {
        FUZZ_CHECK(!read_startup_settings("/nonexistent/quillmarsh/config.txt"), "a missing file gave settings");
        return true;
    }();
    (void)missing_file_is_nothing;

    const std::string& path = fuzz::scratch_path("config.txt");
    fuzz::write_scratch(path, data, size);
    const std::optional<StartupSettings> settings = read_startup_settings(path.c_str());
    FUZZ_CHECK(settings.has_value(), "an existing file gave no settings");

    const std::vector<std::string> reads =
        fuzz::text_reads(fuzz::text_file::characters({reinterpret_cast<const char*>(data), size}, cp932_code), 7);
    check_text(settings->seed_text, reads, 0);
    check_text(settings->offset_text, reads, 1);
    const bool boxes[] = {settings->check_metamon, settings->check_kawarazu, settings->check_final_only};
    for (std::size_t box = 0; box < 3; ++box) {
        const std::size_t line = box + 2;
        const bool expected = line < reads.size() && reads_one(reads[line]);
        FUZZ_CHECK(boxes[box] == expected, "line %zu \"%s\": box %s", line + 1,
                   line < reads.size() ? fuzz::printable(reads[line]).c_str() : "(none)", expected ? "not ticked" : "ticked");
    }
    check_text(settings->omote_id_text, reads, 5);
    check_text(settings->ura_id_text, reads, 6);
    return 0;
}

// yasei.txt of arbitrary bytes: twelve lines at most, each without its line feed and with
// no control character, and the slots the file has no line for keep the names of the load
// before. A file taken for
// UTF-8 or UTF-16 gives names of whole CP932 characters only.
#include "fuzz_support.h"
#include "lists/cp932.h"
#include "lists/text_lines.h"
#include "lists/wild_list.h"

namespace {

using namespace quillmarsh;

void fill_earlier_names(SlotNameTable& table) {
    for (int slot = 0; slot < appearance_slot_count; ++slot) std::snprintf(table.names[slot], 256, "earlier %d", slot);
}

void check_names(const SlotNameTable& table, const std::vector<std::string>& reads, bool converted, const char* when) {
    for (int slot = 0; slot < appearance_slot_count; ++slot) {
        const std::string name = table.names[slot];
        const std::string expected = static_cast<std::size_t>(slot) < reads.size()
                                         ? fuzz::name_of_read(reads[slot])
                                         : "earlier " + std::to_string(slot);
        FUZZ_CHECK(name == expected, "%s, slot %d: got \"%s\", expected \"%s\"", when, slot, fuzz::printable(name).c_str(),
                   fuzz::printable(expected).c_str());
        FUZZ_CHECK(name.size() <= 255 && name.find('\n') == std::string::npos, "slot %d: a name holds a line feed or is too long", slot);
        for (const char c : name)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "slot %d: \"%s\" holds a control character", slot,
                       fuzz::printable(name).c_str());
        FUZZ_CHECK(!converted || cp932_to_utf8(name).find("\xEF\xBF\xBD") == std::string::npos,
                   "slot %d: \"%s\" holds bytes that are no CP932", slot, fuzz::printable(name).c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::scratch_path("yasei.txt");
    fuzz::write_scratch(path, data, size);
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> reads = fuzz::text_reads(fuzz::text_file::characters(file, cp932_code), appearance_slot_count);
    const bool converted = TextLineReader(path.c_str()).encoding() != TextEncoding::cp932;

    SlotNameTable table;
    fill_earlier_names(table);
    load_slot_names(table, path.c_str());
    check_names(table, reads, converted, "first load");
    load_slot_names(table, path.c_str());
    check_names(table, reads, converted, "second load of the same file");
    load_slot_names(table, "/nonexistent/quillmarsh/yasei.txt");
    check_names(table, reads, converted, "load of a missing file");
    return 0;
}

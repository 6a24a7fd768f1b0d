// yasei.txt of arbitrary bytes: twelve reads at most, each without its line feed, and the
// slots the file has no line for keep the names of the load before.
#include "fuzz_support.h"
#include "lists/wild_list.h"

namespace {

using namespace quillmarsh;

void fill_earlier_names(SlotNameTable& table) {
    for (int slot = 0; slot < appearance_slot_count; ++slot) std::snprintf(table.names[slot], 256, "earlier %d", slot);
}

void check_names(const SlotNameTable& table, const std::vector<std::string>& reads, const char* when) {
    for (int slot = 0; slot < appearance_slot_count; ++slot) {
        const std::string name = table.names[slot];
        const std::string expected = static_cast<std::size_t>(slot) < reads.size()
                                         ? fuzz::name_of_read(reads[slot])
                                         : "earlier " + std::to_string(slot);
        FUZZ_CHECK(name == expected, "%s, slot %d: got \"%s\", expected \"%s\"", when, slot, fuzz::printable(name).c_str(),
                   fuzz::printable(expected).c_str());
        FUZZ_CHECK(name.size() <= 255 && name.find('\n') == std::string::npos, "slot %d: a name holds a line feed or is too long", slot);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::scratch_path("yasei.txt");
    fuzz::write_scratch(path, data, size);
    const std::vector<std::string> reads = fuzz::text_reads({reinterpret_cast<const char*>(data), size}, appearance_slot_count);

    SlotNameTable table;
    fill_earlier_names(table);
    load_slot_names(table, path.c_str());
    check_names(table, reads, "first load");
    load_slot_names(table, path.c_str());
    check_names(table, reads, "second load of the same file");
    load_slot_names(table, "/nonexistent/quillmarsh/yasei.txt");
    check_names(table, reads, "load of a missing file");
    return 0;
}

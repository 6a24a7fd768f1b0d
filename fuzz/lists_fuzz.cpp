// Every list writer on arbitrary requests (any seed and offset, ranges of up to a few
// thousand rows, now and then a little more than one table block), against what must
// always hold and against a plain step-by-step generator written out here afresh.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "core/cp932_literal.h"
#include "fuzz_support.h"
#include "lists/dome_list.h"
#include "lists/egg_list.h"
#include "lists/list_pieces.h"
#include "lists/lists.h"
#include "lists/wild_list.h"

namespace {

using namespace quillmarsh;

// ---- The generator, stepped one position at a time ----

constexpr std::uint64_t multiplier = 0x5D588B656C078965;
constexpr std::uint64_t increment = 0x269EC3;

// Unsigned overflow wraps, so the arithmetic is modulo 2^64 with no explicit reduction.
std::uint64_t step(std::uint64_t seed) { return seed * multiplier + increment; }

// n steps as one affine map, built from the maps of 2^k steps.
std::uint64_t jump(std::uint64_t seed, std::uint64_t n) {
    // Each set bit of n adds its power to the total: n = 5 (binary 101) takes the map of 1 step,
    // skips that of 2, and takes that of 4. With n = 0 the total stays the identity and the seed
    // comes back unchanged.
    std::uint64_t power_a = multiplier, power_c = increment;  // the map of 2^k steps
    std::uint64_t total_a = 1, total_c = 0;                   // the map of the steps taken so far
    for (; n != 0; n >>= 1) {
        if (n & 1) {
            total_a *= power_a;
            total_c = total_c * power_a + power_c;
        }
        // power_c has to change before power_a, because it needs the old factor: applying x -> a*x
        // + c twice gives a*a*x + (a*c + c).
        power_c = power_c * power_a + power_c;
        power_a *= power_a;
    }
    return seed * total_a + total_c;
}

// The values from one position on, stepped out as far as they are asked for.
class Values {
public:
    // Position 0 is the initial seed itself, not the seed after one step. Near starts are walked
    // step by step and far ones jumped to, which keeps an offset close to INT32_MAX affordable.
    // The start must not be negative.
    Values(std::uint64_t initial_seed, std::int64_t start) : start_(start) {
        seed_ = start < 4096 ? stepped(initial_seed, start) : jump(initial_seed, static_cast<std::uint64_t>(start));
        values_.push_back(static_cast<std::uint32_t>(seed_ >> 32));
    }
    // Returns a copy, not a reference, so several reads in one expression stay valid even when one
    // of them makes the vector grow. Reads may come in any order from the start on, since earlier
    // values are kept.
    std::uint32_t operator[](std::int64_t position) {
        FUZZ_CHECK(position >= start_, "reference read below its start");
        while (static_cast<std::int64_t>(values_.size()) <= position - start_) {
            seed_ = step(seed_);
            values_.push_back(static_cast<std::uint32_t>(seed_ >> 32));
        }
        return values_[static_cast<std::size_t>(position - start_)];
    }

    static std::uint64_t stepped(std::uint64_t seed, std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) seed = step(seed);
        return seed;
    }

private:
    std::int64_t start_;
    // The seed behind the last entry of values_; the two advance together, so the next value
    // always follows from one step.
    std::uint64_t seed_;
    std::vector<std::uint32_t> values_;
};

// ---- The rules, written out again ----

std::uint32_t upper(std::uint32_t value, std::uint32_t n) {
    // Scales a 32-bit value to 0..n-1 by taking the high half of the product: 0x80000000 with n =
    // 25 gives 12.5 * 2^32, hence 12. The product needs 64 bits.
    return static_cast<std::uint32_t>((std::uint64_t{value} * n) >> 32);
}
const char* nature(std::uint32_t value) { return NatureTable[upper(value, 25)].data(); }
// Folds both halves of pv and both ids into 16 bits and accepts results 0 to 7. With ids that
// cancel out, pv 0x00070000 is marked and 0x00080000 is not. The mask drops the upper half, so
// sign extension of a negative id does no harm.
bool colour(std::uint32_t pv, const ListRequest& r) {
    const std::uint32_t ids = static_cast<std::uint32_t>(r.omote_id) ^ static_cast<std::uint32_t>(r.ura_id);
    return (((pv >> 16) ^ pv ^ ids) & 0xFFFF) < 8;
}
std::uint32_t encounter_pv(std::uint32_t raw, const ListRequest& r) {
    // Bit 16 is flipped in both cases; bit 31 is flipped too when it differs from bit 0, so
    // afterwards the two are equal. Raw 0x00000001 becomes 0x80010001.
    std::uint32_t pv = ((raw >> 31) == (raw & 1)) ? raw ^ 0x00010000u : raw ^ 0x80010000u;
    if (r.id_correction) {
        // With the correction, bit 31 instead follows the parity of pv and both ids. Bit 0 is left
        // alone, so the parity read here still holds for the result.
        const bool odd = ((pv ^ static_cast<std::uint32_t>(r.omote_id) ^ static_cast<std::uint32_t>(r.ura_id)) & 1) != 0;
        pv = odd ? pv | 0x80000000u : pv & 0x7FFFFFFFu;
    }
    return pv;
}
// The bounds are inclusive: a scaled value of 320 is still slot 0 and 321 is slot 1. Anything
// above 1584 ends at slot 11, where the test on s stops the loop before it reads past the eleven
// bounds.
int slot(std::uint32_t value) {
    constexpr std::uint32_t bounds[] = {320, 640, 800, 960, 1120, 1280, 1360, 1440, 1504, 1568, 1584};
    const std::uint32_t r = upper(value, 1600);
    int s = 0;
    while (s < 11 && r > bounds[s]) ++s;
    return s;
}

std::string number(std::int64_t value) {
    // The longest 64-bit number takes 20 characters with its sign, plus the closing zero.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}
const char* colour_end(std::uint32_t pv, const ListRequest& r) { return colour(pv, r) ? u8",★\r\n"_cp932 : ",\r\n"; }

// The order matters: request_from casts 0..5 to this type. The two egg views are one format to the
// writer, told apart by final_only in the request.
enum class List { fixed, wild, egg_per_step, egg_final, delivery, dome };

// Appends to `row`, which the caller reuses: the reference must not be the slow part.
void expected_row(List list, const ListRequest& r, const SlotNameTable& names, Values& v, std::int64_t p, std::string& row) {
    row.clear();
    // The count shown is the position less the offset, so position 0 with an offset of 5 is shown
    // as -5.
    row += number(p - r.offset);
    row += ',';
    switch (list) {
        case List::fixed: {
            const std::uint32_t pv = encounter_pv(v[p + 1], r);
            row.append(nature(v[p + 2])).append(",").append(v[p] >> 31 ? u8"○,"_cp932 : u8"×,"_cp932).append(hex(pv)).append(colour_end(pv, r));
            return;
        }
        // Relative to p, the value at 0 gives the sync mark, 1 the slot, 3 the personality value
        // and 4 the nature; the value at 2 is not read.
        case List::wild: {
            const std::uint32_t pv = encounter_pv(v[p + 3], r);
            row.append(names.names[slot(v[p + 1])]).append(",").append(nature(v[p + 4])).append(",");
            // At position 0 the mark is left blank but its comma is still written, so the number
            // of columns does not change.
            if (p != 0) row += v[p] >> 31 ? u8"○"_cp932 : u8"×"_cp932;
            row.append(",").append(hex(pv)).append(colour_end(pv, r));
            return;
        }
        case List::delivery: {
            row += nature(v[p + 10]);
            // The top five bits of six consecutive values give stats of 0 to 31. The nature comes
            // from the tenth value after p, though it is shown first.
            for (int k = 0; k < 6; ++k) row.append(",").append(number(v[p + k] >> 27));
            row += "\r\n";
            return;
        }
        case List::dome: {
            int pool[52];
            for (int i = 0; i < 52; ++i) pool[i] = i;
            // Each trainer below brings its own leading comma, so the one after the count has to
            // go.
            row.pop_back();
            for (int j = 0; j < 6; ++j) {
                const int left = 52 - j;
                const int at = static_cast<int>(upper(v[p + j], static_cast<std::uint32_t>(left)));
                row.append(",").append(TrainerTable[pool[at]]);
                // Closes the gap and keeps the order of the remaining entries, which decides what
                // later draws mean: after index 0 takes entry 0, index 0 of the 51 left is entry
                // 1. No trainer can be drawn twice.
                std::copy(pool + at + 1, pool + left, pool + at);
            }
            row += "\r\n";
            return;
        }
        case List::egg_per_step:
        case List::egg_final: break;
    }
    const bool final_view = list == List::egg_final;
    const char* name = nature(v[p]);
    std::int64_t at = p + 1;
    // This option uses up one more value, whichever way it falls, and so moves every later read by
    // one. Only the name is replaced; the per-step view still shows the raw value at p.
    if (r.with_kawarazu) {
        if (v[p + 1] >> 31) name = u8"変わらず　"_cp932;
        at = p + 2;
    }
    if (!final_view) row.append(hex(v[p])).append(",");
    row.append(name).append(",");
    bool dream = false;
    // With this flag two values are passed over and dream stays false; without it one value is
    // used, and scaled results 2, 3 and 4 of 0 to 4 set dream.
    if (r.with_metamon) {
        at += 2;
    } else {
        dream = upper(v[at], 5) >= 2;
        if (!final_view) row += dream ? u8"夢,"_cp932 : u8"×,"_cp932;
        at += 1;
    }
    int taken[3];
    int count = 0;
    // Each draw uses two values, one for the stat and one for the parent. The final view goes on
    // until three different stats are found; the per-step view shows just the first draw.
    do {
        const int stat = static_cast<int>(upper(v[at], 6));
        const bool later = (v[at + 1] >> 31) != 0;
        at += 2;
        // A repeated stat still costs its two values. In a do loop, continue goes to the
        // condition, so draws of 3, 3, 1, 5 use eight values and keep 3, 1, 5.
        if (std::find(taken, taken + count, stat) != taken + count) continue;
        taken[count++] = stat;
        row.append(StatLabelTable[stat]).append(later ? u8"後,"_cp932 : u8"先,"_cp932);
    } while (final_view && count < 3);
    const std::uint32_t raw = v[at];
    // A raw value of 0 stays 0 instead of wrapping to FFFFFFFF.
    const std::uint32_t pv = raw == 0 ? 0 : raw - 1;
    // The low byte is the gender number, with 126 the last one shown as female; bit 16 selects
    // ability 1 or 2.
    const int gender = static_cast<int>(pv & 0xFF);
    const int ability = static_cast<int>((pv >> 16) & 1) + 1;
    if (final_view) {
        row += gender <= 126 ? u8"♀,"_cp932 : u8"♂,"_cp932;
        if (dream)
            row += u8"夢特性,"_cp932;
        else
            row.append(u8"特性"_cp932).append(number(ability)).append(",");
    } else {
        row.append(gender <= 126 ? u8"♀-"_cp932 : u8"♂-"_cp932).append(number(ability)).append(",");
    }
    row.append(hex(pv)).append(",").append(number(gender)).append(colour_end(pv, r));
}

// Egg lists have two header lines, the first naming the options and the second the columns; the
// others have one. The caller counts the line feeds in this text, so it must end with CR LF.
std::string expected_headers(List list, const ListRequest& r) {
    switch (list) {
        case List::fixed: return u8"消費数,性格,シンクロ,性格値,色違い\r\n"_cp932;
        case List::wild: return u8"消費数,出現,性格,シンクロ,性格値,色違い\r\n"_cp932;
        case List::delivery: return u8"消費数,性格,H,A,B,C,D,S\r\n"_cp932;
        case List::dome: return u8"消費数,1,2,3,4,5,6\r\n"_cp932;
        case List::egg_per_step:
        case List::egg_final: break;
    }
    std::string headers = std::string(r.with_metamon ? u8"＜メタモン有り・"_cp932 : u8"＜メタモン無し・"_cp932) +
                          (r.with_kawarazu ? u8"変わらず有り＞"_cp932 : u8"変わらず無し＞"_cp932) + "\r\n";
    if (list == List::egg_final)
        headers += u8"消費数,性格,遺伝1,遺伝2,遺伝3,性別,特性,性格値,性別値"_cp932;
    else if (r.with_metamon)
        headers += u8"消費数,乱数,性格,遺伝箇所,性別特性,性格値,性別値"_cp932;
    else
        headers += u8"消費数,乱数,性格,夢遺伝,遺伝箇所,性別特性,性格値,性別値"_cp932;
    return headers + u8",色違い\r\n"_cp932;
}

// ---- What holds for any list, checked on the bytes alone ----

void split(std::string_view line, char separator, std::vector<std::string_view>& fields) {
    // The fields are views into the line and last only as long as its bytes. There is always at
    // least one field, and empty ones are kept, so an unmarked row ends with an empty colour
    // field. In CP932 a trail byte is never a comma, so no character is cut.
    fields.clear();
    std::size_t begin = 0;
    for (std::size_t end; (end = line.find(separator, begin)) != std::string_view::npos; begin = end + 1)
        fields.push_back(line.substr(begin, end - begin));
    fields.push_back(line.substr(begin));
}

std::string shown(std::string_view text) { return fuzz::printable(text); }

// The extra text is accepted only where the caller allows it, which is for the two egg views.
bool is_nature(std::string_view text, bool kawarazu_allowed) {
    return std::find(std::begin(NatureTable), std::end(NatureTable), text) != std::end(NatureTable) || (kawarazu_allowed && text == u8"変わらず　"_cp932);
}

bool is_trainer(std::string_view text) {
    return std::find(std::begin(TrainerTable), std::end(TrainerTable), text) != std::end(TrainerTable);
}


// Judges a row without the reference generator, from its own fields: known names, well-formed
// numbers, and a mark that agrees with the personality value printed beside it.
void check_row_shape(List list, const ListRequest& r, std::string_view line, std::int64_t count) {
    static std::vector<std::string_view> fields;
    split(line, ',', fields);
    FUZZ_CHECK(fields[0] == number(count), "row of count %lld begins \"%s\"", static_cast<long long>(count),
               shown(fields[0]).c_str());
    if (list == List::dome) {
        FUZZ_CHECK(fields.size() == 7, "dome row of %zu fields", fields.size());
        for (std::size_t k = 1; k < 7; ++k) {
            FUZZ_CHECK(is_trainer(fields[k]), "unknown trainer \"%s\"", shown(fields[k]).c_str());
            for (std::size_t j = 1; j < k; ++j) FUZZ_CHECK(fields[j] != fields[k], "a trainer twice in one row");
        }
        return;
    }
    // Wild rows are counted from the end because a slot name may hold commas. With fewer than four
    // fields the subtraction wraps to a huge index, which the bounds test in the next check
    // catches.
    const std::size_t nature_field = list == List::wild ? fields.size() - 4 : list == List::egg_per_step ? 2 : 1;
    FUZZ_CHECK(nature_field < fields.size() && is_nature(fields[nature_field], list == List::egg_per_step || list == List::egg_final),
               "nature column \"%s\"", nature_field < fields.size() ? shown(fields[nature_field]).c_str() : "");
    if (list == List::delivery) return;
    // Egg rows have the gender number between the personality value and the mark, hence one field
    // further from the end.
    const std::size_t pv_field = list == List::fixed || list == List::wild ? fields.size() - 2 : fields.size() - 3;
    const std::string_view mark = fields.back();
    FUZZ_CHECK(mark.empty() || mark == u8"★"_cp932, "colour column \"%s\"", shown(mark).c_str());
    const std::string_view pv_text = fields[pv_field];
    FUZZ_CHECK(pv_text.size() == 8 && pv_text.find_first_not_of("0123456789ABCDEF") == std::string_view::npos,
               "personality value \"%s\"", shown(pv_text).c_str());
    const std::uint32_t pv = static_cast<std::uint32_t>(std::strtoul(std::string(pv_text).c_str(), nullptr, 16));
    FUZZ_CHECK((mark == u8"★"_cp932) == colour(pv, r), "mark \"%s\" for pv %08X", shown(mark).c_str(), pv);
}

// The sink for write_list: it collects every chunk in the string behind context, and its 0 means
// no error.
int append(void* context, const char* bytes, std::size_t size) {
    static_cast<std::string*>(context)->append(bytes, size);
    return 0;
}

std::int32_t clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The order of reads is the layout of the input: changing it gives stored inputs another meaning.
// The first byte picks both the list and the three flags.
ListRequest request_from(fuzz::Bytes& bytes, List& list) {
    ListRequest r;
    const std::uint8_t choice = bytes.byte();
    list = static_cast<List>(choice % 6);
    r.with_metamon = (choice & 0x08) != 0;
    r.with_kawarazu = (choice & 0x10) != 0;
    r.id_correction = (choice & 0x20) != 0;
    r.final_only = list == List::egg_final;
    r.initial_seed = bytes.number<std::uint64_t>();
    r.last = std::min(bytes.number<std::int32_t>(), max_last_count);
    // Now and then a range that passes the end of a table block (9744 to 9998 rows in).
    const std::uint16_t span = bytes.number<std::uint16_t>();
    // The top four bits of span choose the long range, 9700 to 11999, over the short one of 0 to
    // 2000. Both ends of a range count, so it holds one row more than this difference.
    const bool beyond_a_block = (span & 0xF000) == 0xF000;
    const std::int64_t rows = beyond_a_block ? 9700 + span % 2300 : span % 2001;
    // The subtraction is done in 64 bits and then clamped, since last may be close to INT32_MIN.
    r.first = clamp32(std::int64_t{r.last} - rows);
    if (bytes.byte() % 16 == 0) r.first = clamp32(std::int64_t{r.last} + 1 + bytes.byte());  // an empty range
    const std::uint8_t offset_kind = bytes.byte() % 4;
    switch (offset_kind) {
        case 0: r.offset = bytes.number<std::int32_t>(); break;
        case 1: r.offset = bytes.number<std::int16_t>(); break;
        // Puts the last position between -128 and 127 unless the clamp steps in, so ranges end
        // just before, at or just after position 0.
        case 2: r.offset = clamp32(-std::int64_t{r.last} + bytes.number<std::int8_t>()); break;  // the range meets position 0
        // An offset near the top of 32 bits makes positions pass INT32_MAX, which tests the width
        // of the writers' arithmetic.
        default: r.offset = clamp32(std::int64_t{INT32_MAX} - bytes.number<std::uint16_t>()); break;
    }
    r.omote_id = bytes.number<std::int32_t>();
    r.ura_id = bytes.number<std::int32_t>();
    return r;
}

void fill_names(fuzz::Bytes& bytes, SlotNameTable& names) {
    for (auto& name : names.names) {
        std::string text = bytes.text(40);
        // A zero byte would end the name early in the formatted copy below; that copy also cuts
        // the text to the size of the name field.
        std::erase(text, '\0');
        std::erase(text, '\n');  // a read's line feed never stays in a name
        std::snprintf(name, sizeof name, "%s", text.c_str());
    }
}

// A filter of what the list shows, chosen by the input; none when the input has ended.
RowFilter filter_from(fuzz::Bytes& bytes, List list) {
    RowFilter filter;
    const std::uint8_t choice = bytes.byte();
    const bool egg = list == List::egg_per_step || list == List::egg_final;
    // Each condition is set only for lists that have its column. row_passes relies on this when it
    // reads fixed field numbers.
    filter.star = (choice & 1) != 0 && (list == List::fixed || list == List::wild || egg);
    filter.sync = (choice & 2) != 0 && (list == List::fixed || list == List::wild);
    // One bit for each of the 25 natures, plus bit 25 in egg lists for the text that stands in
    // place of a nature. A mask of 0 means no nature condition.
    if ((choice & 4) != 0 && list != List::dome)
        filter.natures = bytes.number<std::uint32_t>() & (egg ? 0x3FFFFFFu : 0x1FFFFFFu);
    if ((choice & 8) != 0 && list == List::delivery) {
        // Minimums run from 0 to 19 and maximums from 12 to 31, so a minimum may exceed its
        // maximum; then no row is kept, which is a valid case too.
        for (int& stat : filter.min_stats) stat = bytes.byte() % 20;
        for (int& stat : filter.max_stats) stat = 12 + bytes.byte() % 20;
    }
    if ((choice & 8) != 0 && list == List::wild) filter.slots = bytes.number<std::uint16_t>() & 0xFFF;
    if ((choice & 8) != 0 && list == List::dome) {
        filter.lineup_length = 1 + bytes.byte() % 2;
        for (int i = 0; i < filter.lineup_length; ++i) filter.lineup[i] = bytes.byte() % trainer_count;
    }
    if (list == List::egg_final) {
        filter.gender = static_cast<EggGender>((choice >> 4) % 3);
        filter.abilities = (choice >> 5) % 8;
        filter.inherited_count = (choice & 8) != 0 ? 1 + bytes.byte() % 3 : 0;
        for (int i = 0; i < filter.inherited_count; ++i)
            filter.inherited[i] = {bytes.byte() % 6, static_cast<InheritParent>(bytes.byte() % 3)};
    }
    return filter;
}

// Whether a row of the list passes the filter, read from its fields alone.
bool row_passes(List list, const RowFilter& filter, const SlotNameTable& names, std::string_view line,
                const std::vector<std::string_view>& fields) {
    if (filter.star && fields.back() != u8"★"_cp932) return false;
    // The blank mark of a wild row at position 0 does not pass this condition.
    if (filter.sync && fields[list == List::wild ? fields.size() - 3 : 2] != u8"○"_cp932) return false;
    if (filter.natures != 0) {
        const std::size_t at = list == List::wild ? fields.size() - 4 : list == List::egg_per_step ? 2 : 1;
        const auto named = std::find(std::begin(NatureTable), std::end(NatureTable), fields[at]);
        // A text that is not in the table can only be the egg lists' replacement text, as
        // check_row_shape has already accepted the column.
        const int bit = named != std::end(NatureTable) ? static_cast<int>(named - std::begin(NatureTable)) : kawarazu_nature_bit;
        if ((filter.natures >> bit & 1) == 0) return false;
    }
    if (list == List::delivery)
        for (std::size_t stat = 0; stat < 6; ++stat) {
            const int value = std::atoi(std::string(fields[2 + stat]).c_str());
            if (value < filter.min_stats[stat] || value > filter.max_stats[stat]) return false;
        }
    if (list == List::wild && filter.slots != 0) {
        // The name stands between the count's comma and the last four fields; it may hold commas.
        const std::size_t name_start = line.find(',') + 1;
        std::size_t name_end = line.size();
        // Steps back over four commas, each search starting before the last hit. In
        // "7,a,b,N,S,PV," they are those after PV, S, N and b, which leaves the name "a,b".
        for (int field = 0; field < 4; ++field) name_end = line.rfind(',', name_end - 1);
        const std::string_view name = line.substr(name_start, name_end - name_start);
        bool named = false;
        for (int slot = 0; slot < appearance_slot_count; ++slot)
            named |= (filter.slots >> slot & 1) != 0 && name == names.names[slot];
        if (!named) return false;
    }
    // The lineup is compared in order from the first trainer column, so it is a prefix of the row,
    // not a set.
    for (int i = 0; i < filter.lineup_length; ++i)
        if (fields[1 + i] != TrainerTable[filter.lineup[i]]) return false;
    if (filter.gender != EggGender::any && fields[5] != (filter.gender == EggGender::female ? u8"♀"_cp932 : u8"♂"_cp932)) return false;
    if (filter.abilities != 0) {
        // Fields 5 and 6 are gender and ability in the final egg view, after the count, the nature
        // and three inherited stats.
        const unsigned shown = fields[6] == u8"夢特性"_cp932 ? ability_dream_bit : fields[6] == u8"特性1"_cp932 ? ability_first_bit : ability_second_bit;
        if ((filter.abilities & shown) == 0) return false;
    }
    for (int i = 0; i < filter.inherited_count; ++i) {
        const InheritedStat& wanted = filter.inherited[i];
        bool shown = false;
        // A wanted stat may stand in any of the three inheritance columns. The first two bytes are
        // the stat's label and the rest names the parent.
        for (std::size_t at = 2; at <= 4; ++at)
            shown |= fields[at].substr(0, 2) == StatLabelTable[wanted.stat] &&
                     (wanted.parent == InheritParent::either ||
                      fields[at].substr(2) == (wanted.parent == InheritParent::later ? u8"後"_cp932 : u8"先"_cp932));
        if (!shown) return false;
    }
    return true;
}

// The list with a filter is the list without one, less the rows the filter does not keep.
void check_filtered(List list, const ListContext& context, const std::string& whole, std::size_t header_size,
                    const std::string& request_text) {
    // Header lines are kept whatever the filter, even when no row passes.
    std::string expected = whole.substr(0, header_size);
    std::vector<std::string_view> fields;
    for (std::size_t at = header_size; at < whole.size();) {
        // Adding 2 is sound only because every row ends with CR LF, which the caller has checked
        // on this text before.
        const std::size_t end = whole.find("\r\n", at) + 2;
        const std::string_view line = std::string_view(whole).substr(at, end - at - 2);
        split(line, ',', fields);
        if (row_passes(list, *context.filter, *context.slot_names, line, fields)) expected.append(whole, at, end - at);
        at = end;
    }
    std::string filtered;
    // Runs the writer a second time, now with the filter in the context, and compares it with the
    // rows picked from its unfiltered output.
    FUZZ_CHECK(write_list(list == List::fixed ? fixed_list : list == List::wild ? wild_list : list == List::delivery ? delivery_list
                          : list == List::dome ? dome_list : egg_list,
                          context, append, &filtered).error == 0,
               "a memory sink reported an error");
    FUZZ_CHECK(filtered == expected, "%s: filtered list of %zu bytes, expected %zu", request_text.c_str(), filtered.size(),
               expected.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process, before any input is used: the jump is compared with plain stepping,
    // on both sides of 4096, where Values changes from one to the other.
    static const bool jump_agrees = [] {
        for (std::int64_t n : {0, 1, 2, 3, 1000, 4095, 4096, 9999})
            FUZZ_CHECK(jump(0x0123456789ABCDEF, static_cast<std::uint64_t>(n)) == Values::stepped(0x0123456789ABCDEF, n),
                       "reference jump of %lld steps", static_cast<long long>(n));
        return true;
    }();
    (void)jump_agrees;

    fuzz::Bytes bytes(data, size);
    List list;
    const ListRequest r = request_from(bytes, list);
    static SlotNameTable names;
    // The table is static, so it is reset for each input; otherwise bytes of an earlier run could
    // remain behind a shorter name.
    names = SlotNameTable{};
    fill_names(bytes, names);

    std::string out_bytes;
    const ListFormat* format = nullptr;
    switch (list) {
        case List::fixed: format = &fixed_list; break;
        case List::wild: format = &wild_list; break;
        case List::egg_per_step:
        case List::egg_final: format = &egg_list; break;
        case List::delivery: format = &delivery_list; break;
        case List::dome: format = &dome_list; break;
    }
    FUZZ_CHECK(write_list(*format, ListContext{r, &names}, append, &out_bytes).error == 0, "a memory sink reported an error");

    // Positions are counts plus the offset, in 64 bits, with those below 0 cut off. First 0, last
    // 20 and offset -5 give positions 0 to 15: 16 rows, with counts 5 to 20.
    const std::int64_t first = std::max<std::int64_t>(std::int64_t{r.first} + r.offset, 0);
    const std::int64_t last = std::int64_t{r.last} + r.offset;
    const std::int64_t rows = last >= first ? last - first + 1 : 0;
    const std::string headers = expected_headers(list, r);
    const std::size_t header_lines = static_cast<std::size_t>(std::count(headers.begin(), headers.end(), '\n'));
    const std::string request_text = "seed " + hex(static_cast<std::uint32_t>(r.initial_seed >> 32)) +
                                     hex(static_cast<std::uint32_t>(r.initial_seed)) + " offset " + std::to_string(r.offset) +
                                     " first " + std::to_string(r.first) + " last " + std::to_string(r.last) + " list " +
                                     std::to_string(static_cast<int>(list));

    FUZZ_CHECK(out_bytes.size() >= 2 && out_bytes.compare(out_bytes.size() - 2, 2, "\r\n") == 0, "%s: the list does not end with CR LF",
               request_text.c_str());
    for (std::size_t at = out_bytes.find('\n'); at != std::string::npos; at = out_bytes.find('\n', at + 1))
        FUZZ_CHECK(at > 0 && out_bytes[at - 1] == '\r', "%s: a line feed without CR at byte %zu", request_text.c_str(), at);
    // Counting line feeds gives the number of lines only because fill_names keeps them out of the
    // slot names.
    const std::size_t lines = static_cast<std::size_t>(std::count(out_bytes.begin(), out_bytes.end(), '\n'));
    FUZZ_CHECK(static_cast<std::int64_t>(lines) == static_cast<std::int64_t>(header_lines) + rows,
               "%s: %zu lines for %lld rows", request_text.c_str(), lines, static_cast<long long>(rows));
    FUZZ_CHECK(out_bytes.compare(0, headers.size(), headers) == 0, "%s: header lines", request_text.c_str());

    // An empty range must give the headers alone, which the line count has just confirmed; the
    // filter is not tried on it.
    if (rows == 0) return 0;
    // One set of values serves all rows, since neighbouring rows read overlapping positions.
    Values v(r.initial_seed, first);
    std::string expected;
    std::size_t at = headers.size();
    for (std::int64_t p = first; p <= last; ++p) {
        // A name may hold a lone CR, but a comma follows each name, so the first CR LF is the end
        // of the row.
        const std::size_t end = out_bytes.find("\r\n", at);
        const std::string_view line = std::string_view(out_bytes).substr(at, end - at);
        check_row_shape(list, r, line, p - r.offset);
        expected_row(list, r, names, v, p, expected);
        FUZZ_CHECK(out_bytes.compare(at, expected.size(), expected) == 0, "%s: row at position %lld\n got      \"%s\"\n expected \"%s\"",
                   request_text.c_str(), static_cast<long long>(p), shown(line).c_str(), shown(expected).c_str());
        // The comparison included the CR LF, so this lands on the next row's first byte. After the
        // last row it must be the end of the output, or something extra was written.
        at += expected.size();
    }
    FUZZ_CHECK(at == out_bytes.size(), "%s: bytes after the last row", request_text.c_str());

    // Read after everything else, so the filter bytes do not shift the meaning of the request or
    // the names.
    RowFilter filter = filter_from(bytes, list);
    // A slot is told by its name only when no other slot has the same name.
    for (int a = 0; a < appearance_slot_count; ++a)
        for (int b = a + 1; b < appearance_slot_count; ++b)
            if (std::strcmp(names.names[a], names.names[b]) == 0) filter.slots = 0;
    // By now the unfiltered output has been matched row by row with the generator, so it can serve
    // as the reference for the filtered one.
    check_filtered(list, ListContext{r, &names, &filter}, out_bytes, headers.size(), request_text);
    return 0;
}

#include "ui/search.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lists/cp932.h"
#include "lists/dome_list.h"
#include "lists/filter_check.h"
#include "lists/typed_number.h"
#include "lists/wild_list.h"
#include "ui/form.h"
#include "ui/form_notes.h"
#include "ui/main_window.h"
#include "ui/messages.h"

namespace quillmarsh {

namespace {

bool in_range(int id, int first, int count) { return id >= first && id < first + count; }

void set_bit(std::uint32_t& bits, int bit, bool on) {
    const std::uint32_t mask = std::uint32_t{1} << bit;
    bits = on ? bits | mask : bits & ~mask;
}

// A number of a search edit from `lowest` to `highest`, or why not: the typed text's own
// problem where it has one, else `out_of_range`. An empty edit holds no number here.
std::optional<std::int64_t> search_number(std::string_view text, std::int64_t lowest, std::int64_t highest,
                                          Words field, Words out_of_range, std::string& problem) {
    const TypedNumber number = read_typed_number(text, whole_number_rule);
    const auto within = number.digits != 0 ? number.within(lowest, highest) : std::nullopt;
    if (!within)
        problem = number.ok() || number.problem == NumberProblem::too_many_digits
                      ? say(out_of_range)
                      : unreadable_number_words(words_of(field), number, whole_number_rule);
    return within;
}

// An empty stat edit leaves its bound open.
bool take_stat(const std::string& text, int open_bound, int& bound, std::string& problem) {
    if (read_typed_number(text, whole_number_rule).blank) {
        bound = open_bound;
        return true;
    }
    const auto number = search_number(text, lowest_stat, highest_stat, Words::field_stats, Words::stat_not_in_range, problem);
    if (number) bound = static_cast<int>(*number);
    return number.has_value();
}

// Fills the parts of the filter that can be used; the rest stays open, whatever the
// window's disabled controls hold.
std::string take_filter(const SearchSettings& s, const SearchWindowState& state, RowFilter& filter) {
    const auto shows = [&](FilterField field) { return search_field_usable(field, state); };
    constexpr std::uint32_t kawarazu_mask = std::uint32_t{1} << kawarazu_nature_bit;
    if (shows(FilterField::star)) filter.star = s.star;
    if (shows(FilterField::sync)) filter.sync = s.sync;
    if (shows(FilterField::nature)) filter.natures |= s.natures & (kawarazu_mask - 1);
    if (shows(FilterField::kawarazu_nature)) filter.natures |= s.natures & kawarazu_mask;
    if (shows(FilterField::slot)) filter.slots = s.slots;
    std::string problem;
    if (shows(FilterField::stats))
        for (int stat = 0; stat < stat_count; ++stat)
            if (!take_stat(s.min_stats[stat], lowest_stat, filter.min_stats[stat], problem) ||
                !take_stat(s.max_stats[stat], highest_stat, filter.max_stats[stat], problem))
                return problem;
    if (shows(FilterField::gender))
        filter.gender = s.gender == 1 ? EggGender::male : s.gender == 2 ? EggGender::female : EggGender::any;
    if (shows(FilterField::ability))
        filter.abilities = s.abilities & (shows(FilterField::dream_ability) ? ~0u : ~ability_dream_bit);
    if (shows(FilterField::inherit))
        for (int item : s.inherit)
            if (item > 0)
                filter.inherited[filter.inherited_count++] = {(item - 1) / 3, static_cast<InheritParent>((item - 1) % 3)};
    if (shows(FilterField::lineup)) {
        for (int t = 0; t < search_lineup_choices; ++t) {
            if (s.lineup[t] == 0) continue;
            if (filter.lineup_length != t) return say(Words::lineup_with_gap);
            filter.lineup[filter.lineup_length++] = s.lineup[t] - 1;
        }
    }
    return {};
}

}  // namespace

void take_search_text(SearchSettings& settings, int id, std::string text) {
    if (id == search_from_edit_id) settings.from = std::move(text);
    if (id == search_to_edit_id) settings.to = std::move(text);
    if (id == search_limit_edit_id) settings.limit = std::move(text);
    if (in_range(id, search_min_edit_first, stat_count)) settings.min_stats[id - search_min_edit_first] = std::move(text);
    if (in_range(id, search_max_edit_first, stat_count)) settings.max_stats[id - search_max_edit_first] = std::move(text);
}

void take_search_tick(SearchSettings& settings, int id, bool ticked) {
    if (id == search_star_box_id) settings.star = ticked;
    if (id == search_sync_box_id) settings.sync = ticked;
    if (in_range(id, search_nature_box_first, search_nature_boxes))
        set_bit(settings.natures, id - search_nature_box_first, ticked);
    if (in_range(id, search_slot_box_first, appearance_slot_count))
        set_bit(settings.slots, id - search_slot_box_first, ticked);
    if (in_range(id, search_ability_box_first, search_ability_boxes)) {
        const unsigned bit = 1u << (id - search_ability_box_first);
        settings.abilities = ticked ? settings.abilities | bit : settings.abilities & ~bit;
    }
}

// A choice with no item chosen (which a toolkit may report as -1) reads as its first.
void take_search_choice(SearchSettings& settings, int id, int item) {
    item = std::clamp(item, 0, std::max(0, static_cast<int>(choice_items(id).size()) - 1));
    if (id == search_list_choice_id) settings.list = item;
    if (id == search_gender_choice_id) settings.gender = item;
    if (in_range(id, search_inherit_choice_first, search_inherit_choices))
        settings.inherit[id - search_inherit_choice_first] = item;
    if (in_range(id, search_lineup_choice_first, search_lineup_choices))
        settings.lineup[id - search_lineup_choice_first] = item;
}

SearchSettings initial_search_settings() {
    SearchSettings settings;
    for (const SearchControl& control : search_controls)
        if (control.kind == SearchControlKind::edit) take_search_text(settings, control.id, std::string(control.text));
    return settings;
}

namespace {

// What the status line says of a filter that no row can pass. A window's filter holds
// only what its list shows, and 変わらず only with its box: those refusals are the
// command line's alone.
std::string never_match_sentence(const FilterCheck& check, const RowFilter& filter) {
    const auto stat = [&] { return std::string(stat_letters.substr(static_cast<std::size_t>(check.item), 1)); };
    switch (check.why) {
        case NeverMatch::stat_bounds_crossed:
            return say(Words::stats_never_match, {{"stat", stat()},
                                                  {"least", std::to_string(filter.min_stats[check.item])},
                                                  {"most", std::to_string(filter.max_stats[check.item])}});
        case NeverMatch::inherited_from_both: return say(Words::inherited_never_match, {{"stat", stat()}});
        case NeverMatch::trainer_twice:
            return say(Words::lineup_never_matches, {{"trainer", TrainerTable[check.item]}});
        case NeverMatch::kawarazu_without_its_box: return say(Words::kawarazu_needs_its_box);
        case NeverMatch::dream_with_metamon: return say(Words::dream_never_matches);
        case NeverMatch::none: break;
    }
    return {};
}

}  // namespace

SearchPlan plan_search(const SearchSettings& settings, const FormReading& form) {
    SearchPlan plan;
    const ListKind& kind = chosen_list_kind(settings.list);
    plan.kind = &kind;
    plan.request = form.request;
    // The search takes its range from its own edits, and every other number from the form.
    for (const FieldRefusal& refusal : form.refusals)
        if (refusal.field != FormField::first && refusal.field != FormField::last) {
            plan.problem = refusal_words(refusal);
            return plan;
        }
    constexpr std::int64_t lowest_count = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest_count = std::numeric_limits<std::int32_t>::max();
    const auto from = search_number(settings.from, lowest_count, highest_count, Words::field_first,
                                    Words::count_not_whole, plan.problem);
    const auto to = from ? search_number(settings.to, lowest_count, highest_count, Words::field_last,
                                         Words::count_not_whole, plan.problem)
                         : std::nullopt;
    if (!from || !to) return plan;
    if (*from > *to) {
        plan.problem = say(Words::counts_reversed);
        return plan;
    }
    const auto limit = search_number(settings.limit, 1, search_limit_most, Words::field_limit,
                                     Words::limit_not_whole, plan.problem);
    if (!limit) return plan;
    plan.request.first = static_cast<std::int32_t>(*from);
    plan.request.last = static_cast<std::int32_t>(*to);
    plan.filter.limit = *limit;
    const SearchWindowState state{kind.name, form.request.final_only, form.request.with_kawarazu, false};
    plan.problem = take_filter(settings, state, plan.filter);
    if (plan.problem.empty())
        plan.problem = never_match_sentence(check_filter(kind, plan.filter, plan.request), plan.filter);
    return plan;
}

bool search_field_usable(FilterField field, const SearchWindowState& state) {
    if (field == FilterField::kawarazu_nature && !state.kawarazu) return false;
    const ListKind* kind = find_list_kind(state.list);
    return kind != nullptr && list_shows(*kind, state.final_only, field);
}

// While a search runs only 中止 takes input, and the labels stay as they were.
bool search_control_enabled(const SearchControl& control, const SearchWindowState& state) {
    if (control.id == search_stop_button_id) return state.running;
    if (control.id == search_continue_button_id) return !state.running && state.can_continue;
    if (state.running && control.kind != SearchControlKind::label && control.kind != SearchControlKind::progress)
        return false;
    return !control.field || search_field_usable(*control.field, state);
}

std::string_view kawarazu_note(const SearchWindowState& state) {
    const ListKind* kind = find_list_kind(state.list);
    const bool shown = kind != nullptr && list_shows(*kind, state.final_only, FilterField::kawarazu_nature);
    return shown && !state.kawarazu ? words_of(Words::kawarazu_needs_its_box) : "";
}

std::string slot_label(const SlotNameTable& names, int slot) {
    const std::string number = std::to_string(slot + 1);
    if (names.names[slot][0] != '\0') return number + " " + names.names[slot];
    const std::uint32_t low = slot == 0 ? 0 : slot_bounds[slot - 1];
    const std::uint32_t high = slot == appearance_slot_count - 1 ? 1600 : slot_bounds[slot];
    return number + " (" + std::to_string((high - low) / 16) + "%)";
}

namespace {

bool begins_with(std::string_view text, std::string_view prefix) {
    std::size_t t = 0, p = 0;
    while (p < prefix.size()) {
        if (t == text.size() || folded_cp932_character(text, t) != folded_cp932_character(prefix, p)) return false;
    }
    return true;
}

int overlap(int a_low, int a_high, int b_low, int b_high) {
    return std::max(0, std::min(a_high, b_high) - std::max(a_low, b_low));
}

std::int64_t shared_area(const ScreenRect& a, const ScreenRect& b) {
    return std::int64_t{overlap(a.left, a.right, b.left, b.right)} * overlap(a.top, a.bottom, b.top, b.bottom);
}

// The start of a span of `size` moved into [low, high) as far as it fits, from the low end.
int clamp_into(int start, int size, int low, int high) { return std::max(low, std::min(start, high - size)); }

}  // namespace

int typed_item(std::span<const std::string_view> items, std::string_view typed, int current) {
    const int count = static_cast<int>(items.size());
    if (count == 0 || typed.empty()) return -1;
    std::size_t first_end = 0;
    folded_cp932_character(typed, first_end);
    const int start = std::clamp(current, -1, count - 1) + (first_end < typed.size() ? 0 : 1);
    for (int step = 0; step < count; ++step) {
        const int item = ((start + step) % count + count) % count;
        if (begins_with(items[item], typed)) return item;
    }
    return -1;
}

namespace {

std::int64_t covered_area(const ScreenRect& window, std::span<const ScreenRect> areas) {
    std::int64_t covered = 0;
    for (const ScreenRect& area : areas) covered += shared_area(window, area);
    return covered;
}

// The starts a window of `size` may take in [low, high) that the least covering place can
// need: either end of the range, and each place where one of its edges meets an edge of an
// area (the covered area changes its slope only there, so its least is at one of them).
std::vector<int> edge_starts(int size, int low, int high, std::span<const ScreenRect> areas, bool horizontal) {
    std::vector<int> starts{low, high - size};
    for (const ScreenRect& area : areas) {
        const int near = horizontal ? area.left : area.top, far = horizontal ? area.right : area.bottom;
        for (const int start : {near, far, near - size, far - size}) starts.push_back(start);
    }
    for (int& start : starts) start = clamp_into(start, size, low, high);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

}  // namespace

ScreenRect place_search_window(ScreenRect main, std::span<const ScreenRect> kept_in_sight, int width, int height,
                               ScreenRect work) {
    constexpr int gap = 4;
    const auto at = [&](int x, int y) {
        x = clamp_into(x, width, work.left, work.right);
        y = clamp_into(y, height, work.top, work.bottom);
        return ScreenRect{x, y, x + width, y + height};
    };
    struct Beside {
        ScreenRect rect;
        bool room;
    };
    const Beside beside[] = {
        {at(main.right + gap, main.top), main.right + gap + width <= work.right},
        {at(main.left - gap - width, main.top), main.left - gap - width >= work.left},
        {at(main.left, main.bottom + gap), main.bottom + gap + height <= work.bottom},
    };
    for (const Beside& b : beside)
        if (b.room) return b.rect;
    // The least covered of the areas, then of the main window, then the nearest to its
    // right, where the window would have opened with room.
    const ScreenRect right = beside[0].rect;
    const auto distance = [&](const ScreenRect& r) {
        return std::int64_t{std::abs(r.left - right.left)} + std::abs(r.top - right.top);
    };
    ScreenRect best = right;
    auto best_cost = std::make_tuple(covered_area(best, kept_in_sight), shared_area(best, main), distance(best));
    for (const int x : edge_starts(width, work.left, work.right, kept_in_sight, true))
        for (const int y : edge_starts(height, work.top, work.bottom, kept_in_sight, false)) {
            const ScreenRect place = at(x, y);
            const auto cost =
                std::make_tuple(covered_area(place, kept_in_sight), shared_area(place, main), distance(place));
            if (cost < best_cost) {
                best = place;
                best_cost = cost;
            }
        }
    return best;
}

std::array<ScreenRect, std::size(form_controls) + 1> form_control_areas() {
    std::array<ScreenRect, std::size(form_controls) + 1> areas{};
    const auto area_of = [](const ControlDescription& c) { return ScreenRect{c.x, c.y, c.x + c.width, c.y + c.height}; };
    std::transform(std::begin(form_controls), std::end(form_controls), areas.begin(), area_of);
    areas.back() = area_of(open_search_button);
    return areas;
}

std::string_view search_button_label(int id) {
    for (const SearchControl& control : search_controls)
        if (control.id == id && control.kind == SearchControlKind::push_button) return control.text;
    return {};
}

namespace {

// The next unit a line may not split: a CP932 character, a run of ASCII without a space
// (a word, a number, a file name), a space, or a line end.
std::size_t unit_end(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (is_cp932_lead_byte(c)) return std::min(at + 2, text.size());
    if (c == '\n' || c == ' ' || c >= 0x80) return at + 1;
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80 && text[at] != '\n' && text[at] != ' ') ++at;
    return at;
}

bool is_one_of(std::string_view unit, std::span<const std::string_view> marks) {
    return std::find(marks.begin(), marks.end(), unit) != marks.end();
}

// A line of English words ends after a space, never before one.
bool may_break_between(std::string_view before, std::string_view after) {
    return after != " " && !is_one_of(after, marks_no_line_begins_with) && !is_one_of(before, marks_no_line_ends_with);
}

enum class Script { hiragana, katakana, other_japanese, ascii };
Script script_of(std::string_view unit);

// After a mark or before an opening one: where a reader expects a line to end; not between
// a closing mark and the kana that go on with its words (「固定リスト」|を押して).
bool breaks_well_between(std::string_view before, std::string_view after) {
    if (is_one_of(before, closing_marks)) return script_of(after) != Script::hiragana;
    return is_one_of(before, marks_no_line_begins_with) || is_one_of(after, marks_no_line_ends_with);
}

// Katakana with its long mark ー, so that a loanword stays whole.
Script script_of(std::string_view unit) {
    const auto lead = static_cast<unsigned char>(unit[0]);
    if (lead < 0x80) return Script::ascii;
    if (unit.size() < 2) return Script::other_japanese;
    const int code = lead << 8 | static_cast<unsigned char>(unit[1]);
    if (code >= 0x829F && code <= 0x82F1) return Script::hiragana;
    if ((code >= 0x8340 && code <= 0x8396) || code == 0x815B) return Script::katakana;
    return Script::other_japanese;
}

// Between two words as a reader sees them: where the script changes after kana that end
// one (関連づけられた|アプリケーション), or around a name or number; not inside a run of
// katakana, of kanji, or of kana after kanji (ありま|せん).
bool breaks_between_words(std::string_view before, std::string_view after) {
    if (before == " ") return true;
    const Script a = script_of(before), b = script_of(after);
    if (a == Script::ascii || b == Script::ascii) return a != b;
    return a == Script::hiragana && b != Script::hiragana;
}

enum class Fit { anywhere, between_words, well };

struct LineBreak {
    std::size_t at;  // in the lines written so far
    Fit fit;
};

}  // namespace

std::string wrapped_text(std::string_view cp932, std::size_t line_bytes) {
    std::string lines;
    std::size_t line_start = 0;
    std::vector<LineBreak> breaks;  // of the line being written
    std::string_view previous;
    for (std::size_t at = 0; at < cp932.size();) {
        const std::size_t end = unit_end(cp932, at);
        const std::string_view unit = cp932.substr(at, end - at);
        at = end;
        if (unit == "\n") {
            lines += '\n';
            line_start = lines.size();
            breaks.clear();
            previous = {};
            continue;
        }
        if (!previous.empty() && may_break_between(previous, unit))
            breaks.push_back({lines.size(), breaks_well_between(previous, unit)    ? Fit::well
                                            : breaks_between_words(previous, unit) ? Fit::between_words
                                                                                   : Fit::anywhere});
        lines.append(unit);
        previous = unit;
        if (lines.size() - line_start <= line_bytes || breaks.empty()) continue;
        // The last place that breaks well, else the last between two words, unless that
        // leaves the line less than a third full; else the last place there is.
        auto chosen = breaks.end() - 1;
        for (const Fit fit : {Fit::well, Fit::between_words}) {
            const auto last = std::find_if(breaks.rbegin(), breaks.rend(), [&](const LineBreak& b) { return b.fit == fit; });
            if (last != breaks.rend() && 3 * (last->at - line_start) >= line_bytes) {
                chosen = std::prev(last.base());
                break;
            }
        }
        lines.insert(chosen->at, 1, '\n');
        line_start = chosen->at + 1;
        breaks.erase(breaks.begin(), chosen + 1);
        for (LineBreak& b : breaks) ++b.at;
    }
    return lines;
}

std::string wrapped_status(std::string_view cp932) {
    for (const SearchControl& control : search_controls)
        if (control.id == search_status_id)
            return wrapped_text(cp932, static_cast<std::size_t>(control.width - search_layout::label_width("")) /
                                           search_layout::text_width("0"));
    return std::string(cp932);
}

std::string running_status(double fraction, std::int64_t rows) {
    return say(Words::searching,
               {{"percent", std::to_string(static_cast<int>(fraction * 100))}, {"rows", japanese_number(rows)}});
}

std::string ended_status(const SearchPlan& plan, const ListResult& result) {
    const std::string_view file = result.file_name;
    const std::string rows = japanese_number(result.list.rows);
    const std::string from = japanese_number(plan.request.first);
    if (result.error == ECANCELED) return say(Words::search_stopped, {{"list", what_became_of(result)}});
    if (!result.ok()) return say(Words::search_failed, {{"file", file}, {"list", what_became_of(result)}});
    if (result.list.limit_reached)
        return say(Words::search_stopped_at_limit,
                   {{"rows", rows}, {"from", from}, {"at", japanese_number(result.list.limit_count)}});
    const Words words = result.list.rows == 0 ? Words::search_found_nothing : Words::search_finished;
    return say(words, {{"rows", rows}, {"file", file}, {"from", from}, {"to", japanese_number(plan.request.last)}});
}

std::string ended_note(const SearchPlan& plan, const ListResult& result) {
    if (!result.ok() || !judges_star_for_ids_zero(plan.filter, plan.request.omote_id, plan.request.ura_id)) return {};
    return say(Words::star_judged_for_ids_zero);
}

std::string_view note_after_search(std::string_view ended_note, bool can_continue) {
    if (!ended_note.empty()) return ended_note;
    return can_continue ? words_of(Words::next_rows_a_click_away) : std::string_view();
}

double ended_fraction(const ListResult& result) { return result.ok() ? 1.0 : 0.0; }

SearchEnding search_ending(const ListResult& result) {
    if (result.ok()) return result.list.rows > 0 ? SearchEnding::open : SearchEnding::status_only;
    return result.error == ECANCELED ? SearchEnding::status_only : SearchEnding::failure_message;
}

}  // namespace quillmarsh

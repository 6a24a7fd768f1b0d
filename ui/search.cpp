#include "ui/search.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

#include "lists/wild_list.h"
#include "ui/interrupts.h"
#include "ui/main_window.h"

namespace quillmarsh {

namespace {

bool in_range(int id, int first, int count) { return id >= first && id < first + count; }

void set_bit(std::uint32_t& bits, int bit, bool on) {
    const std::uint32_t mask = std::uint32_t{1} << bit;
    bits = on ? bits | mask : bits & ~mask;
}

// A whole number with blanks around it and one sign, nothing else.
std::optional<std::int64_t> whole_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return std::nullopt;  // 18 digits cannot overflow
    std::int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return negative ? -number : number;
}

std::optional<std::int32_t> count_number(std::string_view text) {
    const auto number = whole_number(text);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

// An empty stat edit leaves its bound open.
bool take_stat(const std::string& text, int open_bound, int& bound) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        bound = open_bound;
        return true;
    }
    const auto number = whole_number(text);
    if (!number || *number < lowest_stat || *number > highest_stat) return false;
    bound = static_cast<int>(*number);
    return true;
}

// Fills the parts of the filter the list shows; the rest stays open, whatever the
// window's disabled controls hold.
std::string take_filter(const SearchSettings& s, std::string_view list, bool final_only, RowFilter& filter) {
    const auto shows = [&](FilterField field) { return list_shows(list, final_only, field); };
    constexpr std::uint32_t kawarazu_mask = std::uint32_t{1} << kawarazu_nature_bit;
    if (shows(FilterField::star)) filter.star = s.star;
    if (shows(FilterField::sync)) filter.sync = s.sync;
    if (shows(FilterField::nature)) filter.natures |= s.natures & (kawarazu_mask - 1);
    if (shows(FilterField::kawarazu_nature)) filter.natures |= s.natures & kawarazu_mask;
    if (shows(FilterField::slot)) filter.slots = s.slots;
    if (shows(FilterField::stats))
        for (int stat = 0; stat < stat_count; ++stat)
            if (!take_stat(s.min_stats[stat], lowest_stat, filter.min_stats[stat]) ||
                !take_stat(s.max_stats[stat], highest_stat, filter.max_stats[stat]))
                return "個体値には 0～31 の数を入れてください。";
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
            if (filter.lineup_length != t) return "ドームの並びは 1 番目から順に選んでください。";
            filter.lineup[filter.lineup_length++] = s.lineup[t] - 1;
        }
    }
    return {};
}

std::string count_range(std::int64_t from, std::int64_t to) {
    return "消費数 " + std::to_string(from) + "～" + std::to_string(to);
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

SearchPlan plan_search(const SearchSettings& settings, const ListRequest& form) {
    SearchPlan plan;
    const SearchList& list = search_lists[settings.list];
    plan.kind = find_list_kind(list.list_name);
    plan.request = form;
    const auto from = count_number(settings.from);
    const auto to = count_number(settings.to);
    const auto limit = whole_number(settings.limit);
    if (!from || !to) {
        plan.problem = "消費数には -2147483648～2147483647 の整数を入れてください。";
    } else if (*from > *to) {
        plan.problem = "消費数の始めが終わりより大きくなっています。";
    } else if (!limit || *limit < 1) {
        plan.problem = "上限には 1 以上の整数を入れてください。";
    } else {
        plan.request.first = *from;
        plan.request.last = *to;
        plan.filter.limit = *limit;
        plan.problem = take_filter(settings, list.list_name, form.final_only, plan.filter);
    }
    return plan;
}

std::string slot_label(const SlotNameTable& names, int slot) {
    const std::string number = std::to_string(slot + 1);
    if (names.names[slot][0] != '\0') return number + " " + names.names[slot];
    const std::uint32_t low = slot == 0 ? 0 : slot_bounds[slot - 1];
    const std::uint32_t high = slot == appearance_slot_count - 1 ? 1600 : slot_bounds[slot];
    return number + " (" + std::to_string((high - low) / 16) + "%)";
}

SearchJob::~SearchJob() {
    if (!running()) return;
    stop();
    thread_.join();
}

void SearchJob::start(const SearchPlan& plan, const SlotNameTable& slot_names, ListEncoding encoding) {
    plan_ = plan;
    slot_names_ = slot_names;
    encoding_ = encoding;
    positions_ = position_count(row_positions(plan.request));
    progress_.done.store(0, std::memory_order_relaxed);
    progress_.stop.store(false, std::memory_order_relaxed);
    finished_.store(false, std::memory_order_relaxed);
    thread_ = std::thread([this] {
        interrupts_reach_this_thread();  // a write blocked here returns at a signal
        result_ = write_list_command(*plan_.kind, plan_.request, slot_names_, plan_.kind->file_name, &plan_.filter,
                                     encoding_, &progress_);
        finished_.store(true, std::memory_order_release);
    });
}

// The caller started the job and writes the window's lists: a signal reaches it again.
ListResult SearchJob::collect() {
    thread_.join();
    interrupts_reach_this_thread();
    return result_;
}

double SearchJob::fraction() const {
    if (positions_ == 0) return 1.0;
    const std::int64_t done = progress_.done.load(std::memory_order_relaxed);
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(positions_));
}

std::string running_status(double fraction) {
    return "検索中… " + std::to_string(static_cast<int>(fraction * 100)) + "%";
}

std::string ended_status(const SearchPlan& plan, const ListResult& result) {
    const std::string file = result.file_name;
    const std::int64_t from = plan.request.first;
    if (result.error == ECANCELED)
        return "中止しました。" + file + (result.previous_kept ? " は前のままです。" : " は書き込んでいません。");
    if (!result.ok()) return file + " を書き込めませんでした。";  // the message box says why
    if (result.limit_reached)
        return "上限の " + std::to_string(result.rows) + " 件を " + file + " に書き込みました（" +
               count_range(from, result.limit_count) + " まで検索）。";
    if (result.rows == 0)
        return "見つかりませんでした（" + count_range(from, plan.request.last) + "）。" + file + " は見出しだけです。";
    return std::to_string(result.rows) + " 件を " + file + " に書き込みました（" + count_range(from, plan.request.last) +
           "）。";
}

SearchEnding search_ending(const ListResult& result) {
    if (result.ok()) return result.rows > 0 ? SearchEnding::open : SearchEnding::status_only;
    return result.error == ECANCELED ? SearchEnding::status_only : SearchEnding::failure_message;
}

std::optional<std::string> busy_message(const SearchJob& job, int button_id) {
    const char* list = list_of_button(button_id);
    if (!job.running() || list == nullptr || std::strcmp(list, job.plan().kind->name) != 0) return std::nullopt;
    return std::string("検索が ") + job.plan().kind->file_name +
           " を書き込んでいます。\n検索が終わるか「中止」を押してから、もう一度押してください。";
}

}  // namespace quillmarsh

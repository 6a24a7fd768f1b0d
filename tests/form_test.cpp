/*
 * Checks the form from its tables down to the words shown to the user. Fixed copies of the control
 * and painting tables pin order, ids and places. Texts and ticks put in a MemoryForm go through
 * read_list_request, or straight into make_list_request, and the resulting ListRequest is compared
 * field by field or run through a list. The message tests feed prepared results and system errors
 * to the functions that word the boxes and compare exact CP932 bytes. The last test measures press
 * notes against the line they are shown on.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/cp932_literal.h"
#include "lists/cp932.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/form_notes.h"
#include "ui/main_window.h"
#include "ui/memory_form.h"
#include "ui/messages.h"

namespace quillmarsh {
namespace {

// The id the table of lists gives a list's button.
int button_of(std::string_view list) { return find_list_kind(list)->button_id; }

// The form's places as they have always been; the list buttons are 120 pixels wide rather
// than 100, so that their texts of up to 96 pixels have room from the border.
TEST(Form, ControlsInCreationOrderWithTheirIdsAndPlaces) {
    struct Expected {
        int id;
        const char* cls;
        std::uint32_t style;
        int x, y, width, height;
    };
    // Push buttons and tick boxes share the class "Button", so only the style tells them apart
    // here. The rows follow creation order, not id order: 303 comes before 302, and edits 105 and
    // 106 come last.
    const Expected expected[15] = {
        {100, "Edit", 0x50810080, 100, 8, 200, 25},    {102, "Edit", 0x50810080, 98, 48, 50, 25},
        {103, "Edit", 0x50810080, 236, 48, 50, 25},    {104, "Edit", 0x50810080, 302, 48, 50, 25},
        {200, "Button", 0x50000000, 400, 310, 120, 30}, {201, "Button", 0x50000000, 200, 310, 120, 30},
        {202, "Button", 0x50000000, 200, 350, 120, 30}, {203, "Button", 0x50000000, 400, 350, 120, 30},
        {204, "Button", 0x50000000, 200, 390, 120, 30}, {300, "Button", 0x50010003, 40, 115, 100, 30},
        {301, "Button", 0x50010003, 180, 115, 100, 30}, {303, "Button", 0x50010003, 320, 115, 200, 30},
        {302, "Button", 0x50010003, 40, 235, 90, 30},   {105, "Edit", 0x50810080, 80, 203, 80, 22},
        {106, "Edit", 0x50810080, 230, 203, 80, 22},
    };
    // Controls are matched by index, so one inserted in the middle shifts each later comparison.
    // The streamed index shows where the first shift happened.
    for (int i = 0; i < 15; ++i) {
        const ControlDescription& c = form_controls[i];
        EXPECT_EQ(c.id, expected[i].id) << i;
        EXPECT_STREQ(control_class(c.kind), expected[i].cls) << i;
        EXPECT_EQ(control_style(c.kind), expected[i].style) << i;
        EXPECT_EQ(c.x, expected[i].x) << i;
        EXPECT_EQ(c.y, expected[i].y) << i;
        EXPECT_EQ(c.width, expected[i].width) << i;
        EXPECT_EQ(c.height, expected[i].height) << i;
    }
}

// The order is taken from form_controls itself, so moving an entry there also moves it in the tab
// sequence. The five push buttons, 200 to 204, are passed over.
TEST(Form, TabVisitsTheSixEditsAndFourBoxesInCreationOrder) {
    std::string order;
    for (const ControlDescription& c : form_controls)
        if (is_tab_stop(c.kind)) order += std::to_string(c.id) + " ";
    EXPECT_EQ(order, "100 102 103 104 300 301 303 302 105 106 ");
}

TEST(Form, PaintedLabelsAndFramesInDrawingOrder) {
    struct Expected {
        const char* text;  // CP932 bytes; nullptr for a frame
        // A frame is given by its right and bottom edges, not by width and height: 25, 98, 540,
        // 160 is 515 wide and 62 high. Texts have only a starting point and keep 0 in both.
        int x, y, right, bottom;
    };
    // Each frame comes before its caption because the two overlap: the caption at y 90 lies across
    // the frame edge at y 98, so the order decides which is painted on top.
    const Expected expected[10] = {
        {"\x8F\x89\x8A\xFA" "seed:0x", 10, 10, 0, 0},         // 初期seed:0x
        {"\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67:", 10, 50, 0, 0},  // オフセット:
        {"\x8F\xC1\x94\xEF\x90\x94:", 180, 50, 0, 0},       // 消費数:
        {"\x81\x60", 286, 50, 0, 0},                           // ～ (U+FF5E)
        {nullptr, 25, 98, 540, 160},
        {"\x83\x5E\x83\x7D\x83\x53\x97\x70", 10, 90, 0, 0},  // タマゴ用
        {nullptr, 25, 188, 320, 275},
        {"\x90\x46\x88\xE1\x82\xA2\x94\xBB\x92\xE8\x97\x70", 10, 180, 0, 0},  // 色違い判定用
        {"\x95\x5C" "ID:", 40, 205, 0, 0},                     // 表ID:
        {"\x97\xA0" "ID:", 190, 205, 0, 0},                    // 裏ID:
    };
    for (int i = 0; i < 10; ++i) {
        const PaintedItem& item = painted_items[i];
        EXPECT_EQ(item.text == nullptr, expected[i].text == nullptr) << i;
        // A text in place of a frame, or the reverse, has already been reported above; the strings
        // are compared only when both exist.
        if (item.text != nullptr && expected[i].text != nullptr) {
            EXPECT_STREQ(item.text, expected[i].text) << i;
        }
        EXPECT_EQ(item.x, expected[i].x) << i;
        EXPECT_EQ(item.y, expected[i].y) << i;
        EXPECT_EQ(item.right, expected[i].right) << i;
        EXPECT_EQ(item.bottom, expected[i].bottom) << i;
    }
}

TEST(Form, EditsTakeWhatAListReads) {
    for (const ControlDescription& c : form_controls)
        if (c.kind == ControlKind::edit) {
            // The seed needs the longer limit: "0x" with sixteen digits is 18 characters, which
            // fits in 19 but not in 8.
            EXPECT_EQ(edit_limit(c.id), c.id == seed_edit_id ? 19u : 8u) << c.id;
        }
}

// Each box alone: it reaches the request as its own flag, and changes the list it is for.
TEST(Form, EachBoxReachesTheRequestAloneAndChangesItsList) {
    struct BoxCase {
        int box;
        // A pointer to member lets one loop read whichever flag a case names, and lets two flags
        // be compared for identity.
        bool ListRequest::*flag;
        const ListFormat* list;  // a list the box changes
    };
    const BoxCase cases[] = {
        {metamon_box_id, &ListRequest::with_metamon, &egg_list},
        {kawarazu_box_id, &ListRequest::with_kawarazu, &egg_list},
        {id_correction_box_id, &ListRequest::id_correction, &fixed_list},
        {final_only_box_id, &ListRequest::final_only, &egg_list},
    };
    bool ListRequest::*const flags[] = {&ListRequest::with_metamon, &ListRequest::with_kawarazu,
                                        &ListRequest::id_correction, &ListRequest::final_only};
    // Builds a new form on each call, so ticks never add up between cases. The ids 12345 and 54320
    // differ in parity; with equal parity the id correction box would leave fixed_list unchanged
    // and its case would fail. Passing 0 ticks nothing.
    auto form_with = [](int box) {
        MemoryForm form;
        form.set_control_text(seed_edit_id, "0123456789ABCDEF");
        form.set_control_text(last_edit_id, "40");
        form.set_control_text(omote_id_edit_id, "12345");
        form.set_control_text(ura_id_edit_id, "54320");
        if (box != 0) form.set_ticked(box);
        return form;
    };
    // The baseline has the same texts and no ticks, so any difference in a list below comes from
    // the one ticked box.
    const ListRequest clear = read_list_request(form_with(0)).request;
    for (const BoxCase& c : cases) {
        const ListRequest ticked = read_list_request(form_with(c.box)).request;
        // Looks at all four flags, not just the expected one, so a box that also sets a
        // neighbour's flag fails too.
        for (bool ListRequest::*flag : flags) EXPECT_EQ(ticked.*flag, flag == c.flag) << c.box;
        EXPECT_FALSE(testing::same_list(testing::list_bytes(*c.list, ticked), testing::list_bytes(*c.list, clear))) << c.box;
    }
    // Through make_list_request alone, each box its flag.
    for (int i = 0; i < 4; ++i) {
        FormTicks ticks;
        // Must keep the same order as flags above, since index i here is matched with index j
        // there. The pointers refer to this iteration's ticks, which start afresh each time, so
        // just one is set.
        bool* const boxes[] = {&ticks.metamon, &ticks.kawarazu, &ticks.id_correction, &ticks.final_only};
        *boxes[i] = true;
        const ListRequest request = make_list_request(FormTexts{}, ticks).request;
        for (int j = 0; j < 4; ++j) EXPECT_EQ(request.*flags[j], i == j) << i << " " << j;
    }
}

// What the box says of the list's file, of its new file and of the system's reason.
TEST(FailureMessage, SaysWhatBecameOfTheListAndWhichButtonToPress) {
    // Gives fixed words for each error, so the expected messages do not depend on the machine's
    // language. A nonzero Windows error wins over errno: in the case with ENOSPC and 32, the
    // message speaks of the other process and not of the full device.
    const auto reason = [](int error, std::uint32_t windows_error) {
        if (windows_error != 0) return SystemWords{windows_error, u8"別のプロセスが使用中です。"_cp932};
        return SystemWords{error, error == ENOSPC   ? u8"デバイスに空き領域がありません"_cp932
                                  : error == EPIPE  ? "Broken pipe"
                                  : error == EXDEV  ? "Invalid cross-device link"
                                                    : "Operation not permitted"};
    };
    // The two flags choose the sentence about the list: previous_kept says it still has its old
    // contents, through says it is cut off partway, and neither says it was not created. A
    // leftover name brings its own error, EPERM, which is worded separately from the main one;
    // nullptr means nothing was left behind.
    const auto result = [](const char* file, int error, std::uint32_t windows_error, bool previous_kept,
                           bool through, const char* leftover) {
        ListResult r{file, error};
        r.file.windows_error = windows_error;
        r.file.previous_kept = previous_kept;
        r.file.written_through = through;
        if (leftover != nullptr) {
            r.file.leftover = leftover;
            r.file.leftover_error = EPERM;
        }
        return r;
    };
    // Works on its own copy, so it can be wrapped around result in the table. What the name refers
    // to depends on the obstacle: the new file, the folder that refuses it, or the list itself.
    const auto in_the_way = [](ListResult r, InTheWay what, const char* name) {
        r.file.in_the_way = what;
        r.file.in_the_way_name = name;
        return r;
    };
    // With this flag the leftover is no longer reported as a half-made file that could not be
    // deleted. The message names it as the place where the previous contents remain, and the EPERM
    // set by result goes unmentioned.
    const auto holding_previous = [](ListResult r) {
        r.file.leftover_holds_previous = true;
        return r;
    };
    struct Case {
        ListResult result;
        // The button's label is quoted in the closing advice, so an id from the wrong list would
        // ask the user to press the wrong button.
        int button;
        const char* message;
    };
    // Each row is a full message, so the order of its parts is checked too: the failure, the
    // reason, the state of the list, any leftover, then the advice. The number 18 in the EXDEV row
    // is that constant's value on Linux.
    const Case cases[] = {
        {result("egglist.txt", ENOSPC, 0, true, false, nullptr), button_of("egg"),
         u8"「egglist.txt」を書き込めませんでした。\n理由：デバイスに空き領域がありません。\n"_cp932
         u8"「egglist.txt」は前の内容のままです。\n原因を取り除いてから、もう一度「タマゴリスト」を押してください。"_cp932},
        // English words, as under C.UTF-8: the program's own for a common reason, else the
        // number in a sentence and the words on a line of their own.
        {result("domelist.txt", EPERM, 0, false, false, nullptr), button_of("dome"),
         u8"「domelist.txt」を書き込めませんでした。\n書き込む権限がありません。\n"_cp932
         u8"「domelist.txt」は作成されていません。\n原因を取り除いてから、もう一度「ドームリスト」を押してください。"_cp932},
        {result("haitatulist.txt", EPIPE, 0, false, true, nullptr), button_of("delivery"),
         u8"「haitatulist.txt」を書き込めませんでした。\n書き込み先のパイプを読むプログラムが、途中で終了しました。\n"_cp932
         u8"「haitatulist.txt」は途中で切れています。\n"_cp932
         u8"原因を取り除いてから、もう一度「配達員リスト」を押してください。"_cp932},
        {result("koteilist.txt", EXDEV, 0, true, false, nullptr), button_of("fixed"),
         u8"「koteilist.txt」を書き込めませんでした。\nエラーが起きました（エラー番号18）。\nInvalid cross-device link\n"_cp932
         u8"「koteilist.txt」は前の内容のままです。\n原因を取り除いてから、もう一度「固定リスト」を押してください。"_cp932},
        {result("egglist.txt", ENOSPC, 32, true, false, ".egglist.txt.new"), button_of("egg"),
         u8"「egglist.txt」を書き込めませんでした。\n理由：別のプロセスが使用中です。\n「egglist.txt」は前の内容のままです。\n"_cp932
         u8"作りかけのファイル「.egglist.txt.new」を削除できませんでした。次に同じリストを作るときに上書きされます。\n"_cp932
         u8"書き込む権限がありません。\n"_cp932
         u8"原因を取り除いてから、もう一度「タマゴリスト」を押してください。"_cp932},
        // What stands in the way is the reason, not the system's words for it.
        {in_the_way(result("koteilist.txt", EBUSY, 0, true, false, nullptr), InTheWay::new_file_in_use,
                    ".koteilist.txt.new"),
         button_of("fixed"),
         u8"「koteilist.txt」を書き込めませんでした。\nほかのプログラムが同じリストを「.koteilist.txt.new」に書き込んでいます。\n"_cp932
         u8"「koteilist.txt」は前の内容のままです。\n原因を取り除いてから、もう一度「固定リスト」を押してください。"_cp932},
        {in_the_way(result("domelist.txt", EACCES, 0, false, false, nullptr), InTheWay::folder, "/srv/shared"),
         button_of("dome"),
         u8"「domelist.txt」を書き込めませんでした。\nフォルダ「/srv/shared」にファイルを作る権限がありません。\n"_cp932
         u8"「domelist.txt」は作成されていません。\n原因を取り除いてから、もう一度「ドームリスト」を押してください。"_cp932},
        {in_the_way(result("koteilist.txt", EACCES, 0, true, false, nullptr), InTheWay::foreign_link, "koteilist.txt"),
         button_of("fixed"),
         u8"「koteilist.txt」を書き込めませんでした。\n"_cp932
         u8"「koteilist.txt」は、共有フォルダにほかのユーザーが作ったリンクなので、リンク先には書き込みません。\n"_cp932
         u8"「koteilist.txt」は前の内容のままです。\n原因を取り除いてから、もう一度「固定リスト」を押してください。"_cp932},
        // A folder of the list's name: nothing else to say of the list.
        {in_the_way(result("domelist.txt", EISDIR, 0, false, false, nullptr), InTheWay::folder_of_that_name,
                    "domelist.txt"),
         button_of("dome"),
         u8"「domelist.txt」を書き込めませんでした。\n「domelist.txt」という名前のフォルダがあるため、リストを保存できません。\n"_cp932
         u8"原因を取り除いてから、もう一度「ドームリスト」を押してください。"_cp932},
        // Written in place and not put back: the previous list is in the new file.
        {holding_previous(result("haitatulist.txt", ENOSPC, 0, false, false, ".haitatulist.txt.new")),
         button_of("delivery"),
         u8"「haitatulist.txt」を書き込めませんでした。\n理由：デバイスに空き領域がありません。\n"_cp932
         u8"「haitatulist.txt」は途中で切れています。前の内容は「.haitatulist.txt.new」に残っています。\n"_cp932
         u8"原因を取り除いてから、もう一度「配達員リスト」を押してください。"_cp932},
    };
    for (const Case& c : cases) {
        const BoxMessage box = failure_message(c.result, reason, button_label(c.button));
        EXPECT_EQ(box.icon, MessageIcon::error);
        const std::string& message = box.text;
        // Compares the CP932 bytes but prints the message as UTF-8, so that a failure can be read
        // in a terminal.
        EXPECT_EQ(message, c.message) << cp932_to_utf8(message);
    }
}

// Saved, though not opened: a warning, not an error.
TEST(FailureMessage, OfAListThatDidNotOpenSaysHowToOpenIt) {
    // English words with no wording of the program's own get the numbered sentence and a line to
    // themselves, as error 18 does above. The advice differs as well: the list exists, so the user
    // is told to open it in an editor and not to press the button again.
    const BoxMessage box =
        open_failure_message("domelist.txt", reason_lines(1155, "No application is associated with the specified file."));
    EXPECT_EQ(box.icon, MessageIcon::warning);
    const std::string& message = box.text;
    EXPECT_EQ(message, u8"「domelist.txt」は保存しましたが、開けませんでした。\nエラーが起きました（エラー番号1155）。\n"_cp932
                       u8"No application is associated with the specified file.\nテキストエディタなどで開いてください。"_cp932)
        << cp932_to_utf8(message);
}

// No xdg-open is a package to install; any other failure to start it is the system's.
TEST(FailureMessage, OfAnOpenerThatDidNotStartSaysWhy) {
    // For ENOENT the system's words are dropped altogether and replaced by the advice to install
    // the package.
    EXPECT_EQ(opener_not_started_lines(ENOENT, "No such file or directory"),
              u8"「xdg-open」が見つかりませんでした。xdg-utilsを入れると、リストを開けるようになります。"_cp932);
    EXPECT_EQ(opener_not_started_lines(EACCES, "Permission denied"),
              u8"「xdg-open」を起動できませんでした。\nエラーが起きました（エラー番号13）。\nPermission denied"_cp932);
    // The same error as before but with Japanese words: these follow 理由： directly, and the number
    // disappears. The language of the words makes the difference, not the error.
    EXPECT_EQ(opener_not_started_lines(EACCES, u8"許可がありません"_cp932), u8"「xdg-open」を起動できませんでした。\n理由：許可がありません。"_cp932);
}

TEST(ButtonLabel, NamesTheMainWindowsButtonsOnly) {
    EXPECT_EQ(button_label(button_of("wild")), u8"野生リスト"_cp932);
    EXPECT_EQ(button_label(open_search_button_id), u8"検索…"_cp932);
    // Ids of other controls, such as a tick box or an edit, give an empty text and not the caption
    // of the control.
    EXPECT_EQ(button_label(kawarazu_box_id), "");
    EXPECT_EQ(button_label(seed_edit_id), "");
}

TEST(ReadListRequest, TheFormIsReadAsTheWindowHoldsIt) {
    MemoryForm form;
    form.set_control_text(seed_edit_id, "0x0123456789ABCDEF");  // 16 digits after the prefix
    // Full-width digits count as ordinary ones, so this reads as 12345678.
    form.set_control_text(offset_edit_id, u8"１２３４５６７８"_cp932);
    form.set_control_text(first_edit_id, " -12");
    form.set_control_text(last_edit_id, "20000");
    form.set_control_text(omote_id_edit_id, "12345");
    // A space at either end is ignored, as in " -12" above. One between digits is not: "1 2" earns
    // a note in the last test.
    form.set_control_text(ura_id_edit_id, "54321 ");
    // Two of the four boxes are ticked, and the other two are checked to stay false below.
    form.set_ticked(kawarazu_box_id);
    form.set_ticked(id_correction_box_id);
    const FormReading reading = read_list_request(form);
    EXPECT_TRUE(reading.refusals.empty());
    const ListRequest& request = reading.request;
    EXPECT_EQ(request.initial_seed, 0x0123456789ABCDEFu);
    EXPECT_EQ(request.offset, 12345678);
    EXPECT_EQ(request.first, -12);
    // The 20000 typed above is lowered to 9990 and not refused, which is why refusals is empty.
    EXPECT_EQ(request.last, 9990);
    EXPECT_EQ(request.omote_id, 12345);
    EXPECT_EQ(request.ura_id, 54321);
    EXPECT_FALSE(request.with_metamon);
    EXPECT_TRUE(request.with_kawarazu);
    EXPECT_TRUE(request.id_correction);
    EXPECT_FALSE(request.final_only);

    // A form that nobody has touched still gives a usable request: seed 0 and rows 0 to 1000.
    const ListRequest initial = read_list_request(MemoryForm()).request;
    EXPECT_EQ(initial.initial_seed, 0u);
    EXPECT_EQ(initial.offset, 0);
    EXPECT_EQ(initial.first, 0);
    EXPECT_EQ(initial.last, 1000);
}

// Every note fits the line under the buttons, at the form's 8 pixels a CP932 byte.
TEST(PressNote, FitsTheLineUnderTheButtons) {
    // Skips the form and passes texts straight in, with no box ticked, so a note can only come
    // from the texts.
    const auto note_of = [](FormTexts texts) { return press_note(make_list_request(texts, FormTicks{})); };
    // Each set fills one of the six texts and leaves the others empty, so one cause produces each
    // note. They cover stray characters, a doubled prefix, too many digits and values out of
    // range; 20000 gets a note even though it is not refused.
    const std::string notes[] = {
        note_of({u8"１２３Ｇ"_cp932, "", "", "", "", ""}),   note_of({"", "", u8"１ｘ"_cp932, "", "", ""}),  note_of({"", "", "", "", "", "1 2"}),
        note_of({u8"０ｘ０ｘ１"_cp932, "", "", "", "", ""}), note_of({"", "", "", u8"－１２３４５６７８"_cp932, "", ""}),
        note_of({"", "", "2000", "", "", ""}),      note_of({"", "", "", "20000", "", ""}),
    };
    for (const std::string& note : notes) {
        EXPECT_FALSE(note.empty());
        // The 10 is added to the text's own width. A full-width character is two bytes and so
        // takes 16 pixels; a note of 40 bytes needs 330.
        EXPECT_LE(static_cast<int>(note.size()) * 8 + 10, form_note_line.width) << cp932_to_utf8(note);
    }
    // Under the buttons, inside the client area the form was laid out in (634 x 455).
    for (const ControlDescription& c : form_controls) EXPECT_LE(c.y + c.height, form_note_line.y) << c.id;
    EXPECT_LE(form_note_line.x + form_note_line.width, 634);
    // The lowest buttons end at 390 + 30 = 420, so the line has at most 35 pixels of height
    // between them and the bottom of the client area.
    EXPECT_LE(form_note_line.y + form_note_line.height, 455);
}

}  // namespace
}  // namespace quillmarsh

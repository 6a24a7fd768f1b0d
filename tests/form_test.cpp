#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "test_support.h"
#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/memory_form.h"

namespace quillmarsh {
namespace {

TEST(Form, ControlsInCreationOrderWithTheirIdsAndPlaces) {
    struct Expected {
        int id;
        const char* cls;
        std::uint32_t style;
        int x, y, width, height;
    };
    const Expected expected[15] = {
        {100, "Edit", 0x50810080, 100, 8, 200, 25},    {102, "Edit", 0x50810080, 98, 48, 50, 25},
        {103, "Edit", 0x50810080, 236, 48, 50, 25},    {104, "Edit", 0x50810080, 302, 48, 50, 25},
        {200, "Button", 0x50000000, 400, 310, 100, 30}, {201, "Button", 0x50000000, 200, 310, 100, 30},
        {202, "Button", 0x50000000, 200, 350, 100, 30}, {203, "Button", 0x50000000, 400, 350, 100, 30},
        {204, "Button", 0x50000000, 200, 390, 100, 30}, {300, "Button", 0x50010003, 40, 115, 100, 30},
        {301, "Button", 0x50010003, 180, 115, 100, 30}, {303, "Button", 0x50010003, 320, 115, 200, 30},
        {302, "Button", 0x50010003, 40, 235, 90, 30},   {105, "Edit", 0x50810080, 80, 203, 80, 22},
        {106, "Edit", 0x50810080, 230, 203, 80, 22},
    };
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

TEST(Form, TabVisitsTheSixEditsAndFourBoxesInCreationOrder) {
    std::string order;
    for (const ControlDescription& c : form_controls)
        if (is_tab_stop(c.kind)) order += std::to_string(c.id) + " ";
    EXPECT_EQ(order, "100 102 103 104 300 301 303 302 105 106 ");
}

TEST(Form, PaintedTextsAreDrawnWithTheirWholeLength) {
    const std::size_t lengths[] = {11, 11, 7, 2, 0, 8, 0, 12, 5, 5};
    for (int i = 0; i < 10; ++i) {
        const PaintedItem& item = painted_items[i];
        EXPECT_EQ(item.text ? std::strlen(item.text) : 0u, lengths[i]) << i;
    }
    EXPECT_EQ(painted_items[4].right, 540);
    EXPECT_EQ(painted_items[6].bottom, 275);
}

class ListCommand_ : public testing::InScratchFolder {};

TEST_F(ListCommand_, EachListButtonWritesItsFileAndOpensIt) {
    MemoryForm form;
    SlotNameTable slot_names;
    form.set_control_text(seed_edit_id, "0123456789ABCDEF");
    form.set_control_text(last_edit_id, "3");
    const char* const names[] = {"koteilist.txt", "egglist.txt", "yaseilist.txt", "haitatulist.txt", "domelist.txt"};
    for (int id = 200; id <= 204; ++id) {
        const auto result = run_list_command(form, id, slot_names);
        ASSERT_TRUE(result.has_value()) << id;
        EXPECT_TRUE(result->ok()) << id;
        EXPECT_TRUE(std::filesystem::exists(names[id - 200])) << id;
        ASSERT_EQ(form.opened_files().size(), static_cast<std::size_t>(id - 199));
        EXPECT_EQ(form.opened_files().back(), names[id - 200]);
    }
    EXPECT_EQ(testing::read_file("haitatulist.txt"),
              testing::crlf_lines({"消費数,性格,H,A,B,C,D,S", "0,しんちょう,0,3,22,25,25,22", "1,のうてんき,3,22,25,25,22,22",
                                   "2,おとなしい,22,25,25,22,22,2", "3,のうてんき,25,25,22,22,2,0"}));
}

TEST_F(ListCommand_, OtherIdsDoNothing) {
    MemoryForm form;
    SlotNameTable slot_names;
    for (int id : {0, 1, 2, 100, 102, 199, 205, 300, 303}) EXPECT_FALSE(run_list_command(form, id, slot_names).has_value()) << id;
    EXPECT_TRUE(form.opened_files().empty());
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(ListCommand_, AFileThatCannotBeWrittenIsNeverOpened) {
    std::filesystem::create_directory("koteilist.txt");
    MemoryForm form;
    SlotNameTable slot_names;
    const auto result = run_list_command(form, fixed_button_id, slot_names);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok());
    EXPECT_TRUE(form.opened_files().empty());
    const std::string message = failure_message(*result);
    EXPECT_NE(message.find("koteilist.txt: "), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(result->error)), std::string::npos) << message;
}

TEST_F(ListCommand_, TheFormIsReadAsTheWindowHoldsIt) {
    MemoryForm form;
    form.set_control_text(seed_edit_id, "0x0123456789ABCDEF");  // 16 digits after the prefix
    form.set_control_text(offset_edit_id, "123456789");
    form.set_control_text(first_edit_id, " -12");
    form.set_control_text(last_edit_id, "20000");
    form.set_control_text(omote_id_edit_id, "12345");
    form.set_control_text(ura_id_edit_id, "54321abc");
    form.set_ticked(kawarazu_box_id);
    form.set_ticked(id_correction_box_id);
    const ListRequest request = read_list_request(form);
    EXPECT_EQ(request.initial_seed, 0x0123456789ABCDEFu);
    EXPECT_EQ(request.offset, 12345678);
    EXPECT_EQ(request.first, -12);
    EXPECT_EQ(request.last, 9990);
    EXPECT_EQ(request.omote_id, 12345);
    EXPECT_EQ(request.ura_id, 54321);
    EXPECT_FALSE(request.with_metamon);
    EXPECT_TRUE(request.with_kawarazu);
    EXPECT_TRUE(request.id_correction);
    EXPECT_FALSE(request.final_only);

    const ListRequest initial = read_list_request(MemoryForm());
    EXPECT_EQ(initial.initial_seed, 0u);
    EXPECT_EQ(initial.offset, 0);
    EXPECT_EQ(initial.first, 0);
    EXPECT_EQ(initial.last, 1000);
}

}  // namespace
}  // namespace quillmarsh

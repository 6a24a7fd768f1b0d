/*
 * Writes config.txt into a scratch folder, reads it back and checks what lands in the controls of
 * an in-memory form. The path is the same throughout: read_startup_settings turns the bytes into
 * settings, apply_startup_settings carries those into a MemoryForm, and the controls are read back
 * as text. The working folder is what these steps share, so the file must be written before it is
 * read. One test goes a step further and lets read_list_request turn the filled form into numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/cp932_literal.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/memory_form.h"
#include "ui/startup_settings.h"

namespace quillmarsh {
namespace {

class StartupSettingsFile : public testing::InScratchFolder {};

// The form after start-up with this config.txt: seed|offset|ticked boxes.
std::string form_after(const std::string& config) {
    testing::write_file("config.txt", config);
    MemoryForm form;
    if (const auto settings = read_startup_settings()) apply_startup_settings(form, *settings);
    std::string state = form.control_text(seed_edit_id) + "|" + form.control_text(offset_edit_id) + "|";
    for (int box : {metamon_box_id, kawarazu_box_id, final_only_box_id, id_correction_box_id})
        if (form.is_ticked(box)) state += std::to_string(box) + " ";
    // The two texts of the range come last; the cases expect 0 and 1000 there whatever the file
    // holds.
    return state + "|" + form.control_text(first_edit_id) + "|" + form.control_text(last_edit_id);
}

TEST_F(StartupSettingsFile, Cases) {
    struct Case {
        const char* what;
        std::string config;
        std::string form;
    };
    const Case cases[] = {
        {"five lines", "0123456789ABCDEF\n5\n1\n0\n1\n", "0123456789ABCDEF|5|300 303 |0|1000"},
        {"CR LF", "0123456789ABCDEF\r\n5\r\n1\r\n0\r\n1\r\n", "0123456789ABCDEF|5|300 303 |0|1000"},
        {"empty lines", "\n\n1\n1\n1\n", "||300 301 303 |0|1000"},
        {"ones that count", "a\nb\n  1\n01\n+1x\n", "a|b|300 301 303 |0|1000"},
        {"not one", "a\nb\n2\n-1\n10\n", "a|b||0|1000"},
        {"a word, an empty line", "a\nb\nyes\n\n1", "a|b|303 |0|1000"},
        {"eight blanks and a 1 still count", "a\nb\n        1\n0\n0\n", "a|b|300 |0|1000"},
        {"lines after the seventh", "a\nb\n0\n0\n0\n\n\n1\n1\n", "a|b||0|1000"},
        {"lone CRs, as old Mac editors save", "0123456789ABCDEF\r5\r1\r0\r1\r", "0123456789ABCDEF|5|300 303 |0|1000"},
        {"a box line in full-width digits", u8"a\nb\n１\n\x81\x40\x82\x50\n０１\n"_cp932, "a|b|300 301 303 |0|1000"},
        {"two lines", "a\nb\n", "a|b||0|1000"},
        {"empty file", "", "|||0|1000"},
        {"last line 12 without a break", "s\n12", "s|12||0|1000"},
        {"last seed line without a break", "0123456789ABCDEF", "0123456789ABCDEF|||0|1000"},
        {"line 5 without a break", "a\nb\n0\n0\n1", "a|b|303 |0|1000"},
        {"Ctrl-Z ends the file", "12\x1A\n5\n1\n", "12|||0|1000"},
        {"Ctrl-Z at the start", "\x1A" "12\n5\n", "|||0|1000"},
        {"Ctrl-Z after line 3", "a\nb\n1\x1A\n1\n1\n", "a|b|300 |0|1000"},
        {"Ctrl-Z at the end", "a\nb\n1\n1\n1\n\x1A", "a|b|300 301 303 |0|1000"},
        {"blanks the parser skips before a 1", "a\nb\n\v\f 1\n\t1\n\x81\x40" "1\n", "a|b|300 301 303 |0|1000"},
        {"blanks stay", " 12 \n 3\n", " 12 | 3||0|1000"},
        // A longer line than a read is cut, and the next line is the next setting.
        {"300-character first line", std::string(300, 'f') + "\n", std::string(255, 'f') + "|||0|1000"},
        {"300-character first line, then an offset", std::string(300, 'f') + "\n7\n", std::string(255, 'f') + "|7||0|1000"},
        {"255 characters then LF", std::string(255, 'f') + "\n7\n", std::string(255, 'f') + "|7||0|1000"},
        {"a long box line", "a\nb\n1" + std::string(300, ' ') + "x\n1\n", "a|b|300 301 |0|1000"},
    };
    for (const Case& c : cases) EXPECT_EQ(form_after(c.config), c.form) << c.what;
}

// Lines 6 and 7 fill 表ID and 裏ID as lines 1 and 2 fill theirs; a file without them leaves
// both as created.
TEST_F(StartupSettingsFile, LinesSixAndSevenFillTheIdentifiers) {
    struct Case {
        const char* what;
        std::string config;
        const char* omote;
        const char* ura;
    };
    const Case cases[] = {
        {"seven lines", "0123456789ABCDEF\n5\n1\n0\n1\n12345\n54321\n", "12345", "54321"},
        {"seven lines, CR LF, the last without a break", u8"a\r\nb\r\n0\r\n0\r\n0\r\n１２３４５\r\n 54321 "_cp932, u8"１２３４５"_cp932, " 54321 "},
        {"six lines", "a\nb\n0\n0\n0\n12345\n", "12345", ""},
        {"an empty line 6", "a\nb\n0\n0\n0\n\n54321\n", "", "54321"},
        {"five lines", "a\nb\n0\n0\n0\n", "", ""},
    };
    for (const Case& c : cases) {
        testing::write_file("config.txt", c.config);
        MemoryForm form;
        apply_startup_settings(form, *read_startup_settings());
        EXPECT_EQ(form.control_text(omote_id_edit_id), c.omote) << c.what;
        EXPECT_EQ(form.control_text(ura_id_edit_id), c.ura) << c.what;
    }
    // Read as the form reads a typed ID when a list is written.
    testing::write_file("config.txt", u8"0123456789ABCDEF\n0\n0\n0\n0\n１２３４５\n54321\n"_cp932);
    MemoryForm form;
    apply_startup_settings(form, *read_startup_settings());
    const FormReading reading = read_list_request(form);
    EXPECT_TRUE(reading.refusals.empty());
    EXPECT_EQ(reading.request.omote_id, 12345);
    EXPECT_EQ(reading.request.ura_id, 54321);
}

TEST_F(StartupSettingsFile, NoFileLeavesTheFormAsCreated) {
    // Must run before the first write_file, while the folder is still empty.
    EXPECT_FALSE(read_startup_settings().has_value());
    MemoryForm form;
    // Text put in beforehand would show an overwrite: the file has one line, hence no offset.
    form.set_control_text(offset_edit_id, "kept");
    testing::write_file("config.txt", "only a seed\n");
    apply_startup_settings(form, *read_startup_settings());
    EXPECT_EQ(form.control_text(seed_edit_id), "only a seed");
    EXPECT_EQ(form.control_text(offset_edit_id), "kept");  // a missing line changes nothing
}

}  // namespace
}  // namespace quillmarsh

// Button files from the pushbutton editor: a save and a load give the tables back byte for byte,
// a load shows output 001 on page 1, and a name that cannot be opened or a file that is not a
// whole button file is refused with the file error box, the tables untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "buttons/edbutens.h"
#include "buttons_test.h"
#include "harness/harness.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"

namespace {

using harness::Session;
using namespace buttons_test;

std::string tables_image()
{
    return std::string(reinterpret_cast<const char*>(button_tables), sizeof button_tables) +
           std::string(reinterpret_cast<const char*>(output_button_templates),
                       sizeof output_button_templates);
}

void scramble_tables(int salt)
{
    for (int k = 0; k < TEMPLATES * BUTTONS; k++)
        button_tables[k] = uint8_t(k * 11 + salt);
    for (int o = 0; o < CHANNELS; o++)
        output_button_templates[o] = uint8_t((o * 3 + salt) % 64);
}

void type_name(Session& s, const std::string& name)
{
    s.keys(name).key(KEY_ENTER);
}

TEST(ButtonFiles, SaveThenLoadGivesBackBothTablesAndShowsOutput001)
{
    Session s;
    start_up_image();
    scramble_tables(3);
    const std::string saved = tables_image();
    s.key(KEY_F5).check([](Session& s) {
        EXPECT_EQ(s.text(23, 6, 37), "╔════════[ SAVE BUTTN TBLE ]════════╗");
        EXPECT_EQ(s.cursor_x(), 35);
        EXPECT_EQ(s.cursor_y(), 7);
    });
    type_name(s, "STUDIO.BTN");
    s.check([&](Session& s) {
        EXPECT_EQ(s.read_file("STUDIO.BTN"), saved);
        EXPECT_EQ(s.text(63, 16, 12), "STUDIO.BTN  ");
        EXPECT_TRUE(s.colours_are(63, 16, 12, YELLOW, BLUE));
        EXPECT_FALSE(s.screen_contains("SAVE BUTTN TBLE"));
        scramble_tables(9);
    });
    // From output 006 on page 2, the load comes back to output 001, page 1, PB01.
    for (int k = 0; k < 5; k++)
        s.key(KEY_PGDN);
    s.key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_RIGHT);
    s.key(KEY_F6).check([](Session& s) { EXPECT_TRUE(s.screen_contains("LOAD BUTTN TBLE")); });
    type_name(s, "studio.btn");
    s.check([&](Session& s) {
        EXPECT_EQ(tables_image(), saved);
        EXPECT_EQ(s.text(63, 16, 12), "studio.btn  ");
        EXPECT_EQ(header_output(s), "001");
        EXPECT_EQ(header_label(s), output_label(0));
        EXPECT_EQ(header_template(s), number("%02d", output_button_templates[0] + 1));
        EXPECT_EQ(cell_at(s, 5, 5), expected_cell(0, button_of(output_button_templates[0], 0)));
        expect_cursor_on(s, 0, 0);
    });
    run_editor(s);
}

TEST(ButtonFiles, RefusedNamesAndFilesShowTheFileErrorBoxAndChangeNothing)
{
    const std::string good(4352, '\x01');
    std::string template_65 = good;
    template_65[4096 + 200] = 64;
    struct {
        const char* name;
        int key;  // F5 or F6
        const char* typed;
        std::string file;     // put in the directory under "BTN" first ("" for none)
        const char* message;  // in the error box, nullptr when the load goes through
    } cases[] = {
        {"save with an empty name", KEY_F5, "", "", " Unable To Open Specified File"},
        {"save over a folder", KEY_F5, "DIR", "", " Unable To Open Specified File"},
        {"load with an empty name", KEY_F6, "", "", " Unable To Open Specified File"},
        {"load of a file that is not there", KEY_F6, "NONE", "", " Unable To Open Specified File"},
        {"load of a file one byte short", KEY_F6, "BTN", good.substr(1), " Not A Button Table File"},
        {"load of an empty file", KEY_F6, "BTN", std::string(), " Not A Button Table File"},
        {"load naming template 65", KEY_F6, "BTN", template_65, " Not A Button Table File"},
        {"load of a longer file takes its first 4352 bytes", KEY_F6, "BTN", good + "extra", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        start_up_image();
        scramble_tables(5);
        const std::string before = tables_image();
        if (!c.file.empty() || std::string(c.name).find("empty file") != std::string::npos)
            s.write_file("BTN", c.file);
        mkdir((s.dir() + "/DIR").c_str(), 0755);
        std::string screen_before;
        s.key(KEY_RIGHT).check([&](Session& s) { screen_before = s.screen_snapshot(); });
        s.key(c.key);
        type_name(s, c.typed);
        if (c.message) {
            s.check([&](Session& s) {
                EXPECT_EQ(s.text(23, 6, 37), "╔════════[    FILE ERROR   ]════════╗");
                EXPECT_EQ(s.text(25, 7, 32), c.message + std::string(32 - std::strlen(c.message), ' '));
                EXPECT_EQ(s.text(25, 8, 26), "Hit ESC Key To Continue..,");
            });
            s.key(KEY_ESC);
            s.check([&](Session& s) {
                EXPECT_EQ(s.screen_snapshot(), screen_before) << s.screen_dump();
                EXPECT_EQ(tables_image(), before);
                EXPECT_EQ(s.text(63, 16, 12), " none..,    ");
            });
        } else {
            s.check([&](Session& s) {
                EXPECT_EQ(tables_image(), good);
                EXPECT_EQ(s.text(63, 16, 12), "BTN         ");
            });
        }
        run_editor(s);
    }
}

// What the name field takes: "." to "~", at most 12 of them; Backspace takes the last one back.
// ESC saves nothing.
TEST(ButtonFiles, NameFieldTakesTwelveFileCharacters)
{
    Session s;
    start_up_image();
    s.key(KEY_F5).key(KEY_BACKSPACE).keys("AB !,-CDEFGHIJKLMNO").key(KEY_BACKSPACE).keys("Z").key(KEY_ENTER);
    s.check([](Session& s) {
        EXPECT_TRUE(s.file_exists("ABCDEFGHIJKZ"));
        EXPECT_EQ(s.text(63, 16, 12), "ABCDEFGHIJKZ");
    });
    s.key(KEY_F5).keys("OTHER").key(KEY_ESC);
    s.check([](Session& s) {
        EXPECT_FALSE(s.file_exists("OTHER"));
        EXPECT_EQ(s.text(63, 16, 12), "ABCDEFGHIJKZ");
    });
    run_editor(s);
}

// The server's button file follows the controller's reports only: edits, loads and sends leave it.
TEST(ButtonFiles, ServerButtonFileIsNotRewrittenByTheEditor)
{
    Session s;
    start_up_image();
    run_server = 1;
    s.write_file("butns.ndf", "as published");
    s.keys("42").key(KEY_ENTER).key(KEY_CTRL_PGDN).key(KEY_F5);
    type_name(s, "B1");
    s.key(KEY_F6);
    type_name(s, "B1");
    s.key(KEY_F7).passes(2).check([](Session& s) {
        EXPECT_TRUE(s.file_exists("B1"));
        EXPECT_EQ(s.read_file("butns.ndf"), "as published");
    });
    run_editor(s);
}

}  // namespace

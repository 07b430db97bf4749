// The label tables: the record reader, the default label file, the comparison and the sort.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "alphas/edalphas.h"
#include "harness/harness.h"
#include "harness/work_dir.h"
#include "shell/dravik7.h"

namespace {

// Reads records from bytes into one slot until the reader reports the end.
std::vector<std::string> records_of(const std::string& bytes)
{
    // The stream is opened for reading only, so casting away const never leads to a write into the
    // string.
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    std::vector<std::string> out;
    char slot[ALPHA_SLOT];
    // Filling the slot with x leaves no terminator in it, so a reader that did not end its text
    // itself would show up as stray x's in the strings collected below.
    memset(slot, 'x', sizeof slot);
    while (read_alpha_record(file, slot) > 0)
        out.emplace_back(slot);
    fclose(file);
    return out;
}

// Clears each slot before copying at most 8 bytes, so nothing of an older, longer label stays
// behind a short one.
void set_all(char (*alphas)[ALPHA_SLOT], const char* label)
{
    for (int k = 0; k < CHANNELS; ++k) {
        memset(alphas[k], 0, ALPHA_SLOT);
        memcpy(alphas[k], label, strnlen(label, 8));
    }
}

// The sort's result holds the invariants every reader relies on.
void expect_sorted_inputs()
{
    // As many distinct indices as channels means that no index occurs twice in the sort table, so
    // no label is lost or doubled.
    std::set<int> seen;
    for (int k = 0; k < CHANNELS; ++k) {
        seen.insert(ialpha_sort_table[k]);
        EXPECT_STREQ(sorted_input_alphas[k], input_alphas[ialpha_sort_table[k]]) << k;
        // Comparing neighbours is enough for the whole order. Equal neighbours pass, because the
        // order among equals is checked by separate tests.
        if (k > 0) {
            EXPECT_LE(compare_alphas(sorted_input_alphas[k - 1], sorted_input_alphas[k]), 0) << k;
        }
    }
    EXPECT_EQ(seen.size(), size_t(CHANNELS));
}

}  // namespace

TEST(AlphaRecords, StopAfterEightBytesOrANewline)
{
    EXPECT_EQ(records_of("ABCDEFGHIJ"), (std::vector<std::string>{"ABCDEFGH", "IJ"}));
    // The newline is kept and counts as part of its record: "AB\n" ends after three bytes, and the
    // next record starts at C.
    EXPECT_EQ(records_of("AB\nCDEFGHIJKL"), (std::vector<std::string>{"AB\n", "CDEFGHIJ", "KL"}));
    // Eight characters fill a record before the newline is reached, so the newline becomes a
    // record of its own.
    EXPECT_EQ(records_of("IN 001  \nIN 002  \n"),
              (std::vector<std::string>{"IN 001  ", "\n", "IN 002  ", "\n"}));
    EXPECT_TRUE(records_of("").empty());
}

TEST(AlphaRecords, EndOfFileLeavesTheSlotUnchanged)
{
    char slot[ALPHA_SLOT] = "KEEPME  ";
    // A null buffer opened with "w+b" starts out empty, so the first read is already at the end.
    FILE* file = fmemopen(nullptr, 16, "w+b");
    EXPECT_EQ(read_alpha_record(file, slot), 0);
    EXPECT_STREQ(slot, "KEEPME  ");
    fclose(file);
}

// The cases fix the direction of the folding: '_' (0x5F) lies between 'Z' (0x5A) and 'a' (0x61),
// so it sorts after Z only if letters fold to upper case. The cases with \x80 and \xFF need bytes
// compared as unsigned values.
TEST(AlphaCompare, FoldsLettersOnlyAndRunsOverTheLongerLabel)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"camera 1", "CAMERA 1", 0},
        {"AZ      ", "A_      ", -1},  // '_' sorts after every letter
        {"A[", "Aa", 1},
        {"VT", "VTR 1   ", -1},  // a prefix comes first
        {"A\x80", "Az", 1},      // bytes above 127 after all ASCII
        {"\xFF", "~", 1},
        {"", "", 0},
        {"IN 010  ", "IN 009  ", 1},
    };
    for (const Case& c : cases) {
        int r = compare_alphas(c.a, c.b);
        // Only the sign of the result counts, not its size. Swapping the arguments must turn the
        // sign round, and equal labels must give 0 both ways.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        int back = compare_alphas(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// The sort is not stable: with 256 equal labels, entry 0 holds index 1, entry 254 holds index 255,
// and index 0 comes last.
TEST(AlphaSort, AllEqualLabelsComeOutOneToTwoFiftyFiveThenZero)
{
    reset_system_image();
    set_all(input_alphas, "        ");
    sort_inalphas();
    for (int k = 0; k < 255; ++k)
        EXPECT_EQ(ialpha_sort_table[k], k + 1) << k;
    EXPECT_EQ(ialpha_sort_table[255], 0);
    for (int k = 0; k < CHANNELS; ++k)
        EXPECT_STREQ(sorted_input_alphas[k], "        ");
}

TEST(AlphaSort, OrderOfEqualLabelsFollowsTheCarriedMaximum)
{
    // Worked through by hand: the first label greater than the carried one is carried to the
    // end of the range, so the first of the equal labels ends last.
    struct Case {
        const char* what;
        void (*fill)();
        std::vector<int> head, tail;  // the first and last entries of the sort table
    } cases[] = {
        {"letters differing only in case count as equal",
         [] {
             for (int k = 0; k < CHANNELS; ++k)
                 memcpy(input_alphas[k], k % 2 ? "cam 1   " : "CAM 1   ", 8);
         },
         {1, 2, 3},
         {254, 255, 0}},
        {"one smaller label first, the rest equal",
         [] {
             // Index 0 is the smallest and stays in front. Index 1 is then the first of the equal
             // labels and ends last, which gives 0, 2, 3 up to 255, then 1.
             set_all(input_alphas, "BBB     ");
             memcpy(input_alphas[0], "AAA     ", 8);
         },
         {0, 2, 3},
         {254, 255, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_system_image();
        c.fill();
        sort_inalphas();
        expect_sorted_inputs();
        for (size_t i = 0; i < c.head.size(); ++i)
            EXPECT_EQ(ialpha_sort_table[i], c.head[i]) << "entry " << i;
        for (size_t i = 0; i < c.tail.size(); ++i)
            EXPECT_EQ(ialpha_sort_table[253 + i], c.tail[i]) << "entry " << 253 + i;
        // The middle is the same in both cases: one low index has gone to the end, so each entry
        // here holds the index one above its own position.
        for (int k = 3; k < 253; ++k)
            EXPECT_EQ(ialpha_sort_table[k], k + 1) << "entry " << k;
    }
}

TEST(AlphaSort, LargestLabelEndsLast)
{
    // The reset also matters for the last loop, which expects the input sort table to be still all
    // zero.
    reset_system_image();
    set_all(output_alphas, "SAME    ");
    strcpy(output_alphas[10], "ZZZ     ");
    sort_outalphas();
    EXPECT_EQ(oalpha_sort_table[255], 10);
    EXPECT_STREQ(sorted_output_alphas[255], "ZZZ     ");
    // The output sort leaves the input tables alone.
    for (int k = 0; k < CHANNELS; ++k)
        EXPECT_EQ(ialpha_sort_table[k], 0);
}

TEST(AlphaSort, MixedLabelsComeOutAscendingWithTheirIndices)
{
    reset_system_image();
    // The fixed seed gives the same labels on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The set mixes both cases, the two signs that lie between them in ASCII, and bytes above 127,
    // where folding or signedness would change the order.
    const char alphabet[] = "AaBbZz_[ 09\x80\xFE";
    for (int k = 0; k < CHANNELS; ++k) {
        for (int i = 0; i < 8; ++i)
            input_alphas[k][i] = alphabet[random() % (sizeof alphabet - 1)];
        // The position runs from 0 to 8: 0 makes an empty label, while 8 keeps all eight
        // characters and only writes the terminator.
        input_alphas[k][random() % 9] = 0;  // some labels are shorter
    }
    // The copy takes in the bytes behind each terminator too, so the final memcmp shows that
    // sorting leaves the source labels untouched to the last byte.
    char before[CHANNELS][ALPHA_SLOT];
    memcpy(before, input_alphas, sizeof before);
    sort_inalphas();
    expect_sorted_inputs();
    EXPECT_EQ(memcmp(before, input_alphas, sizeof before), 0);
}

TEST(DefaultAlphas, FillBothTablesFromTheInstalledFile)
{
    harness::Session s;
    EXPECT_EQ(s.run_function(setup_default_alphas), harness::STILL_RUNNING);
    EXPECT_STREQ(input_alphas[0], "IN 001  ");
    EXPECT_STREQ(input_alphas[255], "IN 256  ");
    EXPECT_STREQ(output_alphas[0], "OUT 001 ");
    EXPECT_STREQ(output_alphas[255], "OUT 256 ");
}

TEST(DefaultAlphas, ShortAndNewlineFilesShiftWithoutComplaint)
{
    harness::Session s;
    std::string file = s.read_file("dfltalph.inf");
    // The whole file is 512 records of 8 bytes, 4096 in all. One byte less shortens only the last
    // record, which loses its trailing space.
    s.write_file("dfltalph.inf", file.substr(0, 4095));
    EXPECT_EQ(s.run_function(setup_default_alphas), harness::STILL_RUNNING);
    EXPECT_STREQ(output_alphas[254], "OUT 255 ");
    EXPECT_STREQ(output_alphas[255], "OUT 256");

    // Without this reset, labels from the first load could satisfy the checks on the second.
    reset_system_image();
    std::string lines;
    for (int k = 0; k < 512; ++k)
        lines += file.substr(k * 8, 8) + "\n";
    s.write_file("dfltalph.inf", lines);
    EXPECT_EQ(s.run_function(setup_default_alphas), harness::STILL_RUNNING);
    EXPECT_STREQ(input_alphas[0], "IN 001  ");
    EXPECT_STREQ(input_alphas[1], "\n");
    EXPECT_STREQ(input_alphas[2], "IN 002  ");
    EXPECT_STREQ(output_alphas[0], "IN 129  ");
}

TEST(DefaultAlphas, MissingFileEndsWithItsMessageAndCodeOne)
{
    harness::Session s;
    s.remove_file("dfltalph.inf");
    // The key is queued before the run because the error message waits for one.
    s.key(' ');
    EXPECT_EQ(s.run_function(setup_default_alphas), 1);
    EXPECT_EQ(s.stdout_text(), "Error Opening Default Alpha File.\r\nHit Any Key To Return To System..,");
}

TEST(DefaultAlphas, AFifoInPlaceOfTheFileIsAMissingFileNotAHang)
{
    harness::Session s;
    s.remove_file("dfltalph.inf");
    // An ordinary open of a FIFO for reading blocks until a writer opens it, so start-up has to
    // tell it from a regular file without waiting on it.
    harness::Fifo fifo(s.dir() + "/dfltalph.inf");
    s.key(' ');
    EXPECT_EQ(s.run_function(setup_default_alphas), 1);
    EXPECT_FALSE(fifo.finish()) << "start-up waited on the FIFO";
    EXPECT_EQ(s.stdout_text(), "Error Opening Default Alpha File.\r\nHit Any Key To Return To System..,");
}

TEST(DefaultAlphas, GeneratorReproducesTheInstalledFile)
{
    namespace fs = std::filesystem;
    harness::Session s;
    fs::path out = fs::path(s.dir()) / "made.inf";
    std::string command = std::string(DRAVIK7_BINARY_DIR) + "/mkdfltalph " + out.string();
    // This check must stop the test on failure, since there would be no output to read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string made = harness::file_bytes(out);
    fs::remove(out);
    // 256 input and 256 output labels of 8 bytes each, with no separators, make 4096.
    EXPECT_EQ(made.size(), 4096u);
    EXPECT_EQ(made, harness::file_bytes(fs::path(DRAVIK7_SOURCE_DIR) / "data" / "dfltalph.inf"));
}

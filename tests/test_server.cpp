// The network server exchange files: what the server finds after start-up, after a take report
// and at exit; the take requests it leaves; and files that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alphas/edalphas.h"
#include "harness/harness.h"
#include "harness/messages.h"
#include "harness/work_dir.h"
#include "link/serial.h"
#include "server/server.h"
#include "shell/dravik7.h"
#include "shell/image/exit_status.h"
#include "sim/wire.h"

namespace {

using harness::Session;
namespace fs = std::filesystem;

// "/N=Y" turns the file exchange on. A run with "/R=N" alone must leave the files untouched, as a
// later test checks.
const std::vector<std::string> SERVER_ON = {"/N=Y", "/R=N"};
// The order matters: the clean-up test uses an index into this table as the number of files
// already removed, so it has to follow the order in which delete_server_files works.
const char* const NDF_FILES[] = {"xptmap.ndf", "alpha.ndf", "inhbt.ndf", "butns.ndf", "status.ndf"};

// File contents compared without printing kilobytes: the sizes and the first offset that differs.
::testing::AssertionResult same_bytes(const std::string& got, const std::string& want)
{
    if (got == want)
        return ::testing::AssertionSuccess();
    // The scan stops at the end of the shorter string, so when one is a prefix of the other the
    // offset is the shorter size. "ab" against "abc" reports offset 2, "end" instead of 99.
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        at++;
    // The cast keeps bytes above 127 from printing as negative numbers, and the bound check lets
    // either string be the shorter one.
    auto byte = [](const std::string& text, size_t k) {
        return k < text.size() ? std::to_string(uint8_t(text[k])) : std::string("end");
    };
    return ::testing::AssertionFailure()
           << got.size() << " bytes where " << want.size() << " were expected; first difference at offset "
           << at << ": " << byte(got, at) << " instead of " << byte(want, at);
}

// Byte k holds the value k. This is the sort table of a list already in order, and its first 64
// bytes serve as one button template.
std::string identity_bytes()
{
    std::string bytes;
    for (int k = 0; k < 256; k++)
        bytes += char(k);
    return bytes;
}

// Output comes first here, while a request file holds the input first: the request 05 02 becomes
// take_bytes(2, 5).
std::string take_bytes(uint8_t output, uint8_t input)
{
    std::vector<uint8_t> message = sim::take_message(output, input);
    return std::string(message.begin(), message.end());
}

std::vector<uint8_t> map_message()
{
    return harness::map_message([](int) { return uint8_t(0); });
}

// Everything in the captured line output since it was last cleared. Tests that compare it exactly
// call clear_line_out first, so that start-up traffic does not count.
std::string sent(const Session& s)
{
    std::vector<uint8_t> out = s.line_out();
    return std::string(out.begin(), out.end());
}

// Labels as the server expects them: ascending, case folded, each followed by nothing.
std::string sorted_block(const std::vector<std::string>& labels, std::string* order)
{
    // Channel numbers are sorted instead of the labels themselves, because the file needs both the
    // labels in order and the table saying which channel each one came from.
    std::vector<int> index(labels.size());
    for (size_t k = 0; k < index.size(); k++)
        index[k] = int(k);
    // The folded copy is used for comparing; the block keeps the label's own case. "zulu" sorts as
    // "ZULU" but is written as "zulu".
    auto fold = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        return text;
    };
    // A stable sort keeps equal labels in channel order. With a plain sort their bytes in the
    // order table could come out either way and the comparison would be unreliable.
    std::stable_sort(index.begin(), index.end(),
                     [&](int a, int b) { return fold(labels[a]) < fold(labels[b]); });
    std::string block;
    order->clear();
    for (int k : index) {
        block += labels[k];
        *order += char(k);
    }
    return block;
}

TEST(ServerFiles, StartUpPublishesAllFiveInTheirLayouts)
{
    Session s;
    EXPECT_EQ(s.passes(1).run(SERVER_ON), harness::STILL_RUNNING);

    // 257 bytes are the change counter followed by one byte for each of 256 outputs. The first
    // write stores counter 0, and every output still shows input 0.
    EXPECT_TRUE(same_bytes(s.read_file("xptmap.ndf"), std::string(257, '\0')));
    EXPECT_EQ(s.read_file("status.ndf"), std::string(1, '\0'));
    // 256 times 256 cells, each the character '0' and not a zero byte.
    EXPECT_TRUE(same_bytes(s.read_file("inhbt.ndf"), std::string(65536, '0')));

    // 64 templates of 64 bytes, each counting 0 to 63, make 4096 bytes. The 256 zero bytes after
    // them bring the file to 4352.
    std::string identity_templates;
    for (int t = 0; t < 64; t++)
        identity_templates += identity_bytes().substr(0, 64);
    EXPECT_TRUE(same_bytes(s.read_file("butns.ndf"), identity_templates + std::string(256, '\0')));

    // The default labels are already in order, so the sort tables come out as 0..255.
    std::string defaults = s.read_file("dfltalph.inf");
    // 256 labels of 8 bytes for the inputs, then the same for the outputs. The assertion stops the
    // test here because substr(2048) throws on a shorter string.
    ASSERT_EQ(defaults.size(), 4096u);
    EXPECT_TRUE(same_bytes(s.read_file("alpha.ndf"), defaults.substr(0, 2048) + identity_bytes() +
                                                         defaults.substr(2048) + identity_bytes()));
}

TEST(ServerFiles, AlphaFileSortsFirstAndWritesLabelsWithoutTerminators)
{
    Session s;
    std::vector<std::string> inputs, outputs_;
    // run_function calls the code without the program's command line, so the exchange has to be
    // switched on by hand and the labels set up first.
    s.run_function([&] {
        run_server = 1;
        setup_default_alphas();
        // Copying exactly 8 bytes leaves the terminator in the ninth alone, which the string
        // copies in the loop below depend on.
        memcpy(input_alphas[0], "zulu    ", 8);
        memcpy(input_alphas[7], "Alpha   ", 8);
        strcpy(input_alphas[3], "ab");  // a short record: the file loses six bytes
        memcpy(output_alphas[200], "A       ", 8);
        // The labels are copied as C strings, so the short record enters the expected block as two
        // characters, just as it must in the file.
        for (int k = 0; k < 256; k++) {
            inputs.push_back(input_alphas[k]);
            outputs_.push_back(output_alphas[k]);
        }
        EXPECT_EQ(write_server_alpha_file(), 1);
    });
    std::string in_order, out_order;
    std::string expected = sorted_block(inputs, &in_order);
    expected += in_order;
    expected += sorted_block(outputs_, &out_order);
    expected += out_order;
    // The full size is twice 2048 bytes of labels plus 256 of sort table, 4608; "ab" is six
    // characters short of its 8.
    EXPECT_EQ(s.read_file("alpha.ndf").size(), 4608u - 6);
    EXPECT_TRUE(same_bytes(s.read_file("alpha.ndf"), expected));
}

TEST(ServerFiles, TakeReportChangesOnlyTheCounterAndThatOutput)
{
    Session s;
    std::string before;
    s.passes(1)
        .check([&](Session& s) { before = s.read_file("xptmap.ndf"); })
        .line_in(sim::take_message(37, 200))
        .until([] { return outputs[37] == 200; })
        .check([&](Session& s) {
            // Output n is stored at offset n + 1, behind the counter, so output 37 is byte 38.
            // Comparing the whole file shows that no other byte moved.
            std::string expected = before;
            expected[0] = 1;  // the start-up write stored 0
            expected[38] = char(200);
            EXPECT_TRUE(same_bytes(s.read_file("xptmap.ndf"), expected));
        });
    EXPECT_EQ(s.run(SERVER_ON), harness::STILL_RUNNING);
}

TEST(ServerFiles, ChangeCounterRunsTo254ThenStartsAgain)
{
    Session s;
    std::vector<int> stored;
    s.run_function([&] {
        run_server = 1;
        for (int k = 0; k < 256; k++) {
            ASSERT_EQ(write_server_xpoint_file(), 1);
            // Read back as unsigned, or 254 would be stored as a negative number where char is
            // signed.
            stored.push_back(uint8_t(s.read_file("xptmap.ndf")[0]));
        }
        // The in-place update shares the counter.
        ASSERT_EQ(write_server_take(9), 1);
        stored.push_back(uint8_t(s.read_file("xptmap.ndf")[0]));
    });
    // A failed ASSERT inside the lambda leaves just the lambda, so the size is checked again
    // before the fixed indexes below. Writes 0 to 254 store their own number, write 255 stores 0,
    // and the take after them stores 1.
    ASSERT_EQ(stored.size(), 257u);
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ(stored[1], 1);
    EXPECT_EQ(stored[254], 254);
    EXPECT_EQ(stored[255], 0);
    EXPECT_EQ(stored[256], 1);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), 255), 0);
}

// The heartbeat judges the link once a second: a poll reply within the second means connected,
// two seconds without one mean not.
TEST(ServerFiles, StatusFileFollowsTheHeartbeatButWaitsDuringRetrieval)
{
    Session s;
    const std::vector<uint8_t> poll_reply = {sim::POLL_REPLY};
    // The file is read afresh at each call. The steps below are run later, by s.run, so this
    // lambda and the reply it is used with must live until then.
    auto status = [&s] { return s.read_file("status.ndf"); };
    s.passes(1)
        .line_in(map_message())
        .until([] { return got_mcu_xmap == 1; })
        .advance(1000)
        .line_in(poll_reply)
        .advance(1000)
        .passes(1)
        .check([&](Session&) {
            // The link state is asserted before the file, so a failure tells whether the heartbeat
            // or the file write went wrong.
            ASSERT_EQ(connected, 1);
            EXPECT_EQ(status(), "\x01");
        })
        .advance(1000)
        .passes(1)
        .advance(1000)
        .passes(1)
        .check([&](Session&) {
            ASSERT_EQ(connected, 0);
            EXPECT_EQ(status(), std::string(1, '\0'));
        })
        // The link comes back while the retrieval box is up: the file keeps the old state, also
        // after the box has closed, until the next change.
        .key('7')
        .until([] { return screen_active == SCREEN_RETRIEVAL; })
        .advance(1000)
        .line_in(poll_reply)
        .advance(1000)
        .passes(1)
        .check([&](Session&) {
            // Memory and file differ on purpose here: the program already knows the link is back,
            // while the file must still hold 0.
            ASSERT_EQ(connected, 1);
            EXPECT_EQ(status(), std::string(1, '\0'));
        })
        .key(27)
        .until([] { return screen_active == SCREEN_MAIN_MENU; })
        .passes(2)
        .check([&](Session&) { EXPECT_EQ(status(), std::string(1, '\0')); });
    EXPECT_EQ(s.run(SERVER_ON), harness::STILL_RUNNING);
}

TEST(ServerRequests, EachCompleteRequestBecomesOneTakeAndIsDeleted)
{
    struct Case {
        const char* what;
        // Built with an explicit length, since a request may contain a zero byte that would end a
        // C string: input 255 to output 0 is FF 00.
        std::string request;
        std::string take;  // bytes sent; empty for none
        bool left;         // the request file stays for the next turn
    } cases[] = {
        {"input 5 to output 2", std::string("\x05\x02", 2), take_bytes(2, 5), false},
        {"one byte: the server is still writing", std::string("\x05", 1), "", true},
        {"empty", "", "", true},
        {"a third byte is ignored", std::string("\x05\x02\x09", 3), take_bytes(2, 5), false},
        {"input 255 to output 0", std::string("\xFF\x00", 2), take_bytes(0, 255), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.passes(1)
            .check([&](Session& s) {
                s.clear_line_out();
                s.write_file("xpt00001.wcf", c.request);
            })
            .passes(2)
            .check([&](Session& s) {
                // An exact comparison, so a second take for the same request fails as surely as a
                // missing one, although two passes go by.
                EXPECT_EQ(sent(s), c.take);
                EXPECT_EQ(s.file_exists("xpt00001.wcf"), c.left);
            });
        EXPECT_EQ(s.run(SERVER_ON), harness::STILL_RUNNING);
    }
}

TEST(ServerRequests, ARequestThatWillNotGoIsTakenOnlyOnce)
{
    Session s;
    std::string sent_while_stuck;
    s.run_function([&] {
        run_server = 1;
        // The start-up code does not run here, so the ports must be set up before a take can be
        // sent and captured.
        setup_ports();
        s.write_file("xpt00001.wcf", std::string("\x05\x02", 2));
        {
            // A working directory where nothing can be removed, for root too.
            harness::OrdinaryUser guard(s.dir(), 0555);
            for (int pass = 0; pass < 3; pass++)
                read_workstation_files();
        }
        EXPECT_TRUE(s.file_exists("xpt00001.wcf"));
        // Copied now because the output is never cleared: the next take is appended to it, and the
        // last check expects both in order.
        sent_while_stuck = sent(s);
        // The server replaces it with another request, which can be removed again.
        s.write_file("xpt00001.wcf", std::string("\x06\x03", 2));
        read_workstation_files();
        EXPECT_FALSE(s.file_exists("xpt00001.wcf"));
    });
    EXPECT_EQ(sent_while_stuck, take_bytes(2, 5));
    EXPECT_EQ(sent(s), take_bytes(2, 5) + take_bytes(3, 6));
}

// Read calls the process has made so far.
long read_calls()
{
    // Linux counts the process's read calls in the "syscr:" line of this file. The count covers
    // reads of every kind, including those made here; -1 means the line could not be found.
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return -1;
}

TEST(ServerRequests, ARequestFileThatStaysUnreadableIsNotTriedAgainUntilItChanges)
{
    // One turn makes all its attempts at a short request; the turns after it leave the file
    // alone while it stays as it was, and take it as soon as the server has finished it.
    for (const char* unfinished : {"\x05", ""}) {
        SCOPED_TRACE(std::string("request of ") + std::to_string(strlen(unfinished)) + " bytes");
        Session s;
        long before = 0, after = 0;
        s.passes(1)
            .check([&](Session& s) {
                s.clear_line_out();
                s.write_file("xpt00001.wcf", unfinished);
            })
            .passes(2)
            .check([&](Session&) { before = read_calls(); })
            .passes(20)
            .check([&](Session& s) {
                // Counted before the finished request is written, so that reading it does not
                // enter the total.
                after = read_calls();
                EXPECT_EQ(sent(s), "");
                s.write_file("xpt00001.wcf", std::string("\x05\x02", 2));
            })
            .passes(2)
            .check([&](Session& s) {
                EXPECT_EQ(sent(s), take_bytes(2, 5));
                EXPECT_FALSE(s.file_exists("xpt00001.wcf"));
            });
        EXPECT_EQ(s.run(SERVER_ON), harness::STILL_RUNNING);
        ASSERT_GE(before, 0) << "no /proc/self/io here";
        // Fewer than 100 calls in 20 passes is under five a pass on average, for the whole
        // process. Repeating the full set of attempts every turn is what this bound is meant to
        // catch.
        EXPECT_LT(after - before, 100) << "read calls in 20 passes";
    }
}

TEST(ServerRequests, AFifoAsTheRequestFileIsNoRequestAndNoHang)
{
    Session s;
    // Created in one step and examined in a later one, so it is held outside both. It appears
    // after the first pass, when start-up is over.
    std::unique_ptr<harness::Fifo> fifo;
    s.passes(1)
        .check([&](Session& s) {
            s.clear_line_out();
            fifo = std::make_unique<harness::Fifo>(s.dir() + "/xpt00001.wcf");
        })
        .passes(5)
        .check([&](Session& s) {
            EXPECT_EQ(sent(s), "");
            EXPECT_FALSE(fifo->finish()) << "the program waited on the FIFO";
        })
        .signal(SIGTERM);
    EXPECT_EQ(s.run(SERVER_ON), 0);
}

TEST(ServerFiles, WithTheExchangeOffNothingIsCreatedReadOrDeleted)
{
    Session s;
    // Known contents make an overwrite as visible as a deletion.
    for (const char* name : NDF_FILES)
        s.write_file(name, "server's");
    s.write_file("xpt00001.wcf", std::string("\x05\x02", 2));
    s.passes(3).check([](Session& s) { s.clear_line_out(); }).passes(3).key('8');
    EXPECT_EQ(s.run({"/R=N"}), 0);

    for (const char* name : NDF_FILES)
        EXPECT_EQ(s.read_file(name), "server's") << name;
    EXPECT_TRUE(s.file_exists("xpt00001.wcf"));
    EXPECT_EQ(sent(s).find('\xFE'), std::string::npos);
}

TEST(ServerFiles, SavingExitRemovesTheFilesButNotTheRequest)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool exit_file_blocked;
        bool removed;
    } cases[] = {
        {"saving exit", {"/N=Y", "/R=N"}, false, true},
        {"exit without saving", {"/N=Y", "/R=N", "/Q=N"}, false, false},
        {"exit file cannot be written", {"/N=Y", "/R=N"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        // A one-byte request is never taken, so it is still there at the exit.
        s.write_file("xpt00001.wcf", std::string("\x05", 1));
        // A directory of that name keeps the exit file from being opened for writing. The exchange
        // files must then stay, because the exit did not save.
        if (c.exit_file_blocked)
            fs::create_directory(fs::path(s.dir()) / "SYSCLOSE.INF");
        // The second key answers the box of a failed exit-file write.
        s.passes(1).key('8').key(13);
        EXPECT_EQ(s.run(c.args), c.exit_file_blocked ? EXIT_NOT_SAVED : EXIT_NORMAL);
        for (const char* name : NDF_FILES)
            EXPECT_EQ(s.file_exists(name), !c.removed) << name;
        EXPECT_TRUE(s.file_exists("xpt00001.wcf"));
    }
}

TEST(ServerFiles, CleanUpStopsAtTheFirstFileThatWillNotGo)
{
    struct Case {
        const char* missing;
        int removed;  // files removed, in clean-up order
    } cases[] = {
        {nullptr, 5},
        {"xptmap.ndf", 0},
        {"butns.ndf", 3},
        {"status.ndf", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing ? c.missing : "none missing");
        Session s;
        for (const char* name : NDF_FILES)
            if (c.missing == nullptr || strcmp(name, c.missing) != 0)
                s.write_file(name, "x");
        s.run_function([] {
            run_server = 1;
            delete_server_files();
        });
        for (int k = 0; k < 5; k++) {
            // The missing file itself is skipped. Without "butns.ndf", at index 3, the files at 0
            // to 2 are gone, and "status.ndf" at index 4 must remain because the clean-up stopped
            // before it.
            if (c.missing == nullptr || strcmp(NDF_FILES[k], c.missing) != 0) {
                EXPECT_EQ(s.file_exists(NDF_FILES[k]), k >= c.removed) << NDF_FILES[k];
            }
        }
    }
}

// A directory where the file should be fails for every user, root included; /dev/full takes the
// open and fails the write.
enum Obstacle { DIRECTORY, FULL_DISK };

void block(Session& s, const char* name, Obstacle obstacle)
{
    fs::path path = fs::path(s.dir()) / name;
    // Clears whatever holds the name, since neither a directory nor a link can be created over an
    // existing file.
    fs::remove_all(path);
    if (obstacle == DIRECTORY)
        fs::create_directory(path);
    else
        fs::create_symlink("/dev/full", path);
}

void unblock(Session& s, const char* name)
{
    // remove_all does not follow links, so this deletes the link and leaves /dev/full alone.
    fs::remove_all(fs::path(s.dir()) / name);
}

TEST(ServerBadFiles, WritersGiveUpSilentlyAndTheNextEventWritesAgain)
{
    struct Writer {
        const char* file;
        int (*write)();
        size_t size;
    } writers[] = {
        {"xptmap.ndf", write_server_xpoint_file, 257},   {"alpha.ndf", write_server_alpha_file, 4608},
        {"butns.ndf", write_server_buttons_file, 4352},  {"status.ndf", write_server_status_file, 1},
        {"inhbt.ndf", write_server_inhibit_file, 65536},
    };
    for (Obstacle obstacle : {DIRECTORY, FULL_DISK}) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.file) +
                         (obstacle == DIRECTORY ? " as a directory" : " on a full disk"));
            Session s;
            s.run_function([&] {
                run_server = 1;
                setup_default_alphas();
                block(s, w.file, obstacle);
                // The writers return 0 on failure and 1 on success. The second call shows that a
                // failure leaves nothing behind that blocks the next write.
                EXPECT_EQ(w.write(), 0);
                unblock(s, w.file);
                EXPECT_EQ(w.write(), 1);
            });
            EXPECT_EQ(s.read_file(w.file).size(), w.size);
        }
    }
}

TEST(ServerBadFiles, TakeUpdateNeverCreatesTheMapFile)
{
    for (Obstacle obstacle : {DIRECTORY, FULL_DISK}) {
        Session s;
        s.run_function([&] {
            run_server = 1;
            // A take update changes bytes in a map that is already there. With no map file it must
            // fail and leave none, as a file made from a single take would lack the other outputs.
            EXPECT_EQ(write_server_take(3), 0);
            EXPECT_FALSE(s.file_exists("xptmap.ndf"));
            block(s, "xptmap.ndf", obstacle);
            EXPECT_EQ(write_server_take(3), 0);
            unblock(s, "xptmap.ndf");
            // The whole map has to be written first to give the take a file to update; output 3
            // then lands at offset 4.
            EXPECT_EQ(write_server_xpoint_file(), 1);
            outputs[3] = 7;
            EXPECT_EQ(write_server_take(3), 1);
        });
        std::string map = s.read_file("xptmap.ndf");
        ASSERT_EQ(map.size(), 257u);
        EXPECT_EQ(map[4], 7);
        // Failed attempts used no counter values: the whole map stored 0, the take 1.
        EXPECT_EQ(map[0], 1);
    }
}

TEST(ServerBadFiles, TerminalRunsOnWhenNoFileCanBeWritten)
{
    Session s;
    // Blocked before the run starts, so the start-up writes fail as well as those after the take
    // report and the clean-up at exit.
    for (const char* name : NDF_FILES)
        block(s, name, DIRECTORY);
    block(s, "xpt00001.wcf", DIRECTORY);  // a request that can never be read
    std::string menu_row;
    s.passes(3)
        .check([&](Session& s) {
            s.clear_line_out();
            // Kept to compare with later: the failed writes after the take report must put no
            // message over this row.
            menu_row = s.row_text(1);
        })
        .line_in(sim::take_message(1, 2))
        .until([] { return outputs[1] == 2; })
        .passes(3)
        .check([&](Session& s) {
            EXPECT_EQ(s.row_text(1), menu_row) << s.screen_dump();
            EXPECT_TRUE(fs::is_directory(fs::path(s.dir()) / "xpt00001.wcf"));
            EXPECT_EQ(sent(s), "");
        })
        .key('8');
    // Files that could be neither written nor removed must not change the exit code.
    EXPECT_EQ(s.run(SERVER_ON), 0);
    for (const char* name : NDF_FILES)
        EXPECT_TRUE(fs::is_directory(fs::path(s.dir()) / name)) << name;
}

}  // namespace

// The help box as the operator meets it: from F1's call of the viewer to the box on the terminal.
//
// First the real presenter draws the main menu on a pseudo-terminal that a reader thread drains
// like a terminal emulator would; the viewer is opened over it again and again, and the figure
// printed is the time from the call to the reader holding the box's title (reading the file,
// saving the rectangle, drawing 61 x 18 cells and the text, presenting them, the pty), median,
// 99th percentile and worst, with the bytes the terminal is sent to open and to close the box.
// The Google Benchmark then times the headless part alone: from the call to the box drawn in the
// cells, at the viewer's first look for input. Each opening is closed by an ESC put in the
// keyboard buffer at that first look.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_pty_rig.h"
#include "harness/scripted_line.h"
#include "harness/work_dir.h"
#include "link/serial.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/console_input.h"
#include "platform/hardware.h"
#include "platform/line.h"
#include "platform/presenter.h"
#include "shell/dravik7.h"
#include "shell/kit/help_box.h"
#include "shell/kit/input.h"
#include "shell/menu.h"

namespace {

using bench::bench_clock;

const uint16_t ESC_KEY = 0x011B;

// The main menu as the program shows it, on COM2 with a quiet controller.
std::shared_ptr<harness::LineState> line = std::make_shared<harness::LineState>();

void open_menu()
{
    bench::power_on_scripted(line);
    menu_screen();
}

// Stands between the program and the presenter (or none): at the viewer's first look for input
// the box is drawn; it notes the time, waits for the reader to have the title when there is
// one, and puts ESC in the keyboard buffer so that the viewer closes.
class FirstLook : public pc::ConsoleBackend {
public:
    FirstLook(pc::ConsoleBackend* inner, const bench::PtyReader* reader) : inner_(inner), reader_(reader) {}
    void arm()
    {
        armed_ = true;
        titles_before_ = reader_ ? reader_->marks() : 0;
    }
    bench_clock::time_point drawn_at() const { return drawn_at_; }
    void poll(int) override
    {
        if (inner_)
            inner_->poll(0);
        if (!armed_)
            return;
        armed_ = false;
        drawn_at_ = bench_clock::now();
        // The title comes as one run of text; a terminal that never shows it ends the wait.
        auto give_up = bench_clock::now() + std::chrono::seconds(2);
        if (reader_)
            while (reader_->marks() == titles_before_ && bench_clock::now() < give_up)
                std::this_thread::yield();
        pc::push_key(ESC_KEY);
    }
    void shutdown() override
    {
        if (inner_)
            inner_->shutdown();
    }

private:
    pc::ConsoleBackend* inner_;
    const bench::PtyReader* reader_;
    bool armed_ = false;
    long titles_before_ = 0;
    bench_clock::time_point drawn_at_{};
};

void presenter_figures()
{
    int master = -1, slave = -1;
    if (!bench::open_terminal_pty(&master, &slave))
        return;
    const int openings = 300;
    std::vector<double> latency_us;
    long open_bytes = 0, close_bytes = 0;
    {
        bench::PtyReader reader(master, "QRX System Control Help Screen");  // notes the box's title
        open_menu();
        std::unique_ptr<pc::ConsoleBackend> terminal = pc::make_terminal_backend_on(slave, slave, true);
        FirstLook look(terminal.get(), &reader);
        pc::set_console_backend(&look);
        look.poll(0);  // takes the terminal over and shows the menu
        reader.settle(50);
        for (int k = 0; k < openings; ++k) {
            long before = reader.bytes();
            look.arm();
            auto start = bench_clock::now();
            if (display_help(10, 3, "xpoint.hlp") == HELP_FILE_MISSING) {
                std::fprintf(stderr, "xpoint.hlp is missing\n");
                break;
            }
            latency_us.push_back(
                std::chrono::duration<double, std::micro>(reader.last_mark() - start).count());
            long opened = reader.bytes();
            look.poll(0);  // presents the restored menu
            reader.settle(5);
            open_bytes += opened - before;
            close_bytes += reader.bytes() - opened;
        }
        look.shutdown();
        pc::set_console_backend(nullptr);
        reader.settle(20);
    }
    close(slave);
    close(master);
    if (latency_us.empty())
        return;
    std::sort(latency_us.begin(), latency_us.end());
    std::printf(
        "help box, call to title on the terminal through the presenter (%zu openings): median %.1f us, "
        "99th percentile %.1f us, worst %.1f us\n",
        latency_us.size(), latency_us[latency_us.size() / 2], latency_us[latency_us.size() * 99 / 100],
        latency_us.back());
    std::printf("bytes to the terminal: about %ld to open the box, %ld to close it\n",
                open_bytes / long(latency_us.size()), close_bytes / long(latency_us.size()));
    std::fflush(stdout);
}

// Headless: the call to the box in the cells (file read, rectangle saved, frame, text).
void BM_HelpOpenToDrawn(benchmark::State& state)
{
    open_menu();
    FirstLook look(nullptr, nullptr);
    pc::set_console_backend(&look);
    for (auto _ : state) {
        look.arm();
        auto start = bench_clock::now();
        display_help(10, 3, "xpoint.hlp");
        state.SetIterationTime(std::chrono::duration<double>(look.drawn_at() - start).count());
    }
    pc::set_console_backend(nullptr);
}
BENCHMARK(BM_HelpOpenToDrawn)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The installation's help file, in a scratch working folder.
    harness::WorkDir dir;
    presenter_figures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

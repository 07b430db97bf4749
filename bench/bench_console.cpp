// What the operator feels of the console: bytes sent to the terminal for a full main-menu draw
// and for a redraw that changes nothing, the cost of decoding terminal input, the time from a
// key press to the changed screen, and from start-up to the drawn main menu. The last two run
// the real program on a pseudo-terminal against the built-in simulated frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/console_reset.h"
#include "platform/key_decoder.h"
#include "platform/presenter.h"
#include "shell/menu.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Reads what the terminal has been sent until it has been quiet for quiet_ms.
std::string drain(int fd, int quiet_ms = 20)
{
    std::string out;
    char buf[16384];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, quiet_ms) > 0) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
    }
    return out;
}

// Reads until text has been seen; false after timeout_ms.
bool wait_for(int fd, const std::string& text, int timeout_ms, std::string* seen = nullptr)
{
    std::string out;
    char buf[16384];
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) > 0) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                return false;
            out.append(buf, size_t(n));
            if (out.find(text) != std::string::npos) {
                if (seen)
                    *seen = out;
                return true;
            }
        }
    }
    return false;
}

struct PtyPresenter {
    int master = -1, slave = -1;
    std::unique_ptr<pc::ConsoleBackend> backend;
    PtyPresenter()
    {
        setenv("TERM", "xterm-256color", 1);
        winsize ws{25, 80, 0, 0};
        openpty(&master, &slave, nullptr, nullptr, &ws);
        pc::reset_console();
        backend = pc::make_terminal_backend_on(slave, slave, true);
        pc::set_console_backend(backend.get());
        backend->poll(0);
        drain(master);
    }
    ~PtyPresenter()
    {
        pc::set_console_backend(nullptr);
        backend.reset();
        close(master);
        close(slave);
    }
};

void BM_FullMainMenuDraw(benchmark::State& state)
{
    PtyPresenter t;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        textattr(0x07);
        window(1, 1, 80, 25);
        clrscr();
        t.backend->poll(0);
        drain(t.master, 5);
        state.ResumeTiming();
        menu_screen();
        t.backend->poll(0);
        state.PauseTiming();
        bytes = drain(t.master, 5).size();
        state.ResumeTiming();
    }
    state.counters["bytes_per_draw"] = double(bytes);
}
// A fixed count, as below: the untimed quiet after each draw is most of a pass, and left to
// itself the library would run passes until the timed part alone reached its minimum.
BENCHMARK(BM_FullMainMenuDraw)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_RedrawThatChangesNothing(benchmark::State& state)
{
    PtyPresenter t;
    menu_screen();
    t.backend->poll(0);
    drain(t.master);
    size_t bytes = 0;
    for (auto _ : state) {
        menu_screen();
        t.backend->poll(0);
        state.PauseTiming();
        bytes += drain(t.master, 2).size();
        state.ResumeTiming();
    }
    state.counters["bytes_total"] = double(bytes);
}
// A fixed count: each pass also waits out a short quiet on the terminal, which is not timed.
BENCHMARK(BM_RedrawThatChangesNothing)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_DecodeTerminalInput(benchmark::State& state)
{
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += "abc\033[A\033OB\033[5;5~\xc3\xa9\033[<35;40;12M\033[<0;40;12M\033[<0;40;12m\r";
    std::vector<pc::InputEvent> out;
    for (auto _ : state) {
        pc::KeyDecoder d;
        out.clear();
        d.feed(input.data(), input.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_DecodeTerminalInput);

// The real program on a pty in a scratch directory with the installed data.
struct Program {
    int master = -1;
    pid_t pid = -1;
    fs::path dir;
    Program()
    {
        char pattern[] = "/tmp/dravik7-bench-XXXXXX";
        dir = mkdtemp(pattern);
        for (const auto& e : fs::directory_iterator(fs::path(DRAVIK7_SOURCE_DIR) / "data"))
            fs::copy(e.path(), dir / e.path().filename());
        winsize ws{25, 80, 0, 0};
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("DRAVIK7_COM2", "sim", 1);
            std::string exe = std::string(DRAVIK7_BINARY_DIR) + "/dravik7";
            execl(exe.c_str(), exe.c_str(), "/R=N", "/Q=N", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            drain(master, 50);
            waitpid(pid, nullptr, 0);
        }
        close(master);
        fs::remove_all(dir);
    }
};

constexpr const char* MENU_TITLE = "MAIN SYSTEM CONTROL MENU";

void BM_StartupToDrawnMainMenu(benchmark::State& state)
{
    for (auto _ : state) {
        auto start = Clock::now();
        Program p;
        bool drawn = wait_for(p.master, MENU_TITLE, 5000);
        auto took = std::chrono::duration<double>(Clock::now() - start).count();
        if (!drawn) {
            state.SkipWithError("the main menu never appeared");
            return;
        }
        state.SetIterationTime(took);
    }
}
BENCHMARK(BM_StartupToDrawnMainMenu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_KeyToScreen(benchmark::State& state)
{
    Program p;
    if (!wait_for(p.master, MENU_TITLE, 5000)) {
        state.SkipWithError("the main menu never appeared");
        return;
    }
    drain(p.master, 100);
    bool down = true;
    for (auto _ : state) {
        // Down from item 1 redraws item 2 highlighted; Up goes back.
        const char* key = down ? "\033[B" : "\033[A";
        const char* shows = down ? "Edit Output Alpha" : "Edit Input Alpha";
        auto start = Clock::now();
        if (write(p.master, key, 3) != 3 || !wait_for(p.master, shows, 2000)) {
            state.SkipWithError("the key did not reach the screen");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        down = !down;
        state.PauseTiming();
        drain(p.master, 5);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyToScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();

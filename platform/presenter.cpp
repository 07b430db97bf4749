// The ncurses presenter. ncurses only draws here: the terminal's input is read from its fd by the
// presenter itself and decoded by KeyDecoder, because ncurses' own input cannot report a pointer
// that moves with no button held (any-motion mode 1003 is asked for directly) and gives modified
// keys only as terminal-specific extended codes.
//
// When the screen's generation has moved on, only the cells that differ from what was last
// presented are copied into stdscr, and only those are sent, once per present, so a report that
// changes one cell costs one cell and an idle program writes nothing. ncurses draws whole screens
// (take-over, resize, the too-small notice); the few cells of an ordinary change are written here
// with the terminal's own strings, looked up once, because ncurses' update formats every colour
// and move anew: most of the CPU a take report cost. Before ncurses draws again the terminal is put
// back in the state ncurses believes (normal attributes, its pair 0) and ncurses repaints it all.
#include "platform/presenter.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <unordered_map>
#include <vector>

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include "platform/colours.h"
#include "platform/console_backend.h"
#include "platform/console_input.h"
#include "platform/console_internal.h"
#include "platform/cp437.h"
#include "platform/diagnostic.h"
#include "platform/hardware.h"
#include "platform/key_decoder.h"
#include "platform/program_exit.h"
#include "platform/screen_cells.h"
#include "platform/steady_time.h"
#include "platform/wait.h"
#include "platform/wait_descriptors.h"

namespace pc {
namespace {

// How long the terminal must be quiet before a lone ESC counts as the Esc key.
constexpr int ESC_QUIET_MS = 50;  // room for a sequence split across packets (ssh)
// A look for input this soon after a wait ended is left to the next wait.
constexpr long LOOK_AGAIN_US = 1000;
constexpr const char MOUSE_ON[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr const char MOUSE_OFF[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
// ncurses keeps sizes in shorts and a cell for every position: tens of thousands of rows or
// columns crash it. The screen is 80 x 25, so a larger window is used as its top-left part.
constexpr int LARGEST_SIDE = 500;

int clamped_side(int n) { return n > LARGEST_SIDE ? LARGEST_SIDE : n; }

int environment_size(const char* name) {
    const char* value = getenv(name);
    return value ? atoi(value) : 0;
}

// What emergency_restore_terminal needs, prepared before the terminal is changed.
struct Emergency {
    volatile sig_atomic_t armed = 0;
    int in_fd = 0, out_fd = 1;
    termios saved{};
    char text[512] = {};
    size_t length = 0;
};
Emergency emergency;
bool taken = false;
volatile sig_atomic_t resized = 0;

extern "C" void on_window_change(int) {
    resized = 1;
    wake_from_signal();
}

void write_fd(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

void append_emergency(const char* text) {
    if (!text || text == reinterpret_cast<const char*>(-1)) return;
    size_t n = strlen(text);
    if (emergency.length + n >= sizeof emergency.text) return;
    memcpy(emergency.text + emergency.length, text, n);
    emergency.length += n;
}

// The user's locale says what the terminal shows: with UTF-8 every glyph of code page 437;
// otherwise lines, corners, tees and shades are drawn with the terminal's line-drawing set
// (ncurses' ACS) and what neither the locale nor that set has with the closest ASCII.
bool take_users_locale() {
    setlocale(LC_CTYPE, "");
    return strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

class TerminalPresenter : public ConsoleBackend {
public:
    TerminalPresenter(int in_fd, int out_fd, bool draw) : in_fd_(in_fd), out_fd_(out_fd), draw_(draw) {
        forget_wait_descriptor(in_fd);  // another file may have had the number before
        emergency.in_fd = in_fd;
        emergency.out_fd = out_fd;
        if (!draw && isatty(in_fd) && tcgetattr(in_fd, &emergency.saved) == 0) {
            // Keys one at a time and without echo even when the screen is not ours.
            termios t = emergency.saved;
            t.c_lflag &= tcflag_t(~(ICANON | ECHO));
            t.c_cc[VMIN] = 1;
            t.c_cc[VTIME] = 0;
            if (tcsetattr(in_fd, TCSANOW, &t) == 0) {
                raw_input_ = true;
                emergency.length = 0;
                emergency.armed = 1;
            }
        }
    }
    ~TerminalPresenter() override { shutdown(); }

    void poll(int wait_ms) override {
        present();
        gather_input(wait_ms);
    }

    void present() override {
        if (draw_ && !taken && !screen_ && !hung_up()) take_over();
        if (taken && !hung_up()) present_screen();
    }

    void shutdown() override {
        if (taken && written_past_curses_ && !hung_up()) {
            hand_back_to_curses();  // so that ncurses leaves the screen from where it really is
            refresh();
        }
        if (taken) {
            write_fd(out_fd_, MOUSE_OFF, sizeof MOUSE_OFF - 1);
            curs_set(1);
            endwin();
            taken = false;
        }
        if (screen_) {
            delscreen(screen_);
            screen_ = nullptr;
        }
        if (out_file_ && out_file_ != stdout) fclose(out_file_);
        if (in_file_ && in_file_ != stdin) fclose(in_file_);
        out_file_ = in_file_ = nullptr;
        if (raw_input_) {
            tcsetattr(in_fd_, TCSANOW, &emergency.saved);
            raw_input_ = false;
        }
        emergency.armed = 0;
        forget_wait_descriptor(in_fd_);
    }

private:
    void take_over();
    void present_screen();
    bool find_changed_cells(bool all);
    void bring_curses_up_to_date();
    void present_notice();
    bool screen_hidden() const;
    void gather_input(int wait_ms);
    short pair_for(uint8_t attribute, attr_t* extra);
    void prepare_direct_writes();
    bool write_directly(int shape, int x, int y);
    const std::string& attribute_string(uint8_t attribute);
    void append_attribute_change(int from, uint8_t to);
    const std::string& colour_string(int which, short colour);
    std::string pair_colours(short pair);
    void hand_back_to_curses(bool keep_cells = true);
    void choose_glyphs();
    void put_curses_cell(int y, int x, const ScreenCell& cell);

    int in_fd_, out_fd_;
    bool draw_;
    FILE* in_file_ = nullptr;
    FILE* out_file_ = nullptr;
    SCREEN* screen_ = nullptr;
    bool raw_input_ = false;  // not drawing, but stdin is a terminal put in key-at-a-time mode
    bool input_closed_ = false;
    bool fresh_ = true;   // the terminal shows nothing of ours yet
    uint64_t shown_ = 0;  // screen generation last presented
    // What the terminal shows of ours: the cells, and the cursor (shape, column, row).
    ScreenCell shown_cells_[SCREEN_ROWS * SCREEN_COLS] = {};
    int shown_shape_ = -1, shown_x_ = 0, shown_y_ = 0;
    int visibility_ = -1;  // last given to curs_set; -1 not known
    // What stdscr holds of ours (behind the terminal while cells are written past ncurses).
    ScreenCell curses_cells_[SCREEN_ROWS * SCREEN_COLS] = {};
    bool curses_known_ = false;
    bool notice_ = false;  // the too-small notice is up
    int colours_ = 0;
    std::unordered_map<int, short> pairs_;
    short next_pair_ = 1;
    // Writing cell changes past ncurses.
    bool direct_ok_ = false;            // the terminal has the strings needed, the locale is UTF-8
    bool written_past_curses_ = false;  // ncurses' idea of the terminal is out of date
    bool bottom_right_scrolls_ = false;
    bool one_cell_[256] = {};    // the character's glyph takes one cell
    // How ncurses is given each character where the locale is not UTF-8: its line-drawing letter,
    // the character itself (the locale has it), or else its ASCII look-alike.
    bool utf8_ = true;
    char line_drawing_[256] = {};
    bool locale_has_[256] = {};
    int direct_attribute_ = -1;  // the attribute the terminal is set to; -1 not known
    const char *cup_ = nullptr, *sgr0_ = nullptr, *bold_ = nullptr, *rev_ = nullptr, *smul_ = nullptr;
    const char *setaf_ = nullptr, *setab_ = nullptr;
    std::vector<std::string> moves_;  // cursor move to each cell, made when first needed
    std::string attribute_strings_[256];
    bool attribute_known_[256] = {};
    struct Look {
        attr_t extra = 0;
        short fg = -1, bg = -1;
    };
    Look looks_[256];                     // what each attribute string sets
    std::string colour_strings_[2][256];  // setaf, setab for each colour, made when first needed
    std::vector<int> changed_cells_;      // indexes of the cells the last present found changed
    std::string out_;
    KeyDecoder decoder_;
    long last_byte_ms_ = 0;
    long waited_until_us_ = 0;  // when the last wait that slept ended
    std::vector<InputEvent> events_;
};

void TerminalPresenter::take_over() {
    utf8_ = take_users_locale();
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_window_change;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);  // before newterm, so ncurses leaves it to us
    // Ctrl+Z is a key here, not a suspend: with SIGTSTP ignored ncurses installs no handler of
    // its own, and no longer swaps it around every update (two system calls each time).
    signal(SIGTSTP, SIG_IGN);

    tcgetattr(in_fd_, &emergency.saved);
    out_file_ = out_fd_ == 1 ? stdout : fdopen(dup(out_fd_), "w");
    in_file_ = in_fd_ == 0 ? stdin : fdopen(dup(in_fd_), "r");
    // A window too large for ncurses: start it on the terminal type's own size and set the real
    // one, clamped, at the first present.
    winsize ws{};
    bool oversized =
        environment_size("LINES") > LARGEST_SIDE || environment_size("COLUMNS") > LARGEST_SIDE ||
        (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && (ws.ws_row > LARGEST_SIDE || ws.ws_col > LARGEST_SIDE));
    if (oversized) {
        use_env(FALSE);
        resized = 1;
    }
    if (out_file_ && in_file_) {
        screen_ = newterm(nullptr, out_file_, in_file_);
        // Older terminfo databases lack tmux's own entry; its screen relatives describe it.
        const char* term = getenv("TERM");
        if (!screen_ && term && (strncmp(term, "tmux", 4) == 0 || strncmp(term, "screen", 6) == 0)) {
            for (const char* relative : {"screen-256color", "screen"}) {
                screen_ = newterm(relative, out_file_, in_file_);
                if (screen_) break;
            }
        }
    }
    if (oversized) use_env(TRUE);
    const char* problem = "is not known here; set TERM to one that is";
    if (screen_) {
        set_term(screen_);
        const char* cup = tigetstr(const_cast<char*>("cup"));
        if (!cup || cup == reinterpret_cast<const char*>(-1)) {
            // A terminal that cannot place the cursor (TERM=dumb) would show the screen as a stream.
            delscreen(screen_);
            screen_ = nullptr;
            problem = "cannot place the cursor; set TERM to one that can";
        }
    }
    if (!screen_) {
        const char* term = getenv("TERM");
        std::string text = "dravik7: the terminal type \"" + std::string(term ? term : "") + "\" " + problem +
                           " (e.g. xterm-256color)";
        draw_ = false;
        diagnostic(text.c_str());
        throw ProgramExit{1};  // a screen program that cannot show its screen is of no use
    }
    raw();
    {
        // Ctrl+C still interrupts (the program then shuts down normally); Ctrl+Z and Ctrl+Backslash
        // are keys, as on the PC, rather than a suspended or core-dumped program; flow control
        // stays off.
        termios t;
        if (tcgetattr(in_fd_, &t) == 0) {
            t.c_lflag |= ISIG;
            t.c_cc[VSUSP] = _POSIX_VDISABLE;
            t.c_cc[VQUIT] = _POSIX_VDISABLE;
            tcsetattr(in_fd_, TCSANOW, &t);
            def_prog_mode();
        }
    }
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1);
    colours_ = 0;
    if (!colour_refused() && has_colors() && start_color() == OK) {
        colours_ = COLORS;
        if (colours_ < 256 && colours_ >= 8) {
            // Pair 0 is fixed as light grey on black, so 8-colour terminals have room for all 64.
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
            pairs_[COLOR_WHITE * 256 + COLOR_BLACK] = 0;
        }
    }
    prepare_direct_writes();
    choose_glyphs();

    emergency.length = 0;
    append_emergency(MOUSE_OFF);
    append_emergency(tigetstr(const_cast<char*>("sgr0")));
    append_emergency(tigetstr(const_cast<char*>("cnorm")));
    append_emergency(tigetstr(const_cast<char*>("rmcup")));
    append_emergency("\r\n");
    emergency.armed = 1;

    taken = true;
    fresh_ = true;
    notice_ = false;
    // A screen made by newterm counts as never started until it has been through endwin once, and
    // until then ncurses flushes at every cursor move: a one-cell change took four writes.
    endwin();
    refresh();
    write_fd(out_fd_, MOUSE_ON, sizeof MOUSE_ON - 1);
}

short TerminalPresenter::pair_for(uint8_t attribute, attr_t* extra) {
    TerminalColour c = terminal_colour(attribute, colours_);
    *extra = (c.bold ? A_BOLD : 0) | (c.reverse ? A_REVERSE : 0) | (c.underline ? A_UNDERLINE : 0);
    if (colours_ == 0) return 0;
    int key = c.fg * 256 + c.bg;
    auto it = pairs_.find(key);
    if (it != pairs_.end()) return it->second;
    if (next_pair_ >= COLOR_PAIRS) return 0;
    short pair = next_pair_++;
    init_pair(pair, c.fg, c.bg);
    pairs_[key] = pair;
    return pair;
}

const char* terminal_string(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    return s && s != reinterpret_cast<const char*>(-1) ? s : nullptr;
}

void TerminalPresenter::prepare_direct_writes() {
    cup_ = terminal_string("cup");
    sgr0_ = terminal_string("sgr0");
    bold_ = terminal_string("bold");
    rev_ = terminal_string("rev");
    smul_ = terminal_string("smul");
    setaf_ = terminal_string("setaf");
    setab_ = terminal_string("setab");
    // Strings with delays in them ($<5>) are left to ncurses, which knows how to pad.
    bool usable = true;
    for (const char* s : {cup_, sgr0_, bold_, rev_, smul_, setaf_, setab_})
        if (s && strstr(s, "$<")) usable = false;
    bool colour_strings = colours_ == 0 ? smul_ != nullptr : (setaf_ && setab_);
    direct_ok_ = usable && cup_ && sgr0_ && bold_ && rev_ && colour_strings &&
                 strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // Writing the last cell of a terminal that wraps at once and has no room to wait would scroll it.
    bottom_right_scrolls_ =
        tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
    for (int ch = 0; ch < 256; ++ch) {
        char32_t c = cp437_to_unicode(uint8_t(ch));
        one_cell_[ch] = c <= 0xFFFF && wcwidth(wchar_t(c)) == 1;
    }
    moves_.assign(size_t(SCREEN_ROWS * SCREEN_COLS), std::string());
    for (bool& known : attribute_known_) known = false;
    for (auto& strings : colour_strings_)
        for (std::string& string : strings) string.clear();
    written_past_curses_ = false;
    direct_attribute_ = -1;
}

// The colours of an ncurses pair as the terminal's strings (pair 0 too: ncurses sets its light grey
// on black outright); empty if one is the default colour.
std::string TerminalPresenter::pair_colours(short pair) {
    if (colours_ == 0) return "";
    short fg = 0, bg = 0;
    if (pair_content(pair, &fg, &bg) != OK || fg < 0 || bg < 0) return "";
    std::string s = tiparm(setaf_, int(fg));
    s += tiparm(setab_, int(bg));
    return s;
}

// What sets the terminal to a PC attribute from any state; empty if it cannot be said.
const std::string& TerminalPresenter::attribute_string(uint8_t attribute) {
    if (!attribute_known_[attribute]) {
        attr_t extra;
        short pair = pair_for(attribute, &extra);
        std::string colours = pair_colours(pair);
        looks_[attribute].extra = extra;
        if (colours_ == 0 || pair_content(pair, &looks_[attribute].fg, &looks_[attribute].bg) != OK)
            looks_[attribute].fg = looks_[attribute].bg = -1;
        std::string s;
        if (colours_ == 0 || !colours.empty()) {
            s = sgr0_;
            if (extra & A_BOLD) s += bold_;
            if (extra & A_REVERSE) s += rev_;
            if (extra & A_UNDERLINE) s += smul_;
            s += colours;
        }
        attribute_strings_[attribute] = s;
        attribute_known_[attribute] = true;
    }
    return attribute_strings_[attribute];
}

const std::string& TerminalPresenter::colour_string(int which, short colour) {
    std::string& s = colour_strings_[which][colour];
    if (s.empty()) s = tiparm(which == 0 ? setaf_ : setab_, int(colour));
    return s;
}

// From one attribute to another: only the colour that differs where bold and reverse stay as
// they are, else the whole attribute from normal.
void TerminalPresenter::append_attribute_change(int from, uint8_t to) {
    const Look& now = looks_[to];
    if (from >= 0 && colours_ > 0) {
        const Look& was = looks_[from];
        bool colours_known =
            now.fg >= 0 && now.bg >= 0 && now.fg < 256 && now.bg < 256 && was.fg >= 0 && was.bg >= 0;
        if (colours_known && was.extra == now.extra) {
            if (was.fg != now.fg) out_ += colour_string(0, now.fg);
            if (was.bg != now.bg) out_ += colour_string(1, now.bg);
            return;
        }
    }
    out_ += attribute_string(to);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Writes the cells of the last copy and the cursor's place to the terminal. Result: false, with
// nothing written, where ncurses must do it (a glyph that is not one cell wide, a cell that would
// scroll the terminal, an attribute that cannot be set from the terminal's strings).
bool TerminalPresenter::write_directly(int shape, int x, int y) {
    const ScreenCell* cells = screen_cells();
    for (int index : changed_cells_) {
        if (!one_cell_[cells[index].ch]) return false;
        if (bottom_right_scrolls_ && index / SCREEN_COLS == LINES - 1 && index % SCREEN_COLS == COLS - 1)
            return false;
        if (attribute_string(cells[index].attr).empty()) return false;
    }
    auto move_to = [&](int row, int column) {
        std::string& move = moves_[size_t(row * SCREEN_COLS + column)];
        if (move.empty()) move = tiparm(cup_, row, column);
        out_ += move;
    };
    out_.clear();
    int row = -1, column = -1;  // where the cursor is; -1 not known
    for (int index : changed_cells_) {
        const ScreenCell& cell = cells[index];
        int cy = index / SCREEN_COLS, cx = index % SCREEN_COLS;
        if (cy != row || cx != column) move_to(cy, cx);
        if (cell.attr != direct_attribute_) {
            append_attribute_change(direct_attribute_, cell.attr);
            direct_attribute_ = cell.attr;
        }
        append_utf8(out_, cp437_to_unicode(cell.ch));
        row = cy;
        column = cx + 1;
        if (column >= COLS) row = -1;  // at the margin the terminal decides where it is
    }
    if (shape != 0) move_to(y - 1, x - 1);
    write_fd(out_fd_, out_.data(), out_.size());
    written_past_curses_ = true;
    return true;
}

// Puts the terminal back in the attributes ncurses left it in and has ncurses repaint the whole
// screen at its next update, since what it believes is on the screen is out of date; stdscr
// gets the cells written past it, unless it is to be erased.
void TerminalPresenter::hand_back_to_curses(bool keep_cells) {
    if (keep_cells) bring_curses_up_to_date();
    if (!written_past_curses_) return;
    std::string s = sgr0_;
    s += pair_colours(0);
    write_fd(out_fd_, s.data(), s.size());
    clearok(curscr, TRUE);
    written_past_curses_ = false;
    direct_attribute_ = -1;
}

void TerminalPresenter::present_screen() {
    if (resized) {
        resized = 0;
        winsize ws{};
        if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resizeterm(clamped_side(ws.ws_row), clamped_side(ws.ws_col));
        fresh_ = true;
    }
    if (LINES < SCREEN_ROWS || COLS < SCREEN_COLS) {
        if (!notice_ || fresh_) present_notice();
        return;
    }
    if (!fresh_ && !notice_ && shown_ == screen_generation()) return;
    const bool whole = fresh_ || notice_;
    if (whole) {
        hand_back_to_curses(false);
        erase();
        curses_known_ = false;
        clearok(curscr, TRUE);
        shown_shape_ = -1;
        visibility_ = -1;
    }
    bool changed = find_changed_cells(whole);
    shown_ = screen_generation();
    fresh_ = false;
    notice_ = false;
    int shape = cursor_shape(), x = cursor_column(), y = cursor_row();
    if (shape == shown_shape_ && (shape == 0 || (x == shown_x_ && y == shown_y_)) && !changed) return;
    if (visibility_ < 0 || (shape != 0) != (visibility_ == 1)) {
        visibility_ = shape != 0;
        curs_set(visibility_);
    }
    shown_shape_ = shape;
    shown_x_ = x;
    shown_y_ = y;
    if (!whole && direct_ok_ && write_directly(shape, x, y)) return;
    hand_back_to_curses();
    refresh();
}

// Notes the cells of the screen that differ from what the terminal shows of ours (all of them
// for a whole screen) in changed_cells_, and takes them as shown. Result: some cell differed.
bool TerminalPresenter::find_changed_cells(bool all) {
    const ScreenCell* cells = screen_cells();
    const uint32_t written = take_rows_written();
    changed_cells_.clear();
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        if (!all && !(written & (1u << y))) continue;
        const ScreenCell* row = cells + y * SCREEN_COLS;
        ScreenCell* shown = shown_cells_ + y * SCREEN_COLS;
        if (!all && memcmp(row, shown, sizeof(ScreenCell) * SCREEN_COLS) == 0) continue;
        for (int x = 0; x < SCREEN_COLS; ++x) {
            if (!all && row[x].ch == shown[x].ch && row[x].attr == shown[x].attr) continue;
            shown[x] = row[x];
            changed_cells_.push_back(y * SCREEN_COLS + x);
        }
    }
    return !changed_cells_.empty();
}

void TerminalPresenter::choose_glyphs() {
    for (int ch = 0; ch < 256; ++ch) {
        char32_t c = cp437_to_unicode(uint8_t(ch));
        char bytes[MB_LEN_MAX];
        line_drawing_[ch] = utf8_ ? 0 : cp437_line_drawing(uint8_t(ch));
        locale_has_[ch] = utf8_ || (c >= 0x20 && c < 0x7F) || (wctomb(bytes, wchar_t(c)) > 0 && c > 0xA0);
    }
}

// One cell into stdscr, as the locale can show it.
void TerminalPresenter::put_curses_cell(int y, int x, const ScreenCell& cell) {
    attr_t extra;
    short pair = pair_for(cell.attr, &extra);
    if (line_drawing_[cell.ch] == 0 && locale_has_[cell.ch]) {
        wchar_t text[2] = {wchar_t(cp437_to_unicode(cell.ch)), L'\0'};
        cchar_t cc;
        setcchar(&cc, text, extra, pair, nullptr);
        mvwadd_wch(stdscr, y, x, &cc);  // the last cell reports ERR (no room to advance)
        return;
    }
    chtype glyph = line_drawing_[cell.ch] != 0 ? NCURSES_ACS(line_drawing_[cell.ch])
                                               : chtype(static_cast<unsigned char>(cp437_ascii(cell.ch)));
    mvwaddch(stdscr, y, x, glyph | extra | COLOR_PAIR(pair));
}

// Brings stdscr up to what the terminal shows of ours, cells and cursor, before ncurses draws
// from it: the cells written past ncurses are put in only then.
void TerminalPresenter::bring_curses_up_to_date() {
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        const ScreenCell* shown = shown_cells_ + y * SCREEN_COLS;
        ScreenCell* held = curses_cells_ + y * SCREEN_COLS;
        if (curses_known_ && memcmp(shown, held, sizeof(ScreenCell) * SCREEN_COLS) == 0) continue;
        for (int x = 0; x < SCREEN_COLS; ++x) {
            const ScreenCell& cell = shown[x];
            if (curses_known_ && cell.ch == held[x].ch && cell.attr == held[x].attr) continue;
            put_curses_cell(y, x, cell);
            held[x] = cell;
        }
    }
    curses_known_ = true;
    if (shown_shape_ == 0) {
        leaveok(stdscr, TRUE);  // no cursor moves for a cursor nobody sees
    } else if (shown_shape_ > 0) {
        leaveok(stdscr, FALSE);
        move(shown_y_ - 1, shown_x_ - 1);
    }
}

void TerminalPresenter::present_notice() {
    hand_back_to_curses(false);
    erase();
    curses_known_ = false;
    attrset(A_NORMAL);
    char line[80];
    snprintf(line, sizeof line, "dravik7 needs %d x %d; this terminal is %d x %d.", SCREEN_COLS, SCREEN_ROWS,
             COLS, LINES);
    const char* notice[] = {line, "The program goes on running; enlarge the window to see it.",
                            "Until then keys and mouse clicks are ignored."};
    for (int i = 0; i < 3; ++i) {
        int width = int(strlen(notice[i]));
        int y = LINES / 2 - 1 + i, x = COLS > width ? (COLS - width) / 2 : 0;
        if (y >= 0 && y < LINES) mvaddnstr(y, x, notice[i], COLS);
    }
    curs_set(0);
    visibility_ = 0;
    refresh();
    notice_ = true;
    fresh_ = false;
}

// Whether the too-small notice stands in for the screen, or will at the next present: a window
// made smaller is seen there, after the keys that came with the signal have been read.
bool TerminalPresenter::screen_hidden() const {
    if (!taken) return false;
    if (!resized) return notice_;
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return notice_;
    return ws.ws_row < SCREEN_ROWS || ws.ws_col < SCREEN_COLS;
}

void TerminalPresenter::gather_input(int wait_ms) {
    // The look that follows a wait in the same pass has nothing new to find yet; what comes
    // meanwhile ends the next wait at once.
    if (wait_ms == 0 && !decoder_.pending() && steady_us() - waited_until_us_ < LOOK_AGAIN_US) return;
    int timeout = wait_ms;
    if (decoder_.pending()) {
        long left = last_byte_ms_ + ESC_QUIET_MS - steady_ms();
        if (left < 0) left = 0;
        if (timeout < 0 || left < timeout) timeout = int(left);
    }
    bool readable = wait_for_anything(input_closed_ ? -1 : in_fd_, timeout);
    if (timeout != 0) waited_until_us_ = steady_us();

    events_.clear();
    bool gone = false;
    if (readable) {
        char bytes[4096];
        ssize_t n = read(in_fd_, bytes, sizeof bytes);
        if (n > 0) {
            decoder_.feed(bytes, size_t(n), events_);
            last_byte_ms_ = steady_ms();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            input_closed_ = true;
            decoder_.flush(events_);
            gone = true;
        }
    }
    if (decoder_.pending() && steady_ms() - last_byte_ms_ >= ESC_QUIET_MS) decoder_.flush(events_);
    // Nobody can see what a key or a click would do while the notice hides the screen (a take
    // made blind): they are read and dropped. Signals end the program as always.
    if (screen_hidden()) events_.clear();
    if (gone) {
        set_hangup();  // the keyboard shuts the program down once the last keys are taken
        events_.push_back(InputEvent{InputEvent::MOUSE, 0, pointer_x(), pointer_y(), false});
    }
    for (const InputEvent& e : events_) {
        if (e.kind == InputEvent::KEY)
            push_key(e.key);
        else
            // A report that says nothing of the left button leaves it as the driver has it (a
            // lost release already ended by the driver's bound stays ended).
            mouse_report(e.x, e.y, e.left_said ? e.left_down : pointer_left_down());
    }
}

}  // namespace

std::unique_ptr<ConsoleBackend> make_terminal_backend(bool draw) {
    return make_terminal_backend_on(0, 1, draw);
}

std::unique_ptr<ConsoleBackend> make_terminal_backend_on(int in_fd, int out_fd, bool draw) {
    return std::make_unique<TerminalPresenter>(in_fd, out_fd, draw);
}

bool terminal_taken() { return taken; }

void emergency_restore_terminal() {
    if (!emergency.armed) return;
    emergency.armed = 0;
    write_fd(emergency.out_fd, emergency.text, emergency.length);
    tcsetattr(emergency.in_fd, TCSANOW, &emergency.saved);
}

}  // namespace pc

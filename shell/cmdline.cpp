// The command line: options of the form /X=value set the line settings and run flags; anything
// unknown shows the option help and ends the program.
#include <cctype>
#include <cstring>

#include "platform/console.h"
#include "platform/process.h"
#include "shell/dravik7.h"
#include "shell/image/exit_status.h"

namespace {

const char* const help_lines[] = {
    "",
    "VORDAL SYSTEM CONTROL SOFTWARE V1.00 - Command line options",
    "",
    "\t/?        This message",
    "\t/R=X      Y or N to recall or not recall last exit config",
    "\t/Q=X      Y or N to save or not save current config on exit",
    "\t/F=X      Y or N to fetch current system config on startup",
    "\t/N=X      Y or N to Load or not the Network Server module",
    "\t/B=XXXX   Set baud rate to XXXX",
    "\t/P=X      Set port to port number X",
    "\t              port's 1 -> 4 supported",
    "\t/C=X      Phone number to call (No Spaces Allowed)",
    "\t              i.e, 9,15550104477 (comma = 2 sec pause)",
    "\t/T=X      Y or N to log Xpoint activity to a Tally.dat file",
    "",
    "Defaults for the above are:",
    "19200 baud, Port 2 - Do NOT start the Network Server Module",
    "Do NOT write xpoint changes to the Tally.dat file ",
    "DO Save the current config at exit ",
    "DO load last config at startup",
    "Do NOT fetch current system configuration at startup.",
    "",
    "Vordal System Control Software Exiting...",
};

[[noreturn]] void show_help()
{
    clrscr();
    for (const char* text : help_lines)
        pc_printf("%s\n", text);
    pc_exit(EXIT_OPTION_HELP);
}

// Leading decimal digits, kept to 16 bits as the setting holds them.
int16_t number_of(const char* value)
{
    uint16_t n = 0;
    for (; isdigit(static_cast<unsigned char>(*value)); ++value)
        n = uint16_t(n * 10 + (*value - '0'));
    return int16_t(n);
}

// Y or y sets the flag, N or n clears it, anything else leaves it alone.
void set_flag(int16_t* flag, const char* value)
{
    if (*value == 'Y' || *value == 'y')
        *flag = 1;
    else if (*value == 'N' || *value == 'n')
        *flag = 0;
}

void set_dial_string(const char* value)
{
    memset(dial_string, 0, sizeof dial_string);
    for (size_t i = 0; i < sizeof dial_string && value[i] != 0 && strchr(",-./0123456789", value[i]); ++i)
        dial_string[i] = value[i];
}

enum option_kind { NUMBER, FLAG };
struct option {
    char letter;
    option_kind kind;
    int16_t* setting;
};
const option options[] = {
    {'B', NUMBER, &baudrate}, {'D', NUMBER, &data_bits}, {'F', FLAG, &fetch_system_info},
    {'N', FLAG, &run_server}, {'P', NUMBER, &port},      {'Q', FLAG, &exit_save},
    {'R', FLAG, &run_wakeup}, {'S', NUMBER, &stopbit},   {'T', FLAG, &tally_active},
};

}  // namespace

void handle_cmdlarg(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '/')
            continue;
        char letter = char(toupper(static_cast<unsigned char>(arg[1])));
        // The value starts at the fourth character; the third ("=") is not looked at.
        const char* value = strlen(arg) >= 4 ? arg + 3 : "";
        if (letter == 'C') {
            set_dial_string(value);
            continue;
        }
        const option* found = nullptr;
        for (const option& o : options)
            if (o.letter == letter)
                found = &o;
        if (found == nullptr)
            show_help();
        if (found->kind == NUMBER)
            *found->setting = number_of(value);
        else
            set_flag(found->setting, value);
    }
}

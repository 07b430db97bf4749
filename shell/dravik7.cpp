// Start-up and the main loop: the image is put into its start-up state, the options are read,
// the port is opened, a configuration is fetched or recalled, and then the main menu's keys and
// clicks are dispatched for as long as the program runs.
#include "shell/dravik7.h"

#include <cstring>

#include "alphas/edalphas.h"
#include "comlib/com.h"
#include "link/serial.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "server/server.h"
#include "shell/exitfile.h"
#include "shell/kit/input.h"
#include "shell/kit/tick.h"
#include "shell/menu.h"
#include "shell/retrieve.h"

namespace {

void clear_image()
{
    memset(dial_string, 0, sizeof dial_string);
    memset(outputs, 0, sizeof outputs);
    memset(output_button_templates, 0, sizeof output_button_templates);
    for (int t = 0; t < TEMPLATES; ++t)
        for (int b = 0; b < BUTTONS; ++b)
            button_tables[t * BUTTONS + b] = uint8_t(b);
    memset(input_chan_notes, 0, sizeof input_chan_notes);
    memset(output_chan_notes, 0, sizeof output_chan_notes);
}

}  // namespace

void init_variables(int argc, char** argv)
{
    clear_image();
    setup_default_alphas();
    sort_inalphas();
    sort_outalphas();
    // The clock follows the machine's local time, read once here; tzstr is not put into the
    // environment.
    pc_set_time_zone();
    setmouse_TEXT();
    handle_cmdlarg(argc, argv);
    setup_ports();
    if (fetch_system_info == 1) {
        retrieve_system_config();
        // The frame keeps no notes: without them the shutdown would write empty ones back.
        if (run_wakeup == 1)
            recall_notes();
    } else {
        putc_com(port, wire::MAP_REQUEST);
        if (run_wakeup == 1)
            wake_up();
    }
    // From here a hang-up or a terminate runs the normal shutdown, so the configuration is kept.
    // Before, it just ends: saving then would put default or half-fetched labels over the exit
    // file of the last run.
    pc_set_shutdown_handler(quit);
}

int dravik7_main(int argc, char** argv)
{
    init_variables(argc, argv);
    write_server_xpoint_file();
    write_server_alpha_file();
    write_server_inhibit_file();
    write_server_buttons_file();
    write_server_status_file();
    menu_screen();
    run_main_menu();
    return 0;
}

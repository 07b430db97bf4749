// The main menu: the boxed list of eight functions over the shaded background, the title bar and
// the status line's fixed fields. The highlight bar follows Up, Down and clicks.
#pragma once
#include <cstdint>

// The main menu's state is process-wide (the highlighted item in `menu`, the run flag `loop`);
// its key and click tables act on these.
struct main_menu {};

void menu_screen();
void up_menu(int16_t* item);
void down_menu(int16_t* item);
// Acts on a left-button press at the mouse state last read (m3, m4).
void do_mouse_main(main_menu& state);
// The main loop: the menu's passes while `loop` is 1.
void run_main_menu();
// Runs the action of main-menu item 1 to 8 (the keys "1" to "8" and Enter).
void run_menu_item(int item);

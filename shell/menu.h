// The main menu: the boxed list of eight functions over the shaded background, the title bar and
// the status line's fixed fields. The highlight bar follows Up, Down and clicks.
#pragma once
#include <cstdint>

void menu_screen();
void up_menu(int16_t* item);
void down_menu(int16_t* item);
void do_mouse_main();
// Runs the action of main-menu item 1 to 8 (the keys "1" to "8" and Enter).
void run_menu_item(int item);

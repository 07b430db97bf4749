// The PC BIOS keyboard service. Keys typed on the real terminal are decoded into BIOS key words:
// character code in the low byte, scan code in the high byte (extended keys have character 0).
// Waiting for input happens here: a test that finds no key presents the screen and, when the
// program's last look found nothing either, sleeps in the platform's one wait (platform/wait.h)
// until a key, a line's byte or the next thing due, so that polling loops stay idle.
#pragma once

// cmd 0: take the next key, waiting for one; result scan << 8 | character.
// cmd 1: 0 when no key is waiting, else the waiting key word (left in the buffer).
int bioskey(int cmd);
// 1 when a key is waiting, else 0 (same as bioskey(1) != 0).
int kbhit();

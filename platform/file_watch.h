// Files the program keeps looking for (the network server's request file) wake its wait when
// they appear or change, instead of the wait polling for them.
//
// How it works. Every lookup of a name (pc_access) notes its folder and name. The wait then
// watches those folders with inotify and ends only on an event for one of the noted names in any
// case (created, written and closed, moved in, changed), so the terminal's own writes of other
// files in the same folder do not wake it. A name not looked up again by the next few waits is
// dropped, and a folder without names is no longer watched. Where inotify is not to be had, the
// wait ends every LOOK_AGAIN_MS while names are noted, so a request is still seen.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// The program looked up path (found or not).
void note_file_looked_up(const std::string& path);
// For the wait: the descriptor to watch (-1: none) and lowers timeout_us (-1: no limit) where
// there is no descriptor to watch for the noted names.
int file_watch_fd(int64_t& timeout_us);
// The wait saw the descriptor readable: takes the events. Result: one of them is for a noted name.
bool file_watch_events();
// A wait has ended: names not looked up again for a while are dropped.
void file_watch_wait_done();

// Whether a file of the folder (as given: "." for the working folder) that is not there now
// would be noticed if it came: the folder is watched, and the waits take its events.
bool file_watch_covers(const std::string& folder);
// Moves on with every event taken for a noted name (or events lost) and every watch that ends:
// a name found missing while the folder was covered is still missing while this stays.
uint64_t file_watch_generation();

}  // namespace pc

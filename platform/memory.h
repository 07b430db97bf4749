// The free-memory figure of the PC's memory manager. On DOS it is what is left in the heap; here
// it is what this process could still allocate and actually use: the smallest of the room left
// under its address-space and data limits (setrlimit), under its control group's memory limit,
// and the memory the system can still give (available memory and free swap). Each bound is read
// fresh on every call from /proc and /sys; a bound that cannot be read does not count.
#pragma once
#include <cstdint>

// Free bytes as above. Never fails: with no bound readable at all it reports the physical pages
// the system calls available.
uint64_t pc_free_memory();

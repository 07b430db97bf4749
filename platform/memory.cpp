// The free-memory figure: the tightest of the process's limits and the system's free memory.
#include "platform/memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace pc {
namespace {

uint64_t room_under(uint64_t limit, uint64_t used) { return limit > used ? limit - used : 0; }

// Sizes of this process's mappings from /proc/self/statm, in bytes: the whole address space
// and the data (private writable) part, which RLIMIT_AS and RLIMIT_DATA count.
struct usage {
    uint64_t address_space = 0;
    uint64_t data = 0;
};
std::optional<usage> process_usage() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    if (!(statm >> size >> resident >> shared >> text >> lib >> data)) return std::nullopt;
    uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    return usage{size * page, data * page};
}

std::optional<uint64_t> rlimit_room(int resource, std::optional<uint64_t> used) {
    struct rlimit limit {};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || !used) return std::nullopt;
    return room_under(uint64_t(limit.rlim_cur), *used);
}

// MemAvailable plus SwapFree from /proc/meminfo.
std::optional<uint64_t> system_room() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    uint64_t available = 0, swap_free = 0;
    bool have_available = false;
    while (std::getline(meminfo, line)) {
        unsigned long long kb = 0;
        if (sscanf(line.c_str(), "MemAvailable: %llu kB", &kb) == 1) {
            available = kb * 1024;
            have_available = true;
        } else if (sscanf(line.c_str(), "SwapFree: %llu kB", &kb) == 1) {
            swap_free = kb * 1024;
        }
    }
    if (!have_available) return std::nullopt;
    return available + swap_free;
}

std::optional<uint64_t> read_number(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word == "max") return std::nullopt;
    char* end = nullptr;
    unsigned long long value = strtoull(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != 0) return std::nullopt;
    return uint64_t(value);
}

// Room under a control group's memory limit: for the group named in /proc/self/cgroup and each
// group above it up to the hierarchy's root, limit less usage, the tightest. Inside a container
// the hierarchy's root is the container's own group, so a path that is not there is skipped.
std::optional<uint64_t> group_room(const std::string& hierarchy, std::string group, const char* limit_file,
                                   const char* usage_file) {
    // Version 1 shows "no limit" as a huge page-aligned number.
    const uint64_t no_limit = uint64_t(1) << 62;
    std::optional<uint64_t> tightest;
    for (;;) {
        std::string dir = hierarchy + (group == "/" ? std::string() : group);
        std::optional<uint64_t> limit = read_number(dir + "/" + limit_file);
        std::optional<uint64_t> usage = read_number(dir + "/" + usage_file);
        if (limit && usage && *limit < no_limit) {
            uint64_t room = room_under(*limit, *usage);
            tightest = tightest ? std::min(*tightest, room) : room;
        }
        if (group == "/" || group.empty()) break;
        size_t slash = group.rfind('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
    return tightest;
}

// The unified hierarchy (version 2) and the memory controller's own one (version 1).
std::optional<uint64_t> cgroup_room() {
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    std::optional<uint64_t> tightest;
    while (std::getline(self, line)) {
        std::optional<uint64_t> room;
        if (line.rfind("0::", 0) == 0) {
            room = group_room("/sys/fs/cgroup", line.substr(3), "memory.max", "memory.current");
        } else {
            size_t first = line.find(':'), second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            std::string controllers = ",";
            controllers.append(line, first + 1, second - first - 1).append(",");
            if (controllers.find(",memory,") != std::string::npos)
                room = group_room("/sys/fs/cgroup/memory", line.substr(second + 1), "memory.limit_in_bytes",
                                  "memory.usage_in_bytes");
        }
        if (room) tightest = tightest ? std::min(*tightest, *room) : *room;
    }
    return tightest;
}

}  // namespace
}  // namespace pc

uint64_t pc_free_memory() {
    std::optional<pc::usage> used = pc::process_usage();
    std::optional<uint64_t> bounds[] = {
        pc::rlimit_room(RLIMIT_AS, used ? std::optional<uint64_t>(used->address_space) : std::nullopt),
        pc::rlimit_room(RLIMIT_DATA, used ? std::optional<uint64_t>(used->data) : std::nullopt),
        pc::cgroup_room(),
        pc::system_room(),
    };
    std::optional<uint64_t> tightest;
    for (const std::optional<uint64_t>& bound : bounds)
        if (bound) tightest = tightest ? std::min(*tightest, *bound) : *bound;
    if (tightest) return *tightest;
    return uint64_t(sysconf(_SC_AVPHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
}

// The free-memory figure: what the process could still allocate within its limits.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "platform/memory.h"

namespace {

// The first field of statm is the process's whole virtual size in pages; multiplied by the page
// size it is in bytes, the unit of RLIMIT_AS. An unreadable file gives 0.
uint64_t address_space_in_use()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

// Sets the soft address-space limit for the test's length.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(uint64_t bytes)
    {
        getrlimit(RLIMIT_AS, &saved_);
        // Starting from the saved limits leaves the hard limit alone; an unprivileged process that
        // lowered it could not raise it again.
        struct rlimit tight = saved_;
        tight.rlim_cur = rlim_t(bytes);
        ok_ = setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    bool ok() const { return ok_; }

private:
    struct rlimit saved_ {};
    bool ok_ = false;
};

const uint64_t MB = 1024 * 1024;

TEST(FreeMemory, StaysWithinTheAddressSpaceLimitAndFallsByWhatIsTaken)
{
    AddressSpaceLimit limit(address_space_in_use() + 256 * MB);
    ASSERT_TRUE(limit.ok());
    uint64_t before = pc_free_memory();
    EXPECT_LE(before, 256 * MB);
    EXPECT_GT(before, 128 * MB);

    const size_t taken = 64 * MB;
    char* block = static_cast<char*>(malloc(taken));
    ASSERT_NE(block, nullptr);
    // Writing to the block makes its pages resident, so it counts against physical memory as well
    // as address space.
    memset(block, 1, taken);
    uint64_t after = pc_free_memory();
    free(block);
    // The figure must fall by at least 63 of the 64 MB. Adding on the left avoids an unsigned
    // subtraction that could wrap.
    EXPECT_LE(after + taken - MB, before) << "before " << before << ", after " << after;
}

TEST(FreeMemory, WithoutLimitsIsTheSystemsFreeMemoryNotAConstant)
{
    uint64_t figure = pc_free_memory();
    EXPECT_GT(figure, 65535u);  // more than a 16-bit figure could hold on any machine that runs us
    long pages = sysconf(_SC_PHYS_PAGES);
    uint64_t physical = uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
    std::ifstream meminfo("/proc/meminfo");
    std::string word;
    uint64_t swap_total_kb = 0;
    // The value follows its label, in kB; without a SwapTotal entry the bound is physical memory
    // alone.
    while (meminfo >> word)
        if (word == "SwapTotal:")
            meminfo >> swap_total_kb;
    EXPECT_LE(figure, physical + swap_total_kb * 1024);
}

}  // namespace

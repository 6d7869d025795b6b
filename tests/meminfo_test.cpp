// The kernel's figures to counts: /proc/meminfo texts, real and untrusted, and sysinfo(2) records.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "linux/meminfo.h"

namespace {

// The kernel's unit: each expected count is a figure times this, taken in 64 unsigned bits, so
// 18014398509481983 * KiB is exact.
constexpr std::uint64_t KiB = 1024;

TEST(Meminfo, ReadsMemTotalAndMemAvailableOfARealText)
{
    // Read whole in binary mode, so the parser gets the file byte for byte, its final newline
    // included.
    std::ifstream file(ZORVAN_TEST_DATA "/meminfo-linux-6.18.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // A missing or unreadable file gives an empty text; stopping here reports that, rather than a
    // parse failure.
    ASSERT_FALSE(text.empty());
    MemorySnapshot snapshot{};
    ASSERT_TRUE(parse_meminfo(text.data(), text.size(), snapshot));
    EXPECT_EQ(snapshot.total_bytes, 24683676 * KiB);
    EXPECT_EQ(snapshot.available_bytes, 24304268 * KiB);
}

// One text and its expected result. name becomes the test's name through the generator at the end
// of the instantiation; total and available are read only when accepted is true.
struct TextCase {
    const char* name;
    std::string text;
    bool accepted;
    std::uint64_t total;
    std::uint64_t available;
};

// Names a case in gtest's messages by its name field.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Parameterized over TextCase: each value in Texts runs Parses once.
class MeminfoText : public testing::TestWithParam<TextCase> {};

// A text is accepted only when the figures it needs are clean.
TEST_P(MeminfoText, Parses)
{
    const TextCase& c = GetParam();
    // Values that no case expects. A rejected text must leave them as they are, so parse_meminfo
    // may write the snapshot only after its last check.
    MemorySnapshot snapshot{11, 22};
    EXPECT_EQ(parse_meminfo(c.text.data(), c.text.size(), snapshot), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(snapshot.total_bytes, c.total);
        EXPECT_EQ(snapshot.available_bytes, c.available);
    } else {
        EXPECT_EQ(snapshot.total_bytes, 11U) << "a rejected text must leave the snapshot alone";
        EXPECT_EQ(snapshot.available_bytes, 22U);
    }
}

// The lines of a kernel without MemAvailable (before 3.14), in their order.
const std::string old_kernel = "MemTotal:        2048000 kB\n"
                               "MemFree:          100000 kB\n"
                               "Buffers:           20000 kB\n"
                               "Cached:           300000 kB\n"
                               "SwapCached:            0 kB\n"
                               "Shmem:             50000 kB\n"
                               "Slab:              80000 kB\n"
                               "SReclaimable:      40000 kB\n";

// Traced cases: available_above_total shows MemAvailable is taken as it comes, and only the
// estimate is clamped; no_mem_available sums MemFree, Buffers, Cached and SReclaimable less Shmem
// to 410,000 KiB, and SwapCached and Slab are not terms; 1 - 90 KiB clamps to 0, and 80 + 80 KiB
// clamps to the total of 100; largest_figure is 2^54 - 1 KiB, the most whose bytes fit, and
// overflowing_total is one more; garbage_bytes states its length, 14, because the text holds a
// NUL, and it ends without a newline.
INSTANTIATE_TEST_SUITE_P(
    Texts, MeminfoText,
    testing::Values(
        TextCase{"new_kernel",
                 "MemTotal: 16 kB\nMemFree: 2 kB\nMemAvailable: 8 kB\nHugePages_Total: 0\n", true,
                 16 * KiB, 8 * KiB},
        TextCase{"available_above_total", "MemTotal: 4 kB\nMemAvailable: 9 kB\n",
                 true, 4 * KiB, 9 * KiB},
        TextCase{"nothing_available", "MemTotal: 16 kB\nMemAvailable: 0 kB\n", true, 16 * KiB, 0},
        TextCase{"no_mem_available", old_kernel, true, 2048000 * KiB,
                 (100000 + 20000 + 300000 + 40000 - 50000) * KiB},
        TextCase{"estimate_kept_at_least_zero",
                 "MemTotal: 100 kB\nMemFree: 1 kB\nShmem: 90 kB\n", true, 100 * KiB, 0},
        TextCase{"estimate_kept_at_most_total",
                 "MemTotal: 100 kB\nMemFree: 80 kB\nCached: 80 kB\n", true, 100 * KiB, 100 * KiB},
        TextCase{"unknown_and_odd_lines_ignored",
                 "Nonsense\n\nMemTotalX: x\nMemTotal:   7 kB\nFoo: -1 kB\nMemAvailable: 3 kB\n",
                 true, 7 * KiB, 3 * KiB},
        // A key that is the start of a known one is another key.
        TextCase{"prefix_of_a_key", "Mem: 5 kB\nMemTotal: 7 kB\nMemAvail: 1 kB\nMemAvailable: 3 kB\n",
                 true, 7 * KiB, 3 * KiB},
        TextCase{"first_line_of_a_key_counts",
                 "MemTotal: 7 kB\nMemTotal: 9 kB\nMemAvailable: 3 kB\nMemAvailable: x\n", true,
                 7 * KiB, 3 * KiB},
        TextCase{"unneeded_figure_malformed", "MemTotal: 7 kB\nMemFree: x\nMemAvailable: 3 kB\n",
                 true, 7 * KiB, 3 * KiB},
        // Each term is below 2^54 KiB, but their sum in bytes would wrap past 2^64 (to 1,024
        // here): the estimate is kept at the total.
        TextCase{"estimate_past_64_bits",
                 "MemTotal: 16777216 kB\nMemFree: 18014398509481983 kB\nBuffers: 2 kB\n", true,
                 16777216 * KiB, 16777216 * KiB},
        TextCase{"largest_figure", "MemTotal: 18014398509481983 kB\nMemAvailable: 1 kB\n", true,
                 18014398509481983 * KiB, KiB},
        TextCase{"empty", "", false, 0, 0},
        TextCase{"total_of_zero", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", false, 0, 0},
        // Without MemAvailable the estimate needs MemFree at least.
        TextCase{"only_mem_total", "MemTotal: 8000000 kB\n", false, 0, 0},
        TextCase{"no_mem_free_to_estimate_from", "MemTotal: 100 kB\nCached: 10 kB\n", false, 0, 0},
        // A read that was cut: whole lines before the cut prove nothing about those after it.
        TextCase{"cut_off_in_a_key", "MemTotal: 8000000 kB\nMemFree: 1000000 kB\nMemAv", false, 0, 0},
        TextCase{"cut_off_after_mem_total", "MemTotal: 8000000 kB\nMemF", false, 0, 0},
        TextCase{"no_mem_total", "MemFree: 1 kB\nMemAvailable: 1 kB\n", false, 0, 0},
        TextCase{"cut_off_mid_line", "MemTotal:        24683676 kB\nMemFree:   241", false, 0, 0},
        TextCase{"cut_off_inside_a_figure", "MemTotal:        2468", false, 0, 0},
        TextCase{"cut_off_before_newline", "MemTotal: 5 kB\nMemAvailable: 4 kB", false, 0, 0},
        TextCase{"garbage_bytes", std::string("\x7f\x45\x4c\x46\x00\xff:\n\x01MemTotal\xfe", 14),
                 false, 0, 0},
        TextCase{"negative_figure", "MemTotal: -16 kB\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"negative_available", "MemTotal: 16 kB\nMemAvailable: -8 kB\n", false, 0, 0},
        TextCase{"overflowing_total", "MemTotal: 18014398509481984 kB\nMemAvailable: 1 kB\n",
                 false, 0, 0},
        // 2^54 + 1 KiB is 1,024 bytes past 2^64: it must not wrap to 1,024.
        TextCase{"overflowing_to_1024_bytes", "MemTotal: 18014398509481985 kB\nMemAvailable: 1 kB\n",
                 false, 0, 0},
        TextCase{"overflowing_available", "MemTotal: 16 kB\nMemAvailable: 18014398509481985 kB\n",
                 false, 0, 0},
        TextCase{"overflowing_64_bits", "MemTotal: 99999999999999999999999 kB\n", false, 0, 0},
        TextCase{"no_unit", "MemTotal: 16\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"other_unit", "MemTotal: 16 MB\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"unit_in_lower_case", "MemTotal: 16 kb\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"unit_k_and_another", "MemTotal: 16 kX\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"trailing_text", "MemTotal: 16 kB extra\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"no_digits", "MemTotal:  kB\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"hex_figure", "MemTotal: 0x10 kB\nMemAvailable: 8 kB\n", false, 0, 0},
        TextCase{"malformed_estimate_term", "MemTotal: 100 kB\nMemFree: 1O kB\n", false, 0, 0},
        TextCase{"malformed_shmem", "MemTotal: 100 kB\nMemFree: 1 kB\nShmem: 1 KB\n", false, 0, 0}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A record's four fields in their own types, unsigned long and unsigned int, as struct sysinfo
// declares them, with the expected bytes: total is totalram times the unit, and available is
// freeram plus bufferram, times the unit.
struct SysinfoCase {
    const char* name;
    unsigned long totalram;
    unsigned long freeram;
    unsigned long bufferram;
    unsigned int mem_unit;
    std::uint64_t total;
    std::uint64_t available;
};

// Names a case in gtest's messages by its name field.
void PrintTo(const SysinfoCase& c, std::ostream* os) { *os << c.name; }

// Parameterized over SysinfoCase: each value in Records runs Converts once.
class SysinfoRecord : public testing::TestWithParam<SysinfoCase> {};

// Counts that fit in 32 bits, as a 32-bit CPU's unsigned long holds them; the products are exact.
// The record's counts times its unit, multiplied out in 64 bits.
TEST_P(SysinfoRecord, Converts)
{
    const SysinfoCase& c = GetParam();
    // Value-initialised, so every field that parse_sysinfo does not read is zero, and only the
    // four set below vary.
    struct sysinfo info {};
    info.totalram = c.totalram;
    info.freeram = c.freeram;
    info.bufferram = c.bufferram;
    info.mem_unit = c.mem_unit;
    MemorySnapshot snapshot{};
    ASSERT_TRUE(parse_sysinfo(info, snapshot));
    EXPECT_EQ(snapshot.total_bytes, c.total);
    EXPECT_EQ(snapshot.available_bytes, c.available);
}

// Traced: bytes is (1000 + 24) * 1 = 1024; unit_zero_means_bytes takes unit 0 as 1, giving 10 + 5
// = 15; pages is 6,170,919 * 4,096 = 25,276,084,224; sum_past_32_bits is 0xffffffff + 0xffffffff =
// 0x1fffffffe, which a 32-bit unsigned long would wrap; largest_unit gives 2 * 0xffffffff for both
// counts, since free plus buffers is 1 + 1.
INSTANTIATE_TEST_SUITE_P(
    Records, SysinfoRecord,
    testing::Values(
        SysinfoCase{"bytes", 4000000000, 1000, 24, 1, 4000000000, 1024},
        SysinfoCase{"unit_zero_means_bytes", 1000, 10, 5, 0, 1000, 15},
        SysinfoCase{"pages", 6170919, 100, 20, 4096, 25276084224, 120 * 4096},
        SysinfoCase{"product_past_32_bits", 0xffffffff, 0xffffffff, 0, 4096,
                    0xffffffffULL * 4096, 0xffffffffULL * 4096},
        SysinfoCase{"sum_past_32_bits", 0xffffffff, 0xffffffff, 0xffffffff, 1, 0xffffffff,
                    0x1fffffffe},
        SysinfoCase{"largest_unit", 2, 1, 1, 0xffffffff, 2 * 0xffffffffULL, 2 * 0xffffffffULL}),
    [](const testing::TestParamInfo<SysinfoCase>& info) { return std::string(info.param.name); });

TEST(SysinfoRecord, RejectsWhatOverflowsSixtyFourBits)
{
    struct sysinfo info {};
    // Values that no record gives. They must survive the rejection, so parse_sysinfo writes only
    // after every product and sum fit.
    MemorySnapshot snapshot{11, 22};
    // Even 32-bit counts overflow here: free plus buffer RAM is 2^33 units of 2^32 bytes.
    info.totalram = ULONG_MAX;
    info.freeram = ULONG_MAX;
    info.bufferram = ULONG_MAX;
    // Where unsigned long is 64 bits, the first product, ULONG_MAX times UINT_MAX, already passes
    // 64 bits, so this record fails on either width.
    info.mem_unit = UINT_MAX;
    EXPECT_FALSE(parse_sysinfo(info, snapshot));
    EXPECT_EQ(snapshot.total_bytes, 11U) << "a rejected record must leave the snapshot alone";
    EXPECT_EQ(snapshot.available_bytes, 22U);
    // Only where unsigned long is 64 bits: with 32-bit counts, even ULONG_MAX plus 1 fits in 64
    // bits.
    if (sizeof info.freeram == 8) {
        // With a 64-bit unsigned long the sum of free and buffer RAM alone can pass 64 bits.
        info.totalram = 1;
        // ULONG_MAX + 1 is 2^64. The total, 1 * 1, fits, so the rejection comes from the sum
        // alone.
        info.freeram = ULONG_MAX;
        info.bufferram = 1;
        info.mem_unit = 1;
        EXPECT_FALSE(parse_sysinfo(info, snapshot));
    }
}

} // namespace

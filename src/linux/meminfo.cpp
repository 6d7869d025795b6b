// The kernel's figures to counts: /proc/meminfo by key, figures taken only on a clean conversion,
// and sysinfo(2)'s record multiplied out in 64 bits.
#include "linux/meminfo.h"

#include <stdint.h>
#include <string.h>

namespace {

enum Field : unsigned {
    mem_total,
    mem_available,
    // Only for kernels without MemAvailable (it exists since Linux 3.14): the estimate's terms.
    mem_free,
    buffers,
    cached,
    sreclaimable,
    shmem,
    field_count
};

struct Key {
    const char* name;
    size_t length;
};

constexpr Key keys[field_count] = {
    {"MemTotal", 8}, {"MemAvailable", 12}, {"MemFree", 7},  {"Buffers", 7},
    {"Cached", 6},   {"SReclaimable", 12}, {"Shmem", 5},
};

enum class Figure : unsigned char { missing, valid, malformed };

// The largest figure whose bytes fit in 64 bits: 2^54 - 1 KiB. A figure of more than the tenth
// of it cannot take another digit: both bounds are constants, so no digit costs a 64-bit
// division, a library call on 32-bit CPUs.
constexpr uint64_t max_kib = UINT64_MAX / 1024;
constexpr uint64_t max_kib_tenth = max_kib / 10;
constexpr uint64_t max_kib_last_digit = max_kib % 10;

// value is the text after the colon up to the line's end: spaces, digits, " kB".
bool parse_kib(const char* value, const char* end, uint64_t& kib_out)
{
    while (value != end && *value == ' ')
        ++value;
    const char* const digits = value;
    uint64_t kib = 0;
    for (; value != end && *value >= '0' && *value <= '9'; ++value) {
        const auto digit = static_cast<uint64_t>(*value - '0');
        if (kib > max_kib_tenth || (kib == max_kib_tenth && digit > max_kib_last_digit))
            return false;
        kib = kib * 10 + digit;
    }
    if (value == digits || end - value != 3 || memcmp(value, " kB", 3) != 0)
        return false;
    kib_out = kib;
    return true;
}

int field_of(const char* name, size_t length)
{
    for (unsigned field = 0; field < field_count; ++field)
        if (keys[field].length == length && memcmp(keys[field].name, name, length) == 0)
            return static_cast<int>(field);
    return -1;
}

// Figures stay in KiB, the kernel's unit, until the counts are final: four of them, each below
// 2^54, add up without wrapping, where their bytes could not.
struct Figures {
    Figure state[field_count];
    uint64_t kib[field_count];
};

// Takes the first line of each known key, up to the point where nothing more is needed.
void read_figures(const char* text, size_t length, Figures& figures)
{
    const char* line = text;
    const char* const text_end = text + length;
    while (line != text_end) {
        const auto* line_end = static_cast<const char*>(
            memchr(line, '\n', static_cast<size_t>(text_end - line)));
        if (line_end == nullptr)
            return;
        const auto* colon = static_cast<const char*>(
            memchr(line, ':', static_cast<size_t>(line_end - line)));
        const int field = colon != nullptr ? field_of(line, static_cast<size_t>(colon - line)) : -1;
        if (field >= 0 && figures.state[field] == Figure::missing)
            figures.state[field] = parse_kib(colon + 1, line_end, figures.kib[field])
                                        ? Figure::valid
                                        : Figure::malformed;
        // Both lines come first on every kernel that has MemAvailable: the rest need not be read.
        if (figures.state[mem_total] != Figure::missing &&
            figures.state[mem_available] != Figure::missing)
            return;
        line = line_end + 1;
    }
}

// The estimate that MemAvailable replaced, in KiB, kept between 0 and the total; false when one
// of its terms is there but malformed. Four terms below 2^54 sum below 2^56: no wrap.
bool estimate_available_kib(const Figures& figures, uint64_t& available)
{
    uint64_t reclaimable = 0;
    for (unsigned field = mem_free; field <= sreclaimable; ++field) {
        if (figures.state[field] == Figure::malformed)
            return false;
        reclaimable += figures.kib[field];
    }
    if (figures.state[shmem] == Figure::malformed)
        return false;
    const uint64_t shared = figures.kib[shmem];
    available = reclaimable > shared ? reclaimable - shared : 0;
    if (available > figures.kib[mem_total])
        available = figures.kib[mem_total];
    return true;
}

} // namespace

bool parse_meminfo(const char* text, size_t length, MemorySnapshot& snapshot)
{
    // The kernel ends every line, the last included: a text that stops short was cut by its
    // reader, and says nothing of the lines it lacks.
    if (length == 0 || text[length - 1] != '\n')
        return false;
    Figures figures{};
    read_figures(text, length, figures);
    // No machine runs without memory: a total of 0 is not the kernel's figure.
    if (figures.state[mem_total] != Figure::valid || figures.kib[mem_total] == 0)
        return false;
    uint64_t available = figures.kib[mem_available];
    switch (figures.state[mem_available]) {
    case Figure::valid:
        break;
    case Figure::malformed:
        return false;
    case Figure::missing:
        // Every kernel's text has MemFree; without it there is nothing to estimate from.
        if (figures.state[mem_free] != Figure::valid || !estimate_available_kib(figures, available))
            return false;
        break;
    }
    // Below 2^54 KiB each, so the bytes fit.
    snapshot.total_bytes = figures.kib[mem_total] * 1024;
    snapshot.available_bytes = available * 1024;
    return true;
}

bool parse_sysinfo(const struct sysinfo& info, MemorySnapshot& snapshot)
{
    // Kernels before 2.3.23 left mem_unit 0, meaning bytes. The sum is taken in 64 bits too: on a
    // 32-bit CPU free and buffer RAM can pass 2^32 units together.
    const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
    uint64_t total = 0;
    uint64_t free_units = 0;
    uint64_t available = 0;
    if (__builtin_mul_overflow(info.totalram, unit, &total) ||
        __builtin_add_overflow(info.freeram, info.bufferram, &free_units) ||
        __builtin_mul_overflow(free_units, unit, &available))
        return false;
    snapshot.total_bytes = total;
    snapshot.available_bytes = available;
    return true;
}

// The kernel's figures to counts: /proc/meminfo by key, figures taken only on a clean conversion,
// and sysinfo(2)'s record multiplied out in 64 bits.
#include "linux/meminfo.h"

#include <cstdint>
#include <cstring>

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
    std::size_t length;
};

constexpr Key keys[field_count] = {
    {"MemTotal", 8}, {"MemAvailable", 12}, {"MemFree", 7},  {"Buffers", 7},
    {"Cached", 6},   {"SReclaimable", 12}, {"Shmem", 5},
};

enum class Figure : unsigned char { missing, valid, malformed };

constexpr std::uint64_t max_kib = UINT64_MAX / 1024;

// value is the text after the colon up to the line's end: spaces, digits, " kB".
bool parse_kib(const char* value, const char* end, std::uint64_t& bytes)
{
    while (value != end && *value == ' ')
        ++value;
    const char* const digits = value;
    std::uint64_t kib = 0;
    for (; value != end && *value >= '0' && *value <= '9'; ++value) {
        const auto digit = static_cast<std::uint64_t>(*value - '0');
        if (kib > (max_kib - digit) / 10)
            return false;
        kib = kib * 10 + digit;
    }
    if (value == digits || end - value != 3 || std::memcmp(value, " kB", 3) != 0)
        return false;
    bytes = kib * 1024;
    return true;
}

int field_of(const char* name, std::size_t length)
{
    for (unsigned field = 0; field < field_count; ++field)
        if (keys[field].length == length && std::memcmp(keys[field].name, name, length) == 0)
            return static_cast<int>(field);
    return -1;
}

struct Figures {
    Figure state[field_count];
    std::uint64_t bytes[field_count];
};

// Takes the first line of each known key, up to the point where nothing more is needed.
void read_figures(const char* text, std::size_t length, Figures& figures)
{
    const char* line = text;
    const char* const text_end = text + length;
    while (line != text_end) {
        const auto* line_end = static_cast<const char*>(
            std::memchr(line, '\n', static_cast<std::size_t>(text_end - line)));
        if (line_end == nullptr)
            return;
        const auto* colon = static_cast<const char*>(
            std::memchr(line, ':', static_cast<std::size_t>(line_end - line)));
        const int field = colon != nullptr ? field_of(line, static_cast<std::size_t>(colon - line)) : -1;
        if (field >= 0 && figures.state[field] == Figure::missing)
            figures.state[field] = parse_kib(colon + 1, line_end, figures.bytes[field])
                                        ? Figure::valid
                                        : Figure::malformed;
        // Both lines come first on every kernel that has MemAvailable: the rest need not be read.
        if (figures.state[mem_total] != Figure::missing &&
            figures.state[mem_available] != Figure::missing)
            return;
        line = line_end + 1;
    }
}

// The estimate that MemAvailable replaced, kept between 0 and the total; false when one of its
// terms is there but malformed. Each term is below 2^54 bytes, so the sum cannot wrap.
bool estimate_available(const Figures& figures, std::uint64_t& available)
{
    std::uint64_t reclaimable = 0;
    for (unsigned field = mem_free; field <= sreclaimable; ++field) {
        if (figures.state[field] == Figure::malformed)
            return false;
        reclaimable += figures.bytes[field];
    }
    if (figures.state[shmem] == Figure::malformed)
        return false;
    const std::uint64_t shared = figures.bytes[shmem];
    available = reclaimable > shared ? reclaimable - shared : 0;
    if (available > figures.bytes[mem_total])
        available = figures.bytes[mem_total];
    return true;
}

} // namespace

bool parse_meminfo(const char* text, std::size_t length, MemorySnapshot& snapshot)
{
    // The kernel ends every line, the last included: a text that stops short was cut by its
    // reader, and says nothing of the lines it lacks.
    if (length == 0 || text[length - 1] != '\n')
        return false;
    Figures figures{};
    read_figures(text, length, figures);
    // No machine runs without memory: a total of 0 is not the kernel's figure.
    if (figures.state[mem_total] != Figure::valid || figures.bytes[mem_total] == 0)
        return false;
    std::uint64_t available = figures.bytes[mem_available];
    switch (figures.state[mem_available]) {
    case Figure::valid:
        break;
    case Figure::malformed:
        return false;
    case Figure::missing:
        // Every kernel's text has MemFree; without it there is nothing to estimate from.
        if (figures.state[mem_free] != Figure::valid || !estimate_available(figures, available))
            return false;
        break;
    }
    snapshot.total_bytes = figures.bytes[mem_total];
    snapshot.available_bytes = available;
    return true;
}

bool parse_sysinfo(const struct sysinfo& info, MemorySnapshot& snapshot)
{
    // Kernels before 2.3.23 left mem_unit 0, meaning bytes. The sum is taken in 64 bits too: on a
    // 32-bit CPU free and buffer RAM can pass 2^32 units together.
    const std::uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
    std::uint64_t total = 0;
    std::uint64_t free_units = 0;
    std::uint64_t available = 0;
    if (__builtin_mul_overflow(info.totalram, unit, &total) ||
        __builtin_add_overflow(info.freeram, info.bufferram, &free_units) ||
        __builtin_mul_overflow(free_units, unit, &available))
        return false;
    snapshot.total_bytes = total;
    snapshot.available_bytes = available;
    return true;
}

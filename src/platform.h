// What every platform provides: the one look at the machine, and a terminal ready for colour.
#pragma once

#include <cstddef>
#include <cstdint>

struct MemorySnapshot {
    std::uint64_t total_bytes;
    std::uint64_t available_bytes;
};

// Fills snapshot and returns true, or returns false with a NUL-terminated reason (at most
// reason_size bytes) saying why no source of the platform gave the two counts.
bool take_memory_snapshot(MemorySnapshot& snapshot, char* reason, std::size_t reason_size);

// Where standard output is a terminal that shows escape sequences as text unless asked not to,
// asks it to interpret them until the process exits; elsewhere does nothing.
void prepare_terminal_for_colour();

// What every platform provides: the one look at the machine, a terminal ready for colour, and
// standard output.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct MemorySnapshot {
    uint64_t total_bytes;
    uint64_t available_bytes;
};

// Fills snapshot and returns true, or returns false with a NUL-terminated reason (at most
// reason_size bytes) saying why no source of the platform gave the two counts.
bool take_memory_snapshot(MemorySnapshot& snapshot, char* reason, size_t reason_size);

// Where standard output is a terminal that shows escape sequences as text unless asked not to,
// asks it to interpret them until the process exits; elsewhere does nothing.
void prepare_terminal_for_colour();

// One write of text to standard error, whatever it takes: a failure's last word.
void write_standard_error(const char* text, size_t length);

// One write of text to standard output, each "\n" as the platform ends a line: the number of
// bytes of text taken, or -1 with errno set, as write(2).
long write_standard_output(const char* text, size_t length);

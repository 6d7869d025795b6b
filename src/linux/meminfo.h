// Total and available memory from the kernel's figures: /proc/meminfo's text or sysinfo(2)'s
// record, with no I/O of its own.
#pragma once

#include <stddef.h>
#include <sys/sysinfo.h>

#include "platform.h"

// True with both counts in bytes when the text gives them; false when it does not end in a
// newline, lacks a MemTotal above 0, lacks both MemAvailable and MemFree, or a figure that the
// counts need is not a plain "<digits> kB" line or overflows 64 bits in bytes.
// The first line of each key counts; unknown keys are ignored.
bool parse_meminfo(const char* text, size_t length, MemorySnapshot& snapshot);

// True with total RAM, and free RAM plus buffers, in bytes; false when a count overflows 64 bits.
// The record's counts are in units of mem_unit bytes, and unsigned long is 32 bits on 32-bit CPUs.
bool parse_sysinfo(const struct sysinfo& info, MemorySnapshot& snapshot);

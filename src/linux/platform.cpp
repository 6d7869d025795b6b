// Linux: the snapshot from /proc/meminfo, or sysinfo(2) when that cannot be trusted.
#include "platform.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "linux/meminfo.h"

namespace {

// Returns nullptr with the snapshot filled, or why the file gave no counts.
const char* read_proc_meminfo(MemorySnapshot& snapshot)
{
    // O_NONBLOCK: whatever stands at the path (a FIFO bound over it, say), open and read return
    // at once; procfs ignores the flag.
    const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return strerror(errno);
    struct stat status {};
    const char* why = nullptr;
    if (fstat(fd, &status) != 0) {
        why = strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        why = "not a regular file";
    } else {
        // The kernel writes the whole file (about 1.5 KiB) in one read of a buffer this size; a
        // read that fills it may have left lines behind.
        char text[4096];
        const ssize_t length = read(fd, text, sizeof text);
        if (length < 0)
            why = strerror(errno);
        else if (length == 0)
            why = "empty";
        else if (static_cast<size_t>(length) == sizeof text)
            why = "longer than 4096 bytes";
        else if (!parse_meminfo(text, static_cast<size_t>(length), snapshot))
            why = "no clean MemTotal and MemAvailable figures";
    }
    (void)close(fd);
    return why;
}

// Returns nullptr with the snapshot filled, or why sysinfo gave no counts.
const char* read_sysinfo(MemorySnapshot& snapshot)
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return strerror(errno);
    if (!parse_sysinfo(info, snapshot))
        return strerror(EOVERFLOW);
    return nullptr;
}

} // namespace

bool take_memory_snapshot(MemorySnapshot& snapshot, char* reason, size_t reason_size)
{
    const char* const file_failure = read_proc_meminfo(snapshot);
    if (file_failure == nullptr)
        return true;
    // strerror's text may be overwritten by the next call: keep the first reason before it.
    (void)snprintf(reason, reason_size, "/proc/meminfo: %s; ", file_failure);
    const char* const sysinfo_failure = read_sysinfo(snapshot);
    if (sysinfo_failure == nullptr)
        return true;
    const size_t used = strlen(reason);
    (void)snprintf(reason + used, reason_size - used, "sysinfo: %s", sysinfo_failure);
    return false;
}

// Terminals on Linux interpret escape sequences as they come.
void prepare_terminal_for_colour() {}

long write_standard_output(const char* text, size_t length)
{
    return static_cast<long>(write(STDOUT_FILENO, text, length));
}

void write_standard_error(const char* text, size_t length)
{
    // Kept, not cast away: glibc's fortified write() must have its result taken.
    const ssize_t written = write(STDERR_FILENO, text, length);
    (void)written;
}

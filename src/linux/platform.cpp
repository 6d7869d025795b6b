// Linux: the snapshot from /proc/meminfo, or sysinfo(2) when that cannot be trusted.
#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "linux/meminfo.h"

namespace {

bool read_proc_meminfo(MemorySnapshot& snapshot)
{
    // O_NONBLOCK: whatever stands at the path (a FIFO bound over it, say), open and read return
    // at once; procfs ignores the flag.
    const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    // The kernel writes the whole file (about 1.5 KiB) in one read of a buffer this size.
    char text[4096];
    ssize_t length = -1;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        length = read(fd, text, sizeof text);
    (void)close(fd);
    return length > 0 && parse_meminfo(text, static_cast<std::size_t>(length), snapshot);
}

bool read_sysinfo(MemorySnapshot& snapshot, int& error)
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        error = errno;
        return false;
    }
    if (!parse_sysinfo(info, snapshot)) {
        error = EOVERFLOW;
        return false;
    }
    return true;
}

} // namespace

bool take_memory_snapshot(MemorySnapshot& snapshot, char* reason, std::size_t reason_size)
{
    if (read_proc_meminfo(snapshot))
        return true;
    int error = 0;
    if (read_sysinfo(snapshot, error))
        return true;
    (void)std::snprintf(reason, reason_size, "%s", std::strerror(error));
    return false;
}

// Terminals on Linux interpret escape sequences as they come.
void prepare_terminal_for_colour() {}

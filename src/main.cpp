// zorvan: how much physical memory this machine has and how much of it is available now.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "platform.h"
#include "report.h"

namespace {

// Writes all of text, or returns why not.
const char* write_all(const char* text, size_t length)
{
    while (length > 0) {
        const long written = write_standard_output(text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return strerror(errno);
        // A write that takes nothing and reports no error would be retried forever.
        if (written == 0)
            return "nothing was written";
        text += written;
        length -= static_cast<size_t>(written);
    }
    return nullptr;
}

// One line "zorvan: what: why" on standard error, in one write and no retry: stdio's own loop
// would retry forever a device that takes nothing, and should standard error fail too, nothing
// is left to tell: the status says it.
void report_failure(const char* what, const char* why)
{
    char line[320];
    const int length = snprintf(line, sizeof line, "zorvan: %s: %s\n", what, why);
    if (length > 0)
        write_standard_error(line, static_cast<size_t>(length) < sizeof line
                                       ? static_cast<size_t>(length) : sizeof line - 1);
}

} // namespace

// The form of main's parameters is the language's; argv is only read.
// cppcheck-suppress constParameter
int main(int argc, char* argv[])
{
    MemorySnapshot snapshot{};
    char failure[256] = "";
    const bool have_snapshot = take_memory_snapshot(snapshot, failure, sizeof failure);
    char total_text[grouped_text_size];
    char available_text[grouped_text_size];
    group_digits(snapshot.total_bytes, total_text);
    group_digits(snapshot.available_bytes, available_text);

    const DisplayMode mode = select_display_mode(argc, argv);
    // The usage screen shows no count, so it needs no snapshot.
    if (!have_snapshot && mode != DisplayMode::usage) {
        report_failure("cannot read the memory status", failure);
        return 1;
    }

    if (mode == DisplayMode::colour)
        prepare_terminal_for_colour();
    // The whole screen goes out in one write: no stdio buffer, whose flush would retry forever
    // on a device that accepts nothing.
    static char screen[screen_size];
    const size_t length = format_screen(screen, mode, total_text, available_text);
    if (const char* why = write_all(screen, length)) {
        report_failure("write error", why);
        return 1;
    }
    return 0;
}

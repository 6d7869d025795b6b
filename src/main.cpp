// zorvan: how much physical memory this machine has and how much of it is available now.
#include <stdio.h>

#include "platform.h"
#include "report.h"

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
        // Nothing is left to tell should standard error fail too: the status says it.
        (void)fprintf(stderr, "zorvan: cannot read the memory status: %s\n", failure);
        return 1;
    }

    if (mode == DisplayMode::colour)
        prepare_terminal_for_colour();
    // The whole screen goes out in one write: no stdio buffer, whose flush would retry forever
    // on a device that accepts nothing.
    static char screen[screen_size];
    const size_t length = format_screen(screen, mode, total_text, available_text);
    if (!write_standard_output(screen, length, failure, sizeof failure)) {
        (void)fprintf(stderr, "zorvan: write error: %s\n", failure);
        return 1;
    }
    return 0;
}

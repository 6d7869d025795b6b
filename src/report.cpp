// The mode rule and the three screens; they know the two count texts and nothing of the platform.
#include "report.h"

#include <string.h>

#include "version.h"

DisplayMode select_display_mode(int argc, const char* const* argv)
{
    if (argc <= 1 || argv == nullptr)
        return DisplayMode::colour;
    const char* last = argv[argc - 1];
    // An empty argument has no second character: reading last[1] would be past its NUL.
    if (last == nullptr || last[0] == '\0')
        return DisplayMode::usage;
    switch (last[1]) {
    case 'C':
    case 'c':
        return DisplayMode::colour;
    case 'M':
    case 'm':
        return DisplayMode::plain;
    default:
        return DisplayMode::usage;
    }
}

namespace {

constexpr size_t count_field_width = 11;

// Appends to a screen buffer and remembers whether anything did not fit.
struct ScreenWriter {
    char* out;
    size_t capacity;
    size_t length;
    bool overflowed;

    void put(const char* text, size_t size)
    {
        if (overflowed || size > capacity - length) {
            overflowed = true;
            return;
        }
        memcpy(out + length, text, size);
        length += size;
    }
    void put(const char* text) { put(text, strlen(text)); }
};

// One count line: label, the count right-aligned in its field (never cut), then the tail.
void put_count_line(ScreenWriter& screen, const char* label, const char* count_text,
                    const char* tail)
{
    static const char spaces[count_field_width + 1] = "           ";
    const size_t length = strlen(count_text);
    screen.put(label);
    screen.put(spaces, length < count_field_width ? count_field_width - length : 0);
    screen.put(count_text, length);
    screen.put(tail);
}

} // namespace

size_t format_screen(char (&out)[screen_size], DisplayMode mode, const char* total_text,
                     const char* available_text)
{
    ScreenWriter screen{out, sizeof out, 0, false};
    screen.put("\n");
    switch (mode) {
    case DisplayMode::colour:
        screen.put("\x1b[44;37mZorvantikelbrume Ver" ZORVAN_VERSION " By Quenthask\x1b[44;0m\n");
        screen.put("-------------------------------------\n");
        put_count_line(screen, "TotalPhysicalMemory :\x1b[36m", total_text, "\x1b[0m Byte\n");
        put_count_line(screen, "TotalAvailableMemory:\x1b[36m", available_text, "\x1b[0m Byte\n");
        break;
    case DisplayMode::plain:
        screen.put("Zorvantikelbrume Ver" ZORVAN_VERSION " By Quenthask\n");
        screen.put("-------------------------------------\n");
        put_count_line(screen, "TotalPhysicalMemory :", total_text, " Byte\n");
        put_count_line(screen, "TotalAvailableMemory:", available_text, " Byte\n");
        break;
    case DisplayMode::usage:
        screen.put("Zorvantikelbrume Ver" ZORVAN_VERSION " By Quenthask\n");
        screen.put("-------------------------------------\n");
        screen.put("   ZORVAN [/m]\n\n");
        screen.put("    /m  : Display as Mono Color\n");
        break;
    }
    return screen.overflowed ? 0 : screen.length;
}

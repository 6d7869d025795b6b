// The report's platform-free parts: digit grouping, the mode rule and the three screens.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Longest grouped count, 18,446,744,073,709,551,615, is 26 characters; 40 leaves room to spare.
constexpr unsigned grouped_text_size = 40;

// Writes value with a comma between groups of three digits, NUL-terminated, from out[0];
// the bytes of out behind the NUL are left as they were.
void group_digits(uint64_t value, char (&out)[grouped_text_size]);

enum class DisplayMode { colour, plain, usage };

// Only the second character of the last argument counts: c/C colour, m/M plain, anything else
// (a one-character or empty argument included) usage; no argument at all means colour.
DisplayMode select_display_mode(int argc, const char* const* argv);

// The longest screen, colour with two 26-character counts, is under 250 bytes.
constexpr size_t screen_size = 512;

// Writes one empty line and the screen of mode into out, every line ended by a single "\n", and
// returns its length; 0 when the count texts are too long for out (no grouped count is).
size_t format_screen(char (&out)[screen_size], DisplayMode mode, const char* total_text,
                     const char* available_text);

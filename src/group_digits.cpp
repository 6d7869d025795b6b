// Decimal text with a comma between groups of three digits, counted from the right.
#include "report.h"

void group_digits(uint64_t value, char (&out)[grouped_text_size])
{
    // A 64-bit division is a library call on 32-bit CPUs (armel, armhf, i386, mipsel), dozens of
    // instructions each: the value is cut into parts below 10^9 by at most two of them, and each
    // part's digits come by 32-bit arithmetic, which every compiler turns into multiplications.
    constexpr uint32_t part_limit = 1000000000;
    char digits[grouped_text_size];
    unsigned count = 0;
    // Digits come out least significant first; they are reversed as they are grouped below.
    for (;;) {
        const bool more_parts = value >= part_limit;
        auto part = static_cast<uint32_t>(more_parts ? value % part_limit : value);
        value = more_parts ? value / part_limit : 0;
        // A part below the most significant one has all its nine digits, zeros included.
        const unsigned width = more_parts ? 9 : 1;
        for (unsigned part_digits = 0; part_digits < width || part != 0; ++part_digits) {
            digits[count++] = static_cast<char>('0' + (part % 10));
            part /= 10;
        }
        if (!more_parts)
            break;
    }

    unsigned j = 0;
    for (unsigned i = 0; i < count; ++i) {
        out[j++] = digits[count - 1 - i];
        const unsigned digits_to_the_right = count - 1 - i;
        if (digits_to_the_right != 0 && digits_to_the_right % 3 == 0)
            out[j++] = ',';
    }
    out[j] = '\0';
}

// The mode rule and the three screens, byte for byte, for chosen counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "report.h"
#include "version.h"

namespace {

struct ModeCase {
    std::vector<const char*> arguments; // after the program's name
    DisplayMode mode;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    for (const char* argument : c.arguments)
        *os << '"' << argument << "\" ";
}

class ModeRule : public testing::TestWithParam<ModeCase> {};

// Only the second character of the last argument counts.
TEST_P(ModeRule, SecondCharacter)
{
    std::vector<const char*> argv{"zorvan"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    EXPECT_EQ(select_display_mode(static_cast<int>(argv.size()), argv.data()), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ModeRule,
    testing::Values(ModeCase{{}, DisplayMode::colour}, ModeCase{{"/m"}, DisplayMode::plain},
                    ModeCase{{"/M"}, DisplayMode::plain}, ModeCase{{"-m"}, DisplayMode::plain},
                    ModeCase{{"xm"}, DisplayMode::plain}, ModeCase{{"/mono"}, DisplayMode::plain},
                    ModeCase{{"/c"}, DisplayMode::colour}, ModeCase{{"/C"}, DisplayMode::colour},
                    ModeCase{{"/x"}, DisplayMode::usage}, ModeCase{{"/?"}, DisplayMode::usage},
                    ModeCase{{"m"}, DisplayMode::usage}, ModeCase{{"c"}, DisplayMode::usage},
                    ModeCase{{"/m", "/x"}, DisplayMode::usage},
                    ModeCase{{"/x", "/m"}, DisplayMode::plain},
                    ModeCase{{"/m", "/c"}, DisplayMode::colour},
                    ModeCase{{""}, DisplayMode::usage}, ModeCase{{"/m", ""}, DisplayMode::usage}));

TEST(ModeRule, NoArgumentVectorAtAllMeansColour)
{
    EXPECT_EQ(select_display_mode(0, nullptr), DisplayMode::colour);
}

TEST(ModeRule, AnEmptyArgumentVectorMeansColour)
{
    // A program started with argc 0: argv holds only its terminating null pointer.
    const char* const argv[] = {nullptr};
    EXPECT_EQ(select_display_mode(0, argv), DisplayMode::colour);
}

TEST(ModeRule, ReadsNothingPastTheNulOfAnEmptyLastArgument)
{
    // A one-byte allocation: AddressSanitizer reports any read of its second byte.
    char* empty = static_cast<char*>(std::malloc(1));
    empty[0] = '\0';
    const char* argv[] = {"zorvan", empty};
    EXPECT_EQ(select_display_mode(2, argv), DisplayMode::usage);
    std::free(empty);
}

std::string screen(DisplayMode mode, std::uint64_t total, std::uint64_t available)
{
    char total_text[grouped_text_size];
    char available_text[grouped_text_size];
    group_digits(total, total_text);
    group_digits(available, available_text);
    char out[screen_size];
    const std::size_t length = format_screen(out, mode, total_text, available_text);
    EXPECT_NE(length, 0U);
    return std::string(out, length);
}

// The screen of mode as screens.txt has it, with the configured version and the grouped counts.
std::string expected_screen(const char* mode, const std::string& total, const std::string& available)
{
    std::ifstream file(ZORVAN_SCREENS);
    std::string line;
    std::string format;
    while (std::getline(file, line))
        if (line.rfind(std::string(mode) + '\t', 0) == 0)
            format = line.substr(std::strlen(mode) + 1);
    EXPECT_FALSE(format.empty()) << "no screen " << mode << " in screens.txt";
    const std::string* counts[] = {&total, &available};
    std::size_t next_count = 0;
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "\\n") == 0) {
            text += '\n';
            ++i;
        } else if (format.compare(i, 2, "\\e") == 0) {
            text += '\x1b';
            ++i;
        } else if (format.compare(i, 2, "%s") == 0) {
            text += ZORVAN_VERSION;
            ++i;
        } else if (format.compare(i, 4, "%11s") == 0) {
            const std::string& count = *counts[next_count++];
            text += std::string(count.size() < 11 ? 11 - count.size() : 0, ' ') + count;
            i += 3;
        } else {
            text += format[i];
        }
    }
    return text;
}

struct ScreenCase {
    DisplayMode mode;
    const char* mode_name;
    std::uint64_t total;
    std::uint64_t available;
    const char* total_text;
    const char* available_text;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.mode_name << ' ' << c.total << ' ' << c.available;
}

class Screen : public testing::TestWithParam<ScreenCase> {};

// Each screen is printed byte for byte.
TEST_P(Screen, Prints)
{
    const ScreenCase& c = GetParam();
    EXPECT_EQ(screen(c.mode, c.total, c.available),
              expected_screen(c.mode_name, c.total_text, c.available_text));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Screen,
    testing::Values(
        // Nine digits fill the field exactly; zero is ten spaces and a 0.
        ScreenCase{DisplayMode::colour, "colour", 999999999, 0, "999,999,999", "0"},
        ScreenCase{DisplayMode::plain, "plain", 999999999, 0, "999,999,999", "0"},
        // Ten digits are 13 characters, past 32 bits more: printed whole, the line widens.
        ScreenCase{DisplayMode::plain, "plain", 25276084224, 4294967295, "25,276,084,224",
                   "4,294,967,295"},
        ScreenCase{DisplayMode::colour, "colour", 25276084224, 65536000, "25,276,084,224",
                   "65,536,000"},
        // The widest counts there are still fit the screen's buffer.
        ScreenCase{DisplayMode::colour, "colour", UINT64_MAX, UINT64_MAX,
                   "18,446,744,073,709,551,615", "18,446,744,073,709,551,615"},
        ScreenCase{DisplayMode::usage, "usage", 25276084224, 65536000, "", ""}));

TEST(Screen, TheTemplateHoldsTheScreensByteForByte)
{
    // The template itself, held once against the literal text of one screen.
    EXPECT_EQ(expected_screen("plain", "1", "0"),
              "\nZorvantikelbrume Ver" ZORVAN_VERSION " By Quenthask\n"
              "-------------------------------------\n"
              "TotalPhysicalMemory :          1 Byte\n"
              "TotalAvailableMemory:          0 Byte\n");
}

TEST(Screen, ReportsCountsTooLongForItsBuffer)
{
    // No grouped count is this long; a text that is must not be cut or run past the buffer.
    const std::string long_count(400, '9');
    char out[screen_size];
    EXPECT_EQ(format_screen(out, DisplayMode::plain, long_count.c_str(), long_count.c_str()), 0U);
}

} // namespace

// The Windows snapshot's pure parts, run under wine: which fields of MEMORYSTATUSEX become the
// counts, and how a system message is trimmed. A plain program: GoogleTest needs std::mutex,
// which mingw-w64's win32 thread model lacks.
#include <cstdio>
#include <cstring>

#include "windows/memory_status.h"

namespace {

int failures = 0;

void expect(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "ok" : "FAIL", what);
    if (!holds)
        ++failures;
}

void counts_are_the_physical_fields()
{
    // Every field differs, so a count taken from the wrong one shows.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    status.dwMemoryLoad = 41;
    status.ullTotalPhys = 0x100000001ULL * 7;
    status.ullAvailPhys = 0x100000001ULL * 5;
    status.ullTotalPageFile = 0x100000001ULL * 11;
    status.ullAvailPageFile = 0x100000001ULL * 13;
    status.ullTotalVirtual = 0x100000001ULL * 17;
    status.ullAvailVirtual = 0x100000001ULL * 19;
    status.ullAvailExtendedVirtual = 0x100000001ULL * 23;
    const MemorySnapshot snapshot = snapshot_from_status(status);
    expect(snapshot.total_bytes == status.ullTotalPhys, "the total is ullTotalPhys");
    expect(snapshot.available_bytes == status.ullAvailPhys, "the available count is ullAvailPhys");
}

void messages_are_trimmed()
{
    static const struct {
        const char* message;
        const char* trimmed;
    } cases[] = {
        {"Access is denied.\r\n", "Access is denied"},
        {"The parameter is incorrect. \r\n", "The parameter is incorrect. "},
        {"No full stop\r\n", "No full stop"},
        {"Only LF\n", "Only LF"},
        {"Ends in dots...", "Ends in dots"},
        {"A.B. inside stays\r\n", "A.B. inside stays"},
        {"\r\n.", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        char message[64];
        std::strcpy(message, c.message);
        trim_system_message(message);
        char what[160];
        std::snprintf(what, sizeof what, "trimmed to \"%s\"", c.trimmed);
        expect(std::strcmp(message, c.trimmed) == 0, what);
    }
}

} // namespace

int main()
{
    counts_are_the_physical_fields();
    messages_are_trimmed();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

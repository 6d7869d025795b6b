// Windows: the snapshot from GlobalMemoryStatusEx, the 64-bit form of GlobalMemoryStatus, which
// reports wrong counts above 2 GiB (32-bit programs) or 4 GiB (-1); colour in the console.
#include "platform.h"
#include "windows/memory_status.h"

#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

HANDLE console_output = nullptr;
DWORD console_mode_before = 0;

void restore_console_mode()
{
    (void)SetConsoleMode(console_output, console_mode_before);
}

} // namespace

MemorySnapshot snapshot_from_status(const MEMORYSTATUSEX& status)
{
    return MemorySnapshot{status.ullTotalPhys, status.ullAvailPhys};
}

void trim_system_message(char* message)
{
    size_t end = strlen(message);
    while (end > 0 && (message[end - 1] == '\r' || message[end - 1] == '\n' || message[end - 1] == '.'))
        --end;
    message[end] = '\0';
}

bool take_memory_snapshot(MemorySnapshot& snapshot, char* reason, size_t reason_size)
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) {
        snapshot = snapshot_from_status(status);
        return true;
    }
    const DWORD error = GetLastError();
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, reason, static_cast<DWORD>(reason_size), nullptr);
    if (length == 0) {
        (void)snprintf(reason, reason_size, "error %lu", static_cast<unsigned long>(error));
        return false;
    }
    trim_system_message(reason);
    return false;
}

void prepare_terminal_for_colour()
{
    // The console (conhost) shows escape sequences as text unless its mode asks it to interpret
    // them; Windows 10 is the first to know the mode, older consoles refuse it and stay as they
    // were. A pipe or a file is not a console: it gets no console call at all.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || output == nullptr || GetFileType(output) != FILE_TYPE_CHAR ||
        !GetConsoleMode(output, &mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0)
        return;
    if (!SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return;
    console_output = output;
    console_mode_before = mode;
    // The earlier mode comes back at exit, after main has written the screen, whichever way it
    // ends; should no handler be taken, at once.
    if (atexit(restore_console_mode) != 0)
        restore_console_mode();
}

long write_standard_output(const char* text, size_t length)
{
    // Descriptor 1 is in text mode: the C runtime writes each "\n" as CR LF, and counts what it
    // took from text.
    return _write(1, text, length < 0x40000000 ? static_cast<unsigned>(length) : 0x40000000);
}

void write_standard_error(const char* text, size_t length)
{
    (void)_write(2, text, static_cast<unsigned>(length));
}

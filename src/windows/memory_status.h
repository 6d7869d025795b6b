// Windows' memory record and system messages to the snapshot and the failure's reason: no I/O.
#pragma once

#include <windows.h>

#include "platform.h"

// The physical memory of the record: ullTotalPhys and ullAvailPhys, as they come.
MemorySnapshot snapshot_from_status(const MEMORYSTATUSEX& status);

// Cuts the CR LF and the full stop that end a system message: the caller adds its own line end.
void trim_system_message(char* message);

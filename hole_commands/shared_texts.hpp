// Texts that more than one step of hole_commands shows.
#pragma once

namespace hole_commands {

inline constexpr const char* kNoPresets = "CRITICAL: Failed to load 'materials' or Material DB is empty.";

}  // namespace hole_commands

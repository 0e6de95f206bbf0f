#pragma once
// How much memory the machine can still give.

#include <cstdint>
#include <optional>

namespace platform {

// Bytes of memory available to new work (MemAvailable of /proc/meminfo); nothing when unknown.
std::optional<std::uint64_t> availableMemory();

} // namespace platform

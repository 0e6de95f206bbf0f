#pragma once
// How much memory the machine, and the container the program runs in, can still give.

#include <cstdint>
#include <optional>

namespace platform {

// Bytes of memory available to new work (MemAvailable of /proc/meminfo); nothing when unknown.
std::optional<std::uint64_t> availableMemory();

// Bytes this program may still take: the least of what the machine has available and what the
// memory limits of its control groups (cgroup v2 and v1) leave above their usage. Nothing when
// none of these can be read.
std::optional<std::uint64_t> usableMemory();

} // namespace platform

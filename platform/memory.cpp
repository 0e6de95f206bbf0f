#include "platform/memory.h"

#include <cstdio>
#include <cstring>

namespace platform {

std::optional<std::uint64_t> availableMemory()
{
    std::FILE *meminfo = std::fopen("/proc/meminfo", "r");
    if (!meminfo)
        return std::nullopt;
    char line[256];
    std::optional<std::uint64_t> available;
    while (std::fgets(line, sizeof line, meminfo)) {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
            available = std::uint64_t(kilobytes) * 1024;
            break;
        }
    }
    std::fclose(meminfo);
    return available;
}

} // namespace platform

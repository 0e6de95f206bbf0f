/*
 * Estimates how many bytes the process may still allocate. availableMemory reads the kernel's
 * MemAvailable figure. cgroupLeft reads /proc/self/cgroup and, for the v2 entry and any v1 entry
 * naming the memory controller, has leftInGroups climb from the group's folder to the mount root,
 * taking the smallest limit minus usage. usableMemory takes the smaller of the two results and
 * falls back to whichever one is known. Every reading goes through stdio on the kernel's
 * pseudo-files, and a file that cannot be read or parsed counts as unknown.
 */
#include "platform/memory.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// A limit this high means "no limit" (cgroup v1 writes the largest page-aligned number).
constexpr std::uint64_t kUnlimited = std::uint64_t(1) << 60;

// Parses the leading unsigned decimal of the file's first 63 bytes; a missing file, or text that
// does not start with a number, gives nothing.
std::optional<std::uint64_t> readNumber(const QByteArray &path)
{
    std::FILE *file = std::fopen(path.constData(), "r");
    if (!file)
        return std::nullopt;
    char text[64] = {};
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    unsigned long long value = 0;
    if (!read || std::sscanf(text, "%llu", &value) != 1)
        return std::nullopt; // "max" in cgroup v2: no limit
    return std::uint64_t(value);
}

QByteArray readAll(const char *path)
{
    QByteArray bytes;
    std::FILE *file = std::fopen(path, "r");
    if (!file)
        return bytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(n));
    std::fclose(file);
    return bytes;
}

// What the limit of the control group folder `folder` and each folder above it up to `root`
// leave, the least of them.
std::optional<std::uint64_t> leftInGroups(QByteArray folder, const QByteArray &root, const char *limitFile,
                                          const char *usageFile)
{
    std::optional<std::uint64_t> left;
    for (;;) {
        const auto limit = readNumber(folder + '/' + limitFile);
        const auto usage = readNumber(folder + '/' + usageFile);
        if (limit && usage && *limit < kUnlimited) {
            // Usage above the limit counts as zero left instead of wrapping: limit 100 and usage
            // 120 give 0.
            const std::uint64_t here = *limit > *usage ? *limit - *usage : 0;
            left = left ? std::min(*left, here) : here;
        }
        if (folder.size() <= root.size())
            return left;
        // Cuts at the last slash but never shorter than root: from root + "/a/b" the walk reads b,
        // then a, then root itself, and stops after root.
        folder.truncate(std::max(folder.lastIndexOf('/'), qsizetype(root.size())));
    }
}

// The program's control groups: the v2 path and the v1 memory path, from /proc/self/cgroup.
std::optional<std::uint64_t> cgroupLeft()
{
    std::optional<std::uint64_t> left;
    const auto take = [&](std::optional<std::uint64_t> here) {
        if (here)
            left = left ? std::min(*left, *here) : *here;
    };
    for (const QByteArray &line : readAll("/proc/self/cgroup").split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        // The path is everything after the second colon, taken from the line itself, so a colon
        // inside the path survives.
        const QByteArray path = line.mid(fields[0].size() + fields[1].size() + 2);
        if (fields[0] == "0" && fields[1].isEmpty()) {
            const QByteArray root = "/sys/fs/cgroup";
            // Inside a container the group's own folder is usually the root of the mount.
            auto here = leftInGroups(root + (path == "/" ? QByteArray() : path), root, "memory.max", "memory.current");
            // When the group's own folder gives nothing, the mount root alone is read instead,
            // with no walk.
            take(here ? here : leftInGroups(root, root, "memory.max", "memory.current"));
        } else if (fields[1].split(',').contains("memory")) {
            const QByteArray root = "/sys/fs/cgroup/memory";
            auto here = leftInGroups(root + (path == "/" ? QByteArray() : path), root, "memory.limit_in_bytes",
                                     "memory.usage_in_bytes");
            take(here ? here : leftInGroups(root, root, "memory.limit_in_bytes", "memory.usage_in_bytes"));
        }
    }
    return left;
}

} // namespace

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
            // MemAvailable is in kilobytes: 2048 kB becomes 2,097,152 bytes.
            available = std::uint64_t(kilobytes) * 1024;
            break;
        }
    }
    std::fclose(meminfo);
    return available;
}

std::optional<std::uint64_t> usableMemory()
{
    const auto machine = availableMemory();
    const auto groups = cgroupLeft();
    if (machine && groups)
        return std::min(*machine, *groups);
    return machine ? machine : groups;
}

} // namespace platform

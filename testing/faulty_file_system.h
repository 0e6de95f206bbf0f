#pragma once
// The real file system, with given folders made to fail as a listing or an identity lookup.

#include "platform/file_system.h"

#include <functional>
#include <map>
#include <set>

namespace testing_fakes {

class FaultyFileSystem : public platform::FileSystem
{
public:
    platform::DirectoryListing listDirectory(const QString &folder) override
    {
        ++listings;
        if (auto it = listingErrors.find(folder); it != listingErrors.end())
            return {it->second, {}};
        return platform::realFileSystem().listDirectory(folder);
    }
    std::optional<platform::FileIdentity> identity(const QString &path) override
    {
        if (unidentifiable.count(path))
            return std::nullopt;
        return platform::realFileSystem().identity(path);
    }
    int attributes(const QString &path) override { return platform::realFileSystem().attributes(path); }
    int fileAttributes(const QString &path) override { return platform::realFileSystem().fileAttributes(path); }
    bool fileExists(const QString &path) override { return platform::realFileSystem().fileExists(path); }
    bool isFolder(const QString &path) override { return platform::realFileSystem().isFolder(path); }

    std::map<QString, int> listingErrors; // folder path (as listed) -> errno
    std::set<QString> unidentifiable;
    int listings = 0;
};

} // namespace testing_fakes

#pragma once
// The per-user settings of application "Corvanne", section "Tabulon": text values under keys
// whose names are compared ignoring letter case.

#include <QString>

#include <memory>

namespace platform {

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The stored text of `key`, or `defaultValue` when the key is missing. Never fails for a
    // missing key.
    virtual QString readSetting(const QString &key, const QString &defaultValue) = 0;
    // Stores `value` under `key`, replacing any key that differs only in letter case. Throws
    // RuntimeFailure when the store cannot be written.
    virtual void writeSetting(const QString &key, const QString &value) = 0;
    // Why the store cannot be used (its file is a pipe or a device, which reading would wait on
    // for ever), or an empty text. An unusable store gives every key its default and refuses
    // every write.
    virtual QString problem() { return {}; }
};

// The words Booleans are stored as.
QString booleanWord(bool value);
// A stored text read as a Boolean: the words True and False (any letter case) or a number,
// non-zero meaning True. Anything else fails with "Type mismatch".
bool toBoolean(const QString &text);

// The real store: an INI file at $XDG_CONFIG_HOME/Corvanne/Corvanne.ini, group [Tabulon].
std::unique_ptr<SettingsStore> makeIniSettingsStore();
// The same in a given file (for tests).
std::unique_ptr<SettingsStore> makeIniSettingsStore(const QString &fileName);

} // namespace platform

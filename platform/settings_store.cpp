#include "platform/settings_store.h"

#include "platform/guarded_procedure.h"

#include <QSettings>

namespace platform {

namespace {

const QString kSection = QStringLiteral("Tabulon");

class IniSettingsStore final : public SettingsStore
{
public:
    explicit IniSettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings))
    {
        m_settings->beginGroup(kSection);
    }

    QString GetSetting(const QString &key, const QString &defaultValue) override
    {
        m_settings->sync(); // another copy of the program may have written meanwhile
        const QString stored = storedKey(key);
        return stored.isEmpty() ? defaultValue : m_settings->value(stored).toString();
    }

    void SaveSetting(const QString &key, const QString &value) override
    {
        // A key written by hand in other letter case is replaced, not kept beside the new one.
        for (QString stored = storedKey(key); !stored.isEmpty(); stored = storedKey(key))
            m_settings->remove(stored);
        m_settings->setValue(key, value);
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            throw RuntimeFailure(QStringLiteral("The setting %1 could not be written to %2")
                                     .arg(key, m_settings->fileName()));
    }

private:
    QString storedKey(const QString &key) const
    {
        const QStringList keys = m_settings->childKeys();
        for (const QString &k : keys) {
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return k;
        }
        return {};
    }

    std::unique_ptr<QSettings> m_settings;
};

} // namespace

QString booleanWord(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool toBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        throw RuntimeFailure(QStringLiteral("Type mismatch"));
    return number != 0;
}

std::unique_ptr<SettingsStore> makeIniSettingsStore()
{
    return std::make_unique<IniSettingsStore>(std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvanne"), QStringLiteral("Corvanne")));
}

std::unique_ptr<SettingsStore> makeIniSettingsStore(const QString &fileName)
{
    return std::make_unique<IniSettingsStore>(std::make_unique<QSettings>(fileName, QSettings::IniFormat));
}

} // namespace platform

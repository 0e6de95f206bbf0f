#include "platform/settings_store.h"

#include "platform/failure.h"

#include <QSettings>
#include <QStandardPaths>

#include "platform/file_system.h"

namespace platform {

namespace {

const QString kSection = QStringLiteral("Tabulon");

class IniSettingsStore final : public SettingsStore
{
public:
    explicit IniSettingsStore(QString fileName) : m_fileName(std::move(fileName)) {}

    QString readSetting(const QString &key, const QString &defaultValue) override
    {
        if (!problem().isEmpty())
            return defaultValue;
        settings().sync(); // another copy of the program may have written meanwhile
        const QString stored = storedKey(key);
        return stored.isEmpty() ? defaultValue : m_settings->value(stored).toString();
    }

    void writeSetting(const QString &key, const QString &value) override
    {
        if (const QString p = problem(); !p.isEmpty())
            throw RuntimeFailure(p);
        settings();
        // A key written by hand in other letter case is replaced, not kept beside the new one.
        for (QString stored = storedKey(key); !stored.isEmpty(); stored = storedKey(key))
            m_settings->remove(stored);
        m_settings->setValue(key, value);
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError) {
            // The settings library keeps the first error for the life of the object: the next
            // write starts with a new one, so that it is judged on its own.
            m_settings.reset();
            throw RuntimeFailure(QStringLiteral("The setting %1 could not be written to %2").arg(key, m_fileName));
        }
    }

    // Asked before every read and write: the file is opened without waiting and its type seen,
    // since the settings library would wait for ever on a pipe put in the file's place.
    QString problem() override
    {
        try {
            realFileSystem().openForReading(m_fileName);
        } catch (const Failure &failure) {
            if (failure.kind() == FailureKind::NotAFile)
                return QStringLiteral("The settings file %1 cannot be used: %2").arg(m_fileName, failure.text());
        }
        return {};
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

    // Made on first use, once the file is known to be one that can be read without waiting:
    // making it reads the file.
    QSettings &settings()
    {
        if (!m_settings) {
            m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
            m_settings->beginGroup(kSection);
        }
        return *m_settings;
    }

    QString m_fileName;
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
    // Where the settings library keeps a user's INI file for the organization "Corvanne".
    return makeIniSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                + QStringLiteral("/Corvanne/Corvanne.ini"));
}

std::unique_ptr<SettingsStore> makeIniSettingsStore(const QString &fileName)
{
    return std::make_unique<IniSettingsStore>(fileName);
}

} // namespace platform

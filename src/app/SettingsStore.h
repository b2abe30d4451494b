#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace quillmoor {

// The per-user store of named text values: $XDG_CONFIG_HOME/Marrowby.conf, section [Quillmoor].
// Every write reaches the disk before StoreSetting returns.
class SettingsStore {
public:
    SettingsStore();
    // The same store kept in an INI file at the given path (tests, benchmarks).
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();

    QString LoadSetting(const QString& key, const QString& defaultValue) const;
    void StoreSetting(const QString& key, const QString& value);

    // "True"/"False" in any letter case, or a decimal number (zero is false); anything else throws
    // a type-mismatch error.
    static bool TextToTruth(const QString& text);
    static QString TruthToText(bool value)
    {
        return value ? QStringLiteral("True") : QStringLiteral("False");
    }

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace quillmoor

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace quillmoor {

// The per-user store of named text values: $XDG_CONFIG_HOME/Marrowby.conf, section [Quillmoor].
// Every write reaches the disk before storeSetting returns.
class SettingsStore {
public:
    SettingsStore();
    // The same store kept in an INI file at the given path (tests, benchmarks).
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();

    QString loadSetting(const QString& key, const QString& defaultValue) const;
    void storeSetting(const QString& key, const QString& value);
    // A true/false setting; the default when it is missing or no truth value.
    bool loadTruth(const QString& key, bool defaultValue) const;

    // "True"/"False" in any letter case, or a decimal number (zero is false); anything else throws
    // a type-mismatch error.
    static bool textToTruth(const QString& text);
    static QString truthToText(bool value)
    {
        return value ? QStringLiteral("True") : QStringLiteral("False");
    }

    QString fileName() const;

    // Empty, or what to tell the user about a settings file found unreadable when the store opened.
    // A file that is no settings file at all is never written over: it is renamed with the suffix
    // ".broken" and the store starts empty.
    const QString& loadProblem() const { return m_loadProblem; }

private:
    void keepUnreadableFileAside(const std::function<std::unique_ptr<QSettings>()>& open);

    std::unique_ptr<QSettings> m_settings;
    QString m_loadProblem;
    // An unreadable file that could not be moved aside: nothing is written over it.
    bool m_leftAsItIs = false;
};

} // namespace quillmoor

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SettingsStore.h"

#include "app/Vendor.h"
#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace quillmoor {

namespace {
QString fullKey(const QString& key)
{
    // Every key lives under the vendor's section, so callers pass the bare names from
    // SettingsKeys.
    return Vendor::SettingsSection + QLatin1Char('/') + key;
}

std::unique_ptr<QSettings> openUserStore()
{
    // Native format in user scope, so QSettings picks the platform's usual place for the file.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       Vendor::SettingsApplication);
}

// "name.broken", or "name.2.broken" and so on when an earlier one is still there.
QString nameAside(const QString& file, int attempt)
{
    // Attempt 1 gives "x.ini.broken" and attempt 3 gives "x.ini.3.broken". No name ".1.broken" is
    // ever made.
    return attempt == 1 ? file + QStringLiteral(".broken") : file + QStringLiteral(".%1.broken").arg(attempt);
}
} // namespace

SettingsStore::SettingsStore() : m_settings(openUserStore())
{
    // The opener is passed in so that a store of the same kind can be made again after the file is
    // moved.
    keepUnreadableFileAside(openUserStore);
}

SettingsStore::SettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
    keepUnreadableFileAside([iniFile] { return std::make_unique<QSettings>(iniFile, QSettings::IniFormat); });
}

void SettingsStore::keepUnreadableFileAside(const std::function<std::unique_ptr<QSettings>()>& open)
{
    // Parse the whole file now (QSettings parses a section only when it is first used). One that is
    // no settings file would be written over at the first change, losing whatever it held: it is
    // moved aside and the store starts empty.
    (void)m_settings->allKeys();
    // Only a format error counts, so an access error or a missing file leaves the store as it
    // opened.
    if (m_settings->status() != QSettings::FormatError)
        return;
    const QString file = m_settings->fileName();
    // The old store is released before the move. After a successful rename, open() makes a fresh
    // store at the same name, which starts empty.
    m_settings.reset();
    QString reason = QCoreApplication::translate("SettingsStore", "every spare name is taken");
    // Up to 999 names are tried, passing over any that exist, even as a dangling link. Only the
    // first free name is tried with rename, and if that fails the search ends with its error text.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString aside = nameAside(file, attempt);
        if (QFileInfo(aside).exists() || QFileInfo(aside).isSymLink())
            continue;
        QFile broken(file);
        if (broken.rename(aside)) { // never replaces an existing file
            m_settings = open();
            m_loadProblem =
                QCoreApplication::translate("SettingsStore",
                                            "The settings file %1 could not be read as settings. It was kept "
                                            "as %2, and the default settings are used.")
                    .arg(file, aside);
            return;
        }
        reason = broken.errorString();
        break;
    }
    // Reached when the rename failed or every name was taken. The file is reopened as it is, and
    // m_leftAsItIs makes every later storeSetting throw, so the file is never written over.
    m_settings = open();
    m_leftAsItIs = true;
    m_loadProblem =
        QCoreApplication::translate("SettingsStore",
                                    "The settings file %1 could not be read as settings, and it could not be "
                                    "set aside (%2). It is left as it is: changed settings are not saved.")
            .arg(file, reason);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::loadSetting(const QString& key, const QString& defaultValue) const
{
    const QVariant value = m_settings->value(fullKey(key));
    // A key never stored gives the default, while a stored empty string comes back empty.
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::storeSetting(const QString& key, const QString& value)
{
    if (m_leftAsItIs)
        throw QuillmoorError(
            ErrorNumber::PermissionDenied,
            QCoreApplication::translate("SettingsStore",
                                        "The settings file %1 could not be read as settings and is left "
                                        "as it is: the setting was not saved")
                .arg(fileName()));
    m_settings->setValue(fullKey(key), value);
    // sync writes at once, so a failed write shows in status() and is thrown to the caller now.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw QuillmoorError(
            ErrorNumber::PermissionDenied,
            QCoreApplication::translate("SettingsStore", "The settings file %1 could not be written")
                .arg(fileName()));
}

// True and False are matched ignoring case and surrounding space, and any other text must parse as
// a number, where nonzero means true. " 2 " and "-1" are true, "0.0" is false, and "yes" throws
// TypeMismatch.
bool SettingsStore::textToTruth(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        throw QuillmoorError(ErrorNumber::TypeMismatch,
                             QCoreApplication::translate("SettingsStore", "Type mismatch"));
    return number != 0.0;
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

bool SettingsStore::loadTruth(const QString& key, bool defaultValue) const
{
    const QString text = loadSetting(key, QString());
    // Blank or unparsable text falls back to the default instead of throwing.
    if (text.trimmed().isEmpty())
        return defaultValue;
    try {
        return textToTruth(text);
    } catch (...) {
        return defaultValue;
    }
}

} // namespace quillmoor

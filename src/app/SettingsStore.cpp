#include "app/SettingsStore.h"

#include "engine/QuillmoorError.h"
#include "engine/Vendor.h"

#include <QSettings>

namespace quillmoor {

namespace {
QString fullKey(const QString& key)
{
    return Vendor::SettingsSection + QLatin1Char('/') + key;
}
} // namespace

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             Vendor::SettingsApplication))
{
}

SettingsStore::SettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::LoadSetting(const QString& key, const QString& defaultValue) const
{
    const QVariant value = m_settings->value(fullKey(key));
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::StoreSetting(const QString& key, const QString& value)
{
    m_settings->setValue(fullKey(key), value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw QuillmoorError(ErrorNumber::PermissionDenied,
                             QStringLiteral("The settings file %1 could not be written").arg(fileName()));
}

bool SettingsStore::TextToTruth(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        throw QuillmoorError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return number != 0.0;
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

} // namespace quillmoor

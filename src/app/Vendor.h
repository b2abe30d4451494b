// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmoor::Vendor {

inline const QString ProductName = QStringLiteral("Quillmoor");
inline const QString WebSite = QStringLiteral("https://www.marrowby.example/");
inline const QString ContactPage = QStringLiteral("https://www.marrowby.example/contact/");
inline const QString SupportEmail = QStringLiteral("support@marrowby.example");
// Application name of the per-user settings store and the section the program writes to.
inline const QString SettingsApplication = QStringLiteral("Marrowby");
inline const QString SettingsSection = QStringLiteral("Quillmoor");

} // namespace quillmoor::Vendor

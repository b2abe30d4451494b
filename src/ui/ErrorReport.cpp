// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ErrorReport.h"

#include "app/Vendor.h"

#include <QCoreApplication>

namespace quillmoor {

QString buildErrorReportText(const QString& tag, int line, const QString& description)
{
    QString text = description;
    text += QStringLiteral("\r\n");
    text += tag;
    // Each tag ends with a blank, so no space is added before the translated "at line ".
    text += QCoreApplication::translate("ErrorReport", "at line ");
    text += QString::number(line);
    text += QStringLiteral("\r\r");
    text += QCoreApplication::translate("ErrorReport", "Please email screenshot of this message to %1")
                .arg(Vendor::SupportEmail);
    return text;
}

} // namespace quillmoor

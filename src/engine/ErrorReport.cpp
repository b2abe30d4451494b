/*
 * Builds an error report's text: the description, then the tag with the line number it names, then
 * a request to email a screenshot to Vendor::SupportEmail.
 */
#include "engine/ErrorReport.h"

#include "engine/Vendor.h"

namespace quillmoor {

QString BuildErrorReportText(const QString& tag, int line, const QString& description)
{
    QString text = description;
    text += QStringLiteral("\r\n");
    text += tag;
    text += QStringLiteral("at line ");
    text += QString::number(line);
    text += QStringLiteral("\r\r");
    text += QStringLiteral("Please email screenshot of this message to ") + Vendor::SupportEmail;
    return text;
}

} // namespace quillmoor

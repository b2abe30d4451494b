// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

namespace quillmoor {

// The location literals of the ten reporting procedures, each with its leading "in " and trailing blank.
namespace ErrorTag {
inline const QString AddFiles = QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton1_Click ");
inline const QString StartConverting = QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton2_Click ");
inline const QString AddFolder = QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton3_Click ");
inline const QString ClearList = QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton4_Click ");
inline const QString LoadSamples = QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton5_Click ");
inline const QString ShowHelp = QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton6_Click ");
inline const QString ChooseOutputFolder = QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton7_Click ");
inline const QString StartUp = QStringLiteral("in Quillmoor2021/08/31.Form1.Form_Load ");
inline const QString Close = QStringLiteral("in Quillmoor2021/08/31.Form1.Form_QueryUnload ");
inline const QString FolderScan = QStringLiteral("in Larkspan2021/08/31.AddFolder.GetSubDirectories2016 ");
} // namespace ErrorTag

// The title in English; the box shows it translated (context "ErrorReport").
inline constexpr char ErrorReportTitleText[] = QT_TRANSLATE_NOOP("ErrorReport", "Application Error");
inline const QString ErrorReportTitle = QString::fromUtf8(ErrorReportTitleText);

// Description, CR LF, tag, "at line ", number, CR CR, the support request.
QString buildErrorReportText(const QString& tag, int line, const QString& description);

// Where a reporting procedure sends a failure; the window shows it as the "Application Error" box.
class IErrorReporter {
public:
    virtual ~IErrorReporter() = default;
    virtual void showErrorReport(const QString& tag, int line, const QString& description) = 0;
};

} // namespace quillmoor

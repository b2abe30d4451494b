// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The object names of the window's controls, as the window design named them. They are a contract:
// the style sheet, tests and accessibility tools find the controls by them. The code itself names
// the controls by what they are.
namespace quillmoor::ObjectName {

inline const QString MainWindow = QStringLiteral("Form1");           // the main window
inline const QString AddFilesButton = QStringLiteral("PushButton1"); // "Add MP3 File(s)"
inline const QString StartButton = QStringLiteral("PushButton2");    // "Start Converting" / "Stop Converting"
inline const QString AddFolderButton = QStringLiteral("PushButton3"); // "Add All MP3 File(s) In Folder"
inline const QString ClearListButton = QStringLiteral("PushButton4"); // "Clear List"
inline const QString SamplesButton = QStringLiteral("PushButton5");   // "Load Sample/Example Files"
inline const QString HelpButton = QStringLiteral("PushButton6");      // "Help"
inline const QString OutputFolderButton =
    QStringLiteral("PushButton7");                                   // the "..." button of the output folder
inline const QString FileList = QStringLiteral("ListView1");         // the file list
inline const QString FileListMenu = QStringLiteral("ListView1Menu"); // the file list's context menu
inline const QString BitRateFrame = QStringLiteral("Frame1");        // "Kilobits Per Second"
inline const QString SaveOptionFrame = QStringLiteral("Frame5");     // "Save Option"
inline const QString OutputFolderFrame = QStringLiteral("Frame2");   // the frame around the output folder
inline const QString BitRateBox = QStringLiteral("Combo1");          // the bit-rate box
inline const QString SaveToFolderOption = QStringLiteral("Option1"); // "Save results to this folder:"
inline const QString SaveBesideOriginalOption =
    QStringLiteral("Option2");                                   // "Save results in folder of original file"
inline const QString OutputFolderEdit = QStringLiteral("Text1"); // the output folder box
inline const QString ProgressBar = QStringLiteral("ProgressBar1"); // the progress bar

} // namespace quillmoor::ObjectName

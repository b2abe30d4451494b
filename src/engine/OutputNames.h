#pragma once

#include "engine/ConversionRequest.h"

#include <QList>
#include <QSet>
#include <QString>
#include <sys/types.h>

namespace quillmoor {

// Where one file's result is to end up, decided for the whole run before any file starts.
struct PlannedOutput {
    QString outputPath;                 // the result's final name; empty when the file is not converted
    bool replacesSource = false;        // the result takes the place of its own original
    bool savedUnderAnotherName = false; // its own name was taken, a numbered one is used
    FailureKind failure = FailureKind::None;
    QString reason;
    QString detail;
};

// Decides every file's final name in list order, so that the outcome never depends on which job
// ends first. A result replaces only its own original: a name taken by another file, or by an
// earlier result of the same run, gives "name (2).mp3", "name (3).mp3", ... (or a skip, or the
// overwrite of a file that was there before, as the request says). A file listed twice (the same
// file under two names) is converted once. Reads the file system; call it off the window's thread.
QList<PlannedOutput> PlanOutputs(const ConversionRequest& request);

// "name (n).ext" for n >= 2, in the same folder; the name is shortened to fit 255 bytes.
QString NumberedName(const QString& path, int n);

// The hidden temporary name of a result, unique and marked with the process that made it:
// ".<name>.quillmoor-<pid>-XXXXXX.mp3" in the output's folder (the X are filled in when the file is
// created). The name is shortened to fit 255 bytes.
QString TemporaryResultTemplate(const QString& outputPath);

} // namespace quillmoor

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ResultNaming.h"

#include "base/ErrnoText.h"
#include "base/PathHelpers.h"
#include "engine/JobFiles.h"
#include "engine/OutputNames.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace quillmoor {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

constexpr int LastNumber = 1000000;

// Gives the result a name that is free at this moment (see finishFile).
void placeResult(const FinishInput& input, FinishedFile& finished)
{
    Failure& failure = finished.failure;
    const QString own = input.ownName.isEmpty() ? input.outputPath : input.ownName;
    QString candidate = input.outputPath;
    int number = input.number;
    for (;;) {
        const QByteArray name = native(getFileNamePart(candidate));
        int err = input.result->placeAs(name);
        if (err == EEXIST && input.overwrites && candidate == input.outputPath) {
            // Overwrite replaces the file that stood there when the run was planned, nothing else:
            // exchanged in one step, and swapped back when another file was renamed in meanwhile.
            const FileKey planned = *input.overwrites;
            err = input.result->replace(name, [planned](const struct stat& st) {
                return FileKey{st.st_dev, st.st_ino} == planned;
            });
            if (err == ESTALE)
                err = EEXIST;
        }
        if (err == EEXIST && input.replacesEarlier && candidate == input.outputPath) {
            // The file's own earlier result, only while it is still the file that run placed,
            // unchanged; otherwise the next free name.
            const PlacedResult earlier = *input.replacesEarlier;
            err = input.result->replace(
                name, [earlier](const struct stat& st) { return isUnchanged(earlier, st); });
            if (err == ESTALE)
                err = EEXIST;
        }
        if (err == 0) {
            finished.placed = true;
            finished.outputPath = candidate;
            finished.savedUnderAnotherName = candidate != own;
            finished.placedResult = placedResultOf(candidate, input.result->fd());
            return;
        }
        if (err != EEXIST) {
            failure = failureFromErrno(
                err, getFolderPart(candidate),
                QCoreApplication::translate("FileConversion", "the result could not take the name %1: %2")
                    .arg(candidate, errnoText(err)));
            return;
        }
        if (input.ifExists == IfExists::Skip) {
            failure = {FailureKind::NameTaken, 0, candidate};
            return;
        }
        number = std::max(number, 1) + 1;
        if (number > LastNumber) {
            failure = {FailureKind::NoFreeName, 0, own};
            return;
        }
        candidate = numberedName(own, number);
    }
}

} // namespace

void placeComplete(const FinishInput& input, FinishedFile& finished, const QString& resultNote,
                   const std::atomic<bool>& cancelled)
{
    Failure& failure = finished.failure;
    // The result's bytes reach the disk before its name replaces anything, so that a power cut
    // right after the rename cannot leave an empty file where the original stood.
    int err = 0;
    if (!completeResult(*input.result, input.resultMode, err)) {
        failure = failureFromErrno(
            err, input.result->folderPath(),
            QCoreApplication::translate("FileConversion", "the result could not be written to disk: ") +
                errnoText(err));
        return;
    }
    if (cancelled.load()) {
        failure = {FailureKind::Stopped};
        return;
    }
    if (input.replacesSource) {
        // The original must still be the file that was read: one saved over it or deleted
        // meanwhile is the user's newer version. It is exchanged with the result in one step, and
        // what came out is checked to be that file.
        const QByteArray name = native(getFileNamePart(input.outputPath));
        const FileIdentity read = input.identity;
        err = input.result->replace(
            name, [read](const struct stat& st) { return S_ISREG(st.st_mode) && identityOf(st) == read; });
        if (err == ESTALE) {
            failure = {FailureKind::SourceChanged};
            return;
        }
        if (err != 0) {
            failure = failureFromErrno(
                err, input.result->folderPath(),
                QCoreApplication::translate("FileConversion", "the result could not take the name %1: %2")
                    .arg(input.outputPath, errnoText(err)));
            return;
        }
        finished.placed = true;
        finished.outputPath = input.outputPath;
        if (input.identity.links > 1)
            finished.note = QCoreApplication::translate(
                "FileConversion", "its other names (hard links) still hold the old version");
    } else {
        placeResult(input, finished);
        if (!finished.placed)
            return;
    }
    if (!resultNote.isEmpty())
        finished.note += (finished.note.isEmpty() ? QString() : QStringLiteral("; ")) + resultNote;
    // The new name reaches the disk too.
    input.result->syncFolder();
}

} // namespace quillmoor

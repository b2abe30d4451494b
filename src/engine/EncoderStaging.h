// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoor {

// The encoder tool set is one file here, the sox program; the libraries it loads are those of the
// system's sox and libsox-fmt-mp3 packages. Every run stages its own copy in a private folder of its
// own, <temporary folder>/quillmoor-<uid>/run-<random>, removed at the run's end, so that two
// instances converting at once never remove each other's tool. The run holds a lock in that folder
// for its lifetime and lists its temporary results there (see RunJournal.h).
inline const QString EncoderToolName = QStringLiteral("sox");

// <temporary folder>/quillmoor-<uid>
QString encoderToolFolder();

// The executable whose bytes are staged: $QUILLMOOR_SOX when set, else the sox found on PATH.
// Throws (53) when there is none, saying which packages to install.
QString encoderToolSource();
QByteArray readEncoderToolBytes();

// Checks the temporary folder and every folder above it: none may be open to another user's
// renames (owned by another user than root, or writable by others without the sticky bit), so that
// nobody else can swap what a run starts. Then creates the per-user folder (mode 0700) or checks
// the one that is there: a folder that is a link, belongs to another user or is open to others is
// refused. Throws (70) with a description saying what is wrong.
void prepareEncoderToolFolder();

// Removes the folders of runs whose lock is free, with the temporary results their journals list,
// wherever they are. Never throws.
void removeAbandonedRunFolders();

// Creates this run's private folder inside the per-user one and takes its lock; returns its path.
// Throws on failure.
QString createRunFolder();

// Writes the tool into the run's folder with the execute bit; returns its path. Throws on failure.
QString writeEncoderTool(const QString& runFolder, const QByteArray& bytes);

// Removes the temporary results the run's journal still lists, deletes the run's folder with what is
// in it and lets go of its lock, then deletes the per-user folder when it is empty. A folder that
// fails the checks above is left alone. Never throws.
void removeRunFolder(const QString& runFolder);

} // namespace quillmoor

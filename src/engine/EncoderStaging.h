#pragma once

#include "engine/EventPump.h"

#include <QByteArray>
#include <QString>

namespace quillmoor {

// The encoder tool set is one file here, the sox program; the libraries it loads are those of the
// system's sox and libsox-fmt-mp3 packages. It is staged in a private per-user folder inside the
// temporary folder for the length of a conversion run.
inline const QString EncoderToolName = QStringLiteral("sox");

// <temporary folder>/quillmoor-<uid>
QString EncoderToolFolder();
// The staged tool: the folder, "/", "sox".
QString EncoderToolPath();

// The executable whose bytes are staged: $QUILLMOOR_SOX when set, else the sox found on PATH.
// Throws (53) when there is none, saying which packages to install.
QString EncoderToolSource();
QByteArray ReadEncoderToolBytes();
// Creates the private folder (mode 0700) or checks the one that is there: a folder that is a link,
// belongs to another user or is open to others is refused (70) with a description saying so.
void PrepareEncoderToolFolder();
// True when the staged tool is there with exactly these bytes (it is then used as it is).
bool IsEncoderToolStaged(const QByteArray& bytes);
// Writes the bytes beside the staged tool and renames them over it, with the execute bit.
void WriteEncoderTool(const QByteArray& bytes);

// Everything above in order: read, prepare, test, write when needed. Throws on failure.
void StageEncoderTools();
// Deletes the staged tool quietly (events are let run first) and the private folder when empty.
// A folder that fails the checks above is left alone, as is anything that cannot be deleted.
void RemoveEncoderTools(const EventPump& pumpEvents = {});

} // namespace quillmoor

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/ExactLength.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// The run's side of a sample-exact result (mp3/ExactLength.h says how it is kept exact): the copy of
// a source's frames the encoder reads, and the encoder's own libmp3lame version.

namespace quillmoor {

// Writes a copy of the bytes from to to of the file, with the 8 bytes sox's decoder needs after
// the last frame, into folder; returns its path, or an empty text when it cannot be written
// (nothing is left behind then).
QString writeDecoderCopy(const QString& path, qint64 from, qint64 to, const QString& folder);

// A file written for the encoder to read, removed when the last holder lets go of it.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// One source's sample-exact conversion, planned before the encoder runs.
struct ExactLengthPlan {
    MusicSpan music;
    qint64 resultSamples = 0; // what the result's Info frame announces
    QString encoderInput;     // the input the encoder reads: the given one, or a copy of its frames
    TrimArguments arguments;
    std::shared_ptr<ScratchFile> guardCopy; // holds the copy, when one was written
};

// Plans the conversion of encoderInput (the source or a copy of its audio), whose frames scan
// describes, into a result at outputSampleRate (nothing: the source's rate). A guard copy, when
// needed, goes into scratchFolder. Nothing when the source cannot be read this way or the copy
// cannot be written: the file then converts as it always did.
std::optional<ExactLengthPlan> planExactLength(const QString& encoderInput, const Mp3Scan& scan,
                                               std::optional<int> outputSampleRate,
                                               const QString& scratchFolder);

// The short version of the libmp3lame the encoder tool uses, such as "LAME3.100": the one it wrote
// into a short probe encode of silence (in the tool's folder), found once for each tool path and
// remembered. Empty when the probe gives none.
QByteArray lameVersionOfEncoder(const QString& toolPath);

} // namespace quillmoor

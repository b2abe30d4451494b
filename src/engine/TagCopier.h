#pragma once

#include <QString>
#include <optional>

namespace quillmoor {

// Frames left out when tags move to a converted file: they describe the old audio stream (its byte
// layout and seek points) and would be wrong for the new one.
inline const char* const StaleAudioFrames[] = {"MLLT", "ASPI", "SEEK", "TSIZ"};

// Gives the converted file the source's tags in place of the ones the encoder wrote: every ID3v2
// frame but the stale ones, in the source's ID3v2 version, and the source's ID3v1 tag. The audio
// bytes are kept exactly, and the result is rewritten in place (it keeps its mode and attributes).
// A source without tags leaves the result as the encoder wrote it; a tag that cannot be read is
// copied as far as it reads, or not at all. Both files are opened without blocking and must be
// regular files. A 128-byte block that starts with "TAG" counts as an ID3v1 tag only where the audio
// frames end. Never throws; returns whether the result was rewritten. When the result could not be
// rewritten, `writeError` (if given) receives the errno; it is 0 otherwise.
bool CopyTags(const QString& sourcePath, const QString& resultPath, int* writeError = nullptr);

// When the file's leading ID3v2 tag is broken (its size runs past the audio or past the end of the
// file), the offset of the first audio frame after it; nothing when the tag is sound or no audio
// can be found. The encoder would otherwise skip the declared size and find no audio at all.
std::optional<qint64> AudioStartAfterBrokenTag(const QString& path);

} // namespace quillmoor

#include "engine/TagCopier.h"

#include "engine/Mp3FrameReader.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace quillmoor {

namespace {

constexpr qsizetype Id3v1Size = 128;

quint32 syncSafe(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 7) | (static_cast<unsigned char>(bytes[at + i]) & 0x7f);
    return value;
}

// Length of the ID3v2 tags at the start of the data (the encoder may write more than one).
qsizetype leadingId3v2Length(const QByteArray& data)
{
    qsizetype at = 0;
    while (data.size() - at >= 10 && data.mid(at, 3) == "ID3") {
        const bool footer = static_cast<unsigned char>(data[at + 5]) & 0x10;
        const qsizetype length = 10 + static_cast<qsizetype>(syncSafe(data, at + 6)) + (footer ? 10 : 0);
        if (at + length > data.size())
            break;
        at += length;
    }
    return at;
}

bool endsWithId3v1(const QByteArray& data, qsizetype audioStart)
{
    return data.size() - audioStart >= Id3v1Size && data.mid(data.size() - Id3v1Size, 3) == "TAG";
}

// The source's ID3v2 tag without the stale frames, rendered in its own version (2.2 tags, which
// cannot be written any more, become 2.3). Empty when there is none or nothing of it reads.
QByteArray renderSourceId3v2(const QString& sourcePath)
{
    TagLib::MPEG::File source(QFile::encodeName(sourcePath).constData(), false);
    if (!source.isValid() || !source.hasID3v2Tag())
        return {};
    TagLib::ID3v2::Tag* tag = source.ID3v2Tag();
    for (const char* id : StaleAudioFrames)
        tag->removeFrames(TagLib::ByteVector(id, 4));
    if (tag->frameList().isEmpty())
        return {};
    const auto version = tag->header()->majorVersion() >= 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
    const TagLib::ByteVector rendered = tag->render(version);
    return QByteArray(rendered.data(), static_cast<qsizetype>(rendered.size()));
}

} // namespace

bool CopyTags(const QString& sourcePath, const QString& resultPath)
{
    try {
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray head = source.read(10);
        const bool sourceHasId3v2 = head.startsWith("ID3");
        QByteArray id3v1;
        if (source.size() >= Id3v1Size + 10 && source.seek(source.size() - Id3v1Size)) {
            id3v1 = source.read(Id3v1Size);
            if (!id3v1.startsWith("TAG"))
                id3v1.clear();
        }
        source.close();
        if (!sourceHasId3v2 && id3v1.isEmpty())
            return false; // nothing to carry over: the result stays as the encoder wrote it

        const QByteArray id3v2 = sourceHasId3v2 ? renderSourceId3v2(sourcePath) : QByteArray();
        if (id3v2.isEmpty() && id3v1.isEmpty())
            return false; // the source's tag does not read at all

        QFile result(resultPath);
        if (!result.open(QIODevice::ReadOnly))
            return false;
        const QByteArray data = result.readAll();
        result.close();
        const qsizetype audioStart = leadingId3v2Length(data);
        const qsizetype audioEnd = endsWithId3v1(data, audioStart) ? data.size() - Id3v1Size : data.size();

        QSaveFile out(resultPath);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(id3v2);
        out.write(data.constData() + audioStart, audioEnd - audioStart);
        out.write(id3v1);
        return out.commit();
    } catch (...) {
        // A tag library failure never costs the user the conversion itself.
        return false;
    }
}

std::optional<qint64> AudioStartAfterBrokenTag(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    const qsizetype size = data.size();
    if (size < 10 || !data.startsWith("ID3"))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    auto headerAt = [&](qsizetype at) -> std::optional<Mp3FrameHeader> {
        if (at + 4 > size)
            return std::nullopt;
        return Mp3FrameHeader::parse(bytes + at);
    };
    auto trailingTagAt = [&](qsizetype at) {
        const QByteArrayView rest(data.constData() + at, size - at);
        return rest.startsWith("TAG") || rest.startsWith("APETAGEX") || rest.startsWith("LYRICSBEGIN");
    };
    const qsizetype declaredEnd = 10 + static_cast<qsizetype>(syncSafe(data, 6));
    if (declaredEnd + 4 <= size && headerAt(declaredEnd))
        return std::nullopt; // the tag is sound: audio starts where it says

    // One pass from the end: reaches[at] tells whether a chain of frames of one stream starting at
    // `at` runs to the end of the file (its last frame may be cut short) or to a trailing tag.
    std::vector<unsigned char> reaches(static_cast<size_t>(size) + 1, 0);
    for (qsizetype at = size - 4; at >= 10; --at) {
        const std::optional<Mp3FrameHeader> header = headerAt(at);
        if (!header)
            continue;
        const qsizetype next = at + header->frameLength;
        if (next >= size || trailingTagAt(next)) {
            reaches[at] = 1;
            continue;
        }
        const std::optional<Mp3FrameHeader> following = headerAt(next);
        reaches[at] = reaches[next] && following && following->version == header->version &&
                      following->sampleRate == header->sampleRate;
    }
    // The first frame confirmed by the one after it from which the rest reads as audio.
    for (qsizetype at = 10; at + 4 <= size; ++at) {
        if (!reaches[at])
            continue;
        const std::optional<Mp3FrameHeader> header = headerAt(at);
        const qsizetype next = at + header->frameLength;
        if (next + 4 <= size && reaches[next])
            return at;
    }
    return std::nullopt;
}

} // namespace quillmoor

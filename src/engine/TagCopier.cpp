#include "engine/TagCopier.h"

#include "engine/FileHelpers.h"
#include "engine/Mp3FrameReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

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

// The source's ID3v2 tag without the stale frames, rendered in its own version (2.2 tags, which
// cannot be written any more, become 2.3). Empty when there is none or nothing of it reads.
QByteArray renderSourceId3v2(const QByteArray& sourceBytes)
{
    TagLib::ByteVector bytes(sourceBytes.constData(), static_cast<unsigned int>(sourceBytes.size()));
    TagLib::ByteVectorStream stream(bytes);
    TagLib::MPEG::File source(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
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

// A block of 128 bytes that starts with "TAG" is an ID3v1 tag only when the audio frames end where
// it begins; otherwise it is the end of the last frame.
bool hasRealId3v1(const QByteArray& data)
{
    if (data.size() < Id3v1Size + 4 || data.mid(data.size() - Id3v1Size, 3) != "TAG")
        return false;
    const Mp3Scan before = ReadMp3Frames(data.left(data.size() - Id3v1Size));
    return before.hasAudio() && !before.truncatedLastFrame && before.junkBytes == 0;
}

} // namespace

bool CopyTags(const QString& sourcePath, const QString& resultPath, int* writeError)
{
    if (writeError)
        *writeError = 0;
    // Opened once, without blocking; a source with neither tag, the common case, is not read whole.
    std::optional<QByteArray> source;
    {
        const int fd = OpenRegularFile(sourcePath, O_RDONLY);
        if (fd < 0)
            return false;
        struct stat st;
        char head[3] = {}, tail[3] = {};
        const bool tagged = ::fstat(fd, &st) == 0 &&
                            ((::pread(fd, head, 3, 0) == 3 && std::memcmp(head, "ID3", 3) == 0) ||
                             (st.st_size >= Id3v1Size && ::pread(fd, tail, 3, st.st_size - Id3v1Size) == 3 &&
                              std::memcmp(tail, "TAG", 3) == 0));
        if (tagged)
            source = ReadToEnd(fd);
        ::close(fd);
        if (!source)
            return false;
    }
    const bool sourceHasId3v2 = source->startsWith("ID3");
    const QByteArray id3v1 = hasRealId3v1(*source) ? source->right(Id3v1Size) : QByteArray();
    if (!sourceHasId3v2 && id3v1.isEmpty())
        return false; // nothing to carry over: the result stays as the encoder wrote it

    QByteArray id3v2;
    try {
        id3v2 = sourceHasId3v2 ? renderSourceId3v2(*source) : QByteArray();
    } catch (...) {
        // A tag that cannot be read is not copied; the conversion itself still counts.
    }
    if (id3v2.isEmpty() && id3v1.isEmpty())
        return false; // the source's tag does not read at all

    // Rewritten in place, so that the result keeps the mode and attributes it was created with.
    const int fd = OpenRegularFile(resultPath, O_RDWR);
    const std::optional<QByteArray> data = fd >= 0 ? ReadToEnd(fd) : std::nullopt;
    auto fail = [&](int err) {
        if (fd >= 0)
            ::close(fd);
        if (writeError)
            *writeError = err ? err : EIO;
        return false;
    };
    if (!data)
        return fail(errno);
    const qsizetype audioStart = leadingId3v2Length(*data);
    const qsizetype audioEnd = hasRealId3v1(*data) ? data->size() - Id3v1Size : data->size();
    const QByteArray rewritten = id3v2 + data->mid(audioStart, audioEnd - audioStart) + id3v1;
    qsizetype done = 0;
    while (done < rewritten.size()) {
        const ssize_t n = ::pwrite(fd, rewritten.constData() + done, size_t(rewritten.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::ftruncate(fd, rewritten.size()) != 0)
        return fail(errno);
    ::close(fd);
    return true;
}

std::optional<qint64> AudioStartAfterBrokenTag(const QString& path)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    const std::optional<QByteArray> read = ReadToEnd(fd);
    ::close(fd);
    if (!read)
        return std::nullopt;
    const QByteArray& data = *read;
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

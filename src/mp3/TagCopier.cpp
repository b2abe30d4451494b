// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/TagCopier.h"

#include "base/RegularFile.h"
#include "base/UniqueFd.h"
#include "mp3/ByteMover.h"
#include "mp3/ByteWindow.h"
#include "mp3/ExactLength.h"
#include "mp3/Id3v2Header.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Bytes read or written at once: the tag copy holds no more than this (and one more frame's worth),
// whatever the size of the file or of a picture in its tag.
constexpr qint64 Piece = BytesMovedAtOnce;
// A frame that may need rewriting (`TLEN`, a comment) is read whole only up to this size; a larger
// one cannot be what is looked for and is copied as it stands.
constexpr qint64 RewritableFrameSize = 4096;

quint32 bigEndian(const unsigned char* p, int n)
{
    quint32 value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | p[i];
    return value;
}

QByteArray bigEndianBytes(quint32 value, int n)
{
    QByteArray bytes(n, '\0');
    for (int i = n - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xff);
    return bytes;
}

QByteArray syncSafeBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = char(value & 0x7f);
    return bytes;
}

qint64 fileSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

// Removes the zero byte that unsynchronisation puts after every 0xFF; `afterFF` carries the state
// from one piece to the next. Returns the new length.
qsizetype resynchronise(char* data, qsizetype length, bool& afterFF)
{
    qsizetype out = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (!(afterFF && byte == 0))
            data[out++] = char(byte);
        afterFF = byte == 0xff;
    }
    return out;
}

QByteArray resynchronised(QByteArray data)
{
    bool afterFF = false;
    data.truncate(resynchronise(data.data(), data.size(), afterFF));
    return data;
}

QByteArray unsynchronised(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size() + 8);
    for (qsizetype i = 0; i < data.size(); ++i) {
        out.append(data[i]);
        if (static_cast<unsigned char>(data[i]) != 0xff)
            continue;
        const bool last = i + 1 == data.size();
        if (last || data[i + 1] == 0 || (static_cast<unsigned char>(data[i + 1]) & 0xe0) == 0xe0)
            out.append('\0');
    }
    return out;
}

// The bytes of a leading ID3v2 tag after its header, read in order; the whole-tag
// unsynchronisation of versions 2.2 and 2.3 is undone on the way.
class TagBody {
public:
    TagBody(int fd, qint64 begin, qint64 end, bool unsync)
        : m_fd(fd), m_at(begin), m_end(end), m_unsync(unsync)
    {
    }

    // Reads n bytes (or skips them, when `out` is null); false when the body ends first or the file
    // cannot be read (error() then tells why).
    bool read(char* out, qint64 n)
    {
        if (!m_unsync) {
            if (n > m_end - m_at)
                return false;
            if (out && !readAt(m_fd, out, n, m_at)) {
                m_error = errno ? errno : EIO;
                return false;
            }
            m_at += n;
            return true;
        }
        while (n > 0) {
            if (m_used == m_buffer.size() && !fill())
                return false;
            const qint64 take = std::min<qint64>(n, m_buffer.size() - m_used);
            if (out) {
                std::memcpy(out, m_buffer.constData() + m_used, size_t(take));
                out += take;
            }
            m_used += take;
            n -= take;
        }
        return true;
    }
    bool skip(qint64 n) { return read(nullptr, n); }
    int error() const { return m_error; }
    // Where the next byte would be read in the file; exact only without unsynchronisation.
    qint64 filePosition() const { return m_at; }

private:
    bool fill()
    {
        const qint64 n = std::min(Piece, m_end - m_at);
        if (n <= 0)
            return false;
        m_buffer.resize(n);
        if (!readAt(m_fd, m_buffer.data(), n, m_at)) {
            m_error = errno ? errno : EIO;
            return false;
        }
        m_at += n;
        m_buffer.truncate(resynchronise(m_buffer.data(), m_buffer.size(), m_afterFF));
        m_used = 0;
        return true;
    }

    int m_fd;
    qint64 m_at;
    qint64 m_end;
    bool m_unsync;
    bool m_afterFF = false;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    int m_error = 0;
};

// What the tag to write is made of: ranges of the source tag's body, copied or passed over in order,
// and frames written anew.
struct Part {
    enum Kind { Copy, Skip, Insert } kind;
    qint64 length = 0;
    QByteArray bytes; // Insert
};

struct TagPlan {
    int version = 0;
    unsigned char flags = 0; // of the tag to write
    qint64 bodyEnd = 0;
    bool unsync = false; // the source's body is unsynchronised as a whole
    QList<Part> parts;
    qint64 size = 0; // bytes after the header of the tag to write
};

void addPart(TagPlan& plan, Part::Kind kind, qint64 length, const QByteArray& bytes = {})
{
    if (kind != Part::Insert && !plan.parts.isEmpty() && plan.parts.back().kind == kind)
        plan.parts.back().length += length;
    else
        plan.parts.append({kind, kind == Part::Insert ? bytes.size() : length, bytes});
    if (kind != Part::Skip)
        plan.size += kind == Part::Insert ? bytes.size() : length;
}

bool validFrameId(const unsigned char* id, int length)
{
    for (int i = 0; i < length; ++i)
        if (!((id[i] >= 'A' && id[i] <= 'Z') || (id[i] >= '0' && id[i] <= '9')))
            return false;
    return true;
}

// What the rewritten frames say about the result.
struct NewValues {
    std::optional<qint64> lengthMs;
    struct Gapless {
        qint64 delay = 0, padding = 0, samples = 0;
    };
    std::optional<Gapless> gapless;
};

NewValues newValuesFor(const ResultAudio& audio)
{
    NewValues values;
    if (audio.sampleRate <= 0 || audio.samplesPerFrame <= 0 || audio.audioFrames <= 0)
        return values;
    const qint64 delay = LameEncoderDelay + Mp3DecoderDelay;
    const qint64 decoded = audio.audioFrames * audio.samplesPerFrame;
    // The music's length holds only when the frames are the ones the encoder writes for it.
    std::optional<qint64> music = audio.musicSamples;
    if (music && (*music <= 0 || decoded - delay - *music < 0 ||
                  decoded - delay - *music >= 2 * audio.samplesPerFrame))
        music.reset();
    const qint64 samples = music ? *music : std::max<qint64>(0, decoded - delay);
    values.lengthMs = (samples * 1000 + audio.sampleRate / 2) / audio.sampleRate;
    if (music)
        values.gapless = NewValues::Gapless{delay, decoded - delay - *music, *music};
    return values;
}

QString decodeText(const QByteArray& bytes, int encoding)
{
    QString text;
    switch (encoding) {
    case 0:
        text = QString::fromLatin1(bytes);
        break;
    case 3:
        text = QString::fromUtf8(bytes);
        break;
    default: {
        bool big = encoding == 2;
        qsizetype at = 0;
        if (encoding == 1 && bytes.size() >= 2) {
            const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
            if ((b0 == 0xfe && b1 == 0xff) || (b0 == 0xff && b1 == 0xfe)) {
                big = b0 == 0xfe;
                at = 2;
            }
        }
        for (; at + 1 < bytes.size(); at += 2) {
            const auto hi = static_cast<unsigned char>(bytes[big ? at : at + 1]);
            const auto lo = static_cast<unsigned char>(bytes[big ? at + 1 : at]);
            text.append(QChar(char16_t((hi << 8) | lo)));
        }
    }
    }
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QByteArray encodeText(const QString& text, int encoding, bool bigEndianUtf16)
{
    switch (encoding) {
    case 0:
        return text.toLatin1();
    case 3:
        return text.toUtf8();
    default: {
        const bool big = encoding == 2 || bigEndianUtf16;
        QByteArray out;
        if (encoding == 1)
            out.append(big ? "\xfe\xff" : "\xff\xfe", 2);
        for (const QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
            out.append(big ? hi : lo);
            out.append(big ? lo : hi);
        }
        return out;
    }
    }
}

// The iTunes gapless comment with the result's figures in place of the source's; its other fields
// (and its form: a leading space, twelve fields) stay as they were.
QString gaplessComment(const QString& old, const NewValues::Gapless& gapless)
{
    const QString hex8 = QStringLiteral("%1");
    QStringList fields = old.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString lead = old.startsWith(QLatin1Char(' ')) ? QStringLiteral(" ") : QString();
    if (fields.size() < 4) {
        fields = QStringList(12, QStringLiteral("00000000"));
        lead = QStringLiteral(" ");
    }
    fields[1] = hex8.arg(gapless.delay, 8, 16, QLatin1Char('0')).toUpper();
    fields[2] = hex8.arg(gapless.padding, 8, 16, QLatin1Char('0')).toUpper();
    fields[3] = hex8.arg(gapless.samples, 16, 16, QLatin1Char('0')).toUpper();
    return lead + fields.join(QLatin1Char(' '));
}

// A frame of the tag's version: header and content (unsynchronised for a version 2.4 tag that says
// all its frames are).
QByteArray renderFrame(int version, const QByteArray& id, const QByteArray& content, bool unsync)
{
    if (version == 2)
        return id.left(3) + bigEndianBytes(quint32(content.size()), 3) + content;
    if (version == 3)
        return id + bigEndianBytes(quint32(content.size()), 4) + QByteArray(2, '\0') + content;
    const QByteArray data = unsync ? unsynchronised(content) : content;
    return id + syncSafeBytes(quint32(data.size())) + QByteArray(1, '\0') +
           QByteArray(1, unsync ? '\x02' : '\0') + data;
}

// The content of a frame as read from the tag (whole-tag unsynchronisation already undone);
// nothing when it is compressed or encrypted.
std::optional<QByteArray> frameContent(QByteArray data, int version, const unsigned char* flags,
                                       bool tagUnsync)
{
    if (version == 3) {
        if (flags[1] & 0xc0)
            return std::nullopt;
        return (flags[1] & 0x20) ? data.mid(1) : data;
    }
    if (version == 4) {
        if (flags[1] & 0x0c)
            return std::nullopt;
        data = data.mid(((flags[1] & 0x40) ? 1 : 0) + ((flags[1] & 0x01) ? 4 : 0));
        return ((flags[1] & 0x02) || tagUnsync) ? resynchronised(data) : data;
    }
    return data;
}

// The frame anew for the result, nothing when it is to be left out, or the source's frame itself
// (`keep`) when it is none of the frames that describe the audio.
std::optional<QByteArray> rewrittenFrame(int version, const QByteArray& id,
                                         const std::optional<QByteArray>& content, const NewValues& values,
                                         bool tagUnsync, bool& keep)
{
    keep = false;
    const bool length = id == (version == 2 ? "TLE" : "TLEN");
    if (length) {
        if (!values.lengthMs)
            return std::nullopt;
        int encoding = content && !content->isEmpty() ? static_cast<unsigned char>(content->at(0)) : 0;
        if (encoding > 3)
            encoding = 0;
        const bool big = content && content->size() >= 3 && content->mid(1, 2) == "\xfe\xff";
        return renderFrame(version, id,
                           char(encoding) + encodeText(QString::number(*values.lengthMs), encoding, big),
                           tagUnsync);
    }
    // A comment: "iTunSMPB" is the one rewritten.
    keep = true;
    if (!content || content->size() < 5)
        return std::nullopt;
    const int encoding = static_cast<unsigned char>(content->at(0));
    if (encoding > 3)
        return std::nullopt;
    const bool wide = encoding == 1 || encoding == 2;
    const QByteArray rest = content->mid(4);
    qsizetype end = -1;
    for (qsizetype at = 0; at + (wide ? 1 : 0) < rest.size(); at += wide ? 2 : 1) {
        if (rest[at] == 0 && (!wide || rest[at + 1] == 0)) {
            end = at;
            break;
        }
    }
    if (end < 0 || decodeText(rest.left(end), encoding) != QLatin1String("iTunSMPB"))
        return std::nullopt;
    keep = false;
    if (!values.gapless)
        return std::nullopt;
    const qsizetype textAt = end + (wide ? 2 : 1);
    const QByteArray oldText = rest.mid(textAt);
    const bool big = encoding == 1 && oldText.startsWith("\xfe\xff");
    const QString text = gaplessComment(decodeText(oldText, encoding), *values.gapless);
    return renderFrame(version, id, content->left(4) + rest.left(textAt) + encodeText(text, encoding, big),
                       tagUnsync);
}

// Reads the source's leading ID3v2 tag frame by frame (without holding any frame's content but those
// that may need rewriting) and plans the tag the result is to get. Nothing when the source has no
// such tag, when nothing of it reads, or when none of its frames is to be kept. `whole` is cleared
// when part of the tag (or all of it) does not read and is not in the plan.
std::optional<TagPlan> planTag(int fd, qint64 size, const NewValues& values, bool& whole)
{
    unsigned char head[Id3v2Header::Length];
    if (size < Id3v2Header::Length || !readAt(fd, head, Id3v2Header::Length, 0))
        return std::nullopt;
    const std::optional<Id3v2Header> header = Id3v2Header::parse(QByteArrayView(head, Id3v2Header::Length));
    if (!header)
        return std::nullopt;
    TagPlan plan;
    plan.version = header->version;
    const unsigned char flags = header->flags;
    if (plan.version < 2 || plan.version > 4 || !header->isWellFormed()) {
        whole = false;
        return std::nullopt;
    }
    if (plan.version == 2 && header->hasExtendedHeader()) {
        whole = false;
        return std::nullopt; // in 2.2 the flag means compression: no way to read it was ever agreed
    }
    plan.bodyEnd = std::min<qint64>(header->lengthWithoutFooter(), size);
    plan.unsync = plan.version < 4 && header->unsynchronised();
    // Kept: the experimental mark, and in 2.4 the mark that every frame is unsynchronised. The
    // extended header (its CRC and restrictions would not match) and the footer are not written.
    plan.flags = flags & (plan.version == 4 ? 0xa0 : plan.version == 3 ? 0x20 : 0x00);
    const bool tagUnsync4 = plan.version == 4 && header->unsynchronised();

    TagBody body(fd, 10, plan.bodyEnd, plan.unsync);
    if (plan.version >= 3 && header->hasExtendedHeader()) {
        unsigned char sizeBytes[4];
        if (!body.read(reinterpret_cast<char*>(sizeBytes), 4)) {
            whole = false;
            return std::nullopt;
        }
        qint64 rest = plan.version == 3 ? qint64(bigEndian(sizeBytes, 4)) : qint64(syncSafe32(sizeBytes)) - 4;
        if (!plan.unsync) {
            // Some writers get the extended header's size wrong, or set its flag without writing
            // one: where no frame follows the size it gives, the one after which a frame begins.
            const qint64 at = body.filePosition();
            auto frameAt = [&](qint64 from) {
                unsigned char id[4];
                return from >= 10 && from + 10 <= plan.bodyEnd && readAt(fd, id, 4, from) &&
                       validFrameId(id, 4);
            };
            unsigned char extendedFlags = 0;
            if (!frameAt(at + rest)) {
                QList<qint64> candidates{-4};
                if (plan.version == 3 && readAt(fd, &extendedFlags, 1, at))
                    candidates.prepend((extendedFlags & 0x80) ? 10 : 6); // with or without its CRC
                for (qint64 candidate : candidates) {
                    if (frameAt(at + candidate)) {
                        rest = candidate;
                        break;
                    }
                }
            }
        }
        if (rest == -4) {
            body = TagBody(fd, 10, plan.bodyEnd, plan.unsync); // the frames start at once
        } else if (rest < 0 || !body.skip(rest)) {
            whole = false;
            return std::nullopt;
        } else {
            addPart(plan, Part::Skip, 4 + rest);
        }
    }
    const int idLength = plan.version == 2 ? 3 : 4;
    const int headerLength = plan.version == 2 ? 6 : 10;
    for (;;) {
        unsigned char frame[10];
        if (!body.read(reinterpret_cast<char*>(frame), headerLength))
            break; // the end of the tag
        if (!validFrameId(frame, idLength)) {
            // Padding, which is zeros, or what no longer reads as a frame.
            if (frame[0] != 0)
                whole = false;
            break;
        }
        qint64 length;
        if (plan.version == 2)
            length = bigEndian(frame + 3, 3);
        else if (plan.version == 3 || ((frame[4] | frame[5] | frame[6] | frame[7]) & 0x80))
            length = bigEndian(frame + 4, 4); // 2.4 sizes that are not sync-safe were written as 2.3 ones
        else {
            length = syncSafe32(frame + 4);
            // Some writers put plain sizes in 2.4 tags: take the one after which the next frame begins.
            const qint64 plain = bigEndian(frame + 4, 4);
            if (plain != length) {
                auto framesAt = [&](qint64 at) {
                    unsigned char next[4];
                    return at == plan.bodyEnd || (at + 4 <= plan.bodyEnd && readAt(fd, next, 4, at) &&
                                                  (next[0] == 0 || validFrameId(next, 4)));
                };
                const qint64 dataAt = body.filePosition();
                if (!framesAt(dataAt + length) && framesAt(dataAt + plain))
                    length = plain;
            }
        }
        const QByteArray id(reinterpret_cast<const char*>(frame), idLength);
        bool stale = plan.version == 2 && (id == "MLL" || id == "TSI");
        for (const char* staleId : StaleAudioFrames)
            stale = stale || (plan.version > 2 && id == staleId);
        const bool isLength = id == (plan.version == 2 ? "TLE" : "TLEN");
        const bool isComment = id == (plan.version == 2 ? "COM" : "COMM");
        if (length == 0 || stale) {
            if (!body.skip(length)) {
                whole = false; // a frame that runs past the end of the tag
                break;
            }
            addPart(plan, Part::Skip, headerLength + length);
            continue;
        }
        if (!isLength && !(isComment && length <= RewritableFrameSize)) {
            if (!body.skip(length)) {
                whole = false;
                break;
            }
            addPart(plan, Part::Copy, headerLength + length);
            continue;
        }
        std::optional<QByteArray> content;
        if (length <= RewritableFrameSize) {
            QByteArray data(length, '\0');
            if (!body.read(data.data(), length)) {
                whole = false;
                break;
            }
            content = frameContent(data, plan.version, frame + 8, tagUnsync4);
        } else if (!body.skip(length)) {
            whole = false;
            break;
        }
        bool keep = false;
        const std::optional<QByteArray> rewritten =
            rewrittenFrame(plan.version, id, content, values, tagUnsync4, keep);
        if (keep) {
            addPart(plan, Part::Copy, headerLength + length);
            continue;
        }
        addPart(plan, Part::Skip, headerLength + length);
        if (rewritten)
            addPart(plan, Part::Insert, 0, *rewritten);
    }
    if (body.error() != 0) {
        errno = body.error();
        whole = false;
        return std::nullopt;
    }
    if (plan.size == 0 || plan.size > 0x0fffffff)
        return std::nullopt;
    return plan;
}

// Writes the planned tag at the start of the result, reading the kept frames from the source in
// pieces. Returns 0 or the errno.
int writeTag(const TagPlan& plan, int sourceFd, int resultFd)
{
    const QByteArray header =
        QByteArray("ID3") + char(plan.version) + '\0' + char(plan.flags) + syncSafeBytes(quint32(plan.size));
    if (!writeAt(resultFd, header.constData(), header.size(), 0))
        return errno;
    TagBody body(sourceFd, 10, plan.bodyEnd, plan.unsync);
    qint64 out = header.size();
    QByteArray buffer;
    for (const Part& part : plan.parts) {
        if (part.kind == Part::Insert) {
            if (!writeAt(resultFd, part.bytes.constData(), part.bytes.size(), out))
                return errno;
            out += part.bytes.size();
            continue;
        }
        if (part.kind == Part::Skip) {
            if (!body.skip(part.length))
                return body.error() ? body.error() : EIO;
            continue;
        }
        for (qint64 left = part.length; left > 0;) {
            const qint64 n = std::min(Piece, left);
            buffer.resize(n);
            if (!body.read(buffer.data(), n))
                return body.error() ? body.error() : EIO; // the source changed since it was read
            if (!writeAt(resultFd, buffer.constData(), n, out))
                return errno;
            out += n;
            left -= n;
        }
    }
    return 0;
}

} // namespace

ResultAudio ResultAudio::of(const Mp3Scan& result, std::optional<qint64> musicSamples)
{
    ResultAudio audio;
    if (!result.hasAudio())
        return audio;
    audio.sampleRate = result.sampleRate;
    audio.samplesPerFrame = result.version == MpegVersion::Mpeg1 ? 1152 : 576;
    audio.audioFrames = result.frameCount;
    audio.musicSamples = musicSamples;
    return audio;
}

bool copyTags(const QString& sourcePath, const QString& resultPath, const ResultAudio& audio, int* writeError,
              QStringList* notCopiedWhole)
{
    if (writeError)
        *writeError = 0;
    const UniqueFd source(openRegularFile(sourcePath, O_RDONLY));
    if (source.get() < 0)
        return false;
    const qint64 sourceSize = fileSize(source.get());
    if (sourceSize < 0)
        return false;
    bool leadingWhole = true;
    const std::optional<TagPlan> plan = planTag(source.get(), sourceSize, newValuesFor(audio), leadingWhole);
    if (!leadingWhole && notCopiedWhole)
        notCopiedWhole->append(QStringLiteral("ID3v2"));
    // The tags after the source's audio, byte for byte and in their order; what follows the last
    // frame but is no tag stays behind. They are known only where the frames read to their end.
    QList<TrailingTag> trailing;
    {
        ByteWindow whole(source.get(), sourceSize);
        const Mp3Scan scan = readMp3Frames(whole);
        if (scan.hasAudio() && !scan.truncatedLastFrame)
            trailing = scan.trailingTags;
    }

    // The result keeps its audio frames alone: the tags the encoder wrote go, whatever the source
    // holds in their place.
    const UniqueFd result(openRegularFile(resultPath, O_RDWR));
    auto fail = [&](int err) {
        if (writeError)
            *writeError = err ? err : EIO;
        return false;
    };
    if (result.get() < 0)
        return fail(errno);
    const qint64 resultSize = fileSize(result.get());
    if (resultSize < 0)
        return fail(errno);
    qint64 audioStart = 0;
    qint64 audioEnd = resultSize;
    {
        ByteWindow whole(result.get(), resultSize);
        const Mp3Scan scan = readMp3Frames(whole);
        if (!scan.hasAudio())
            return false; // nothing here reads as the audio to keep: left as the encoder wrote it
        audioStart = scan.firstFrameOffset;
        if (!scan.truncatedLastFrame)
            audioEnd = scan.audioEnd;
    }
    if (!plan && trailing.isEmpty() && audioStart == 0 && audioEnd == resultSize)
        return false; // nothing to carry over and nothing to take away

    const qint64 tagSize = plan ? 10 + plan->size : 0;
    const qint64 audioLength = audioEnd - audioStart;
    if (const int err = moveBytes(result.get(), audioStart, tagSize, audioLength))
        return fail(err);
    if (plan) {
        if (const int err = writeTag(*plan, source.get(), result.get()))
            return fail(err);
    }
    qint64 out = tagSize + audioLength;
    for (const TrailingTag& tag : trailing) {
        if (const int err = copyBytes(source.get(), tag.offset, result.get(), out, tag.length))
            return fail(err);
        out += tag.length;
    }
    if (::ftruncate(result.get(), out) != 0)
        return fail(errno);
    return true;
}

} // namespace quillmoor

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SampleFiles.h"

#include "app/SettingsStore.h"
#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"
#include "filelist/FileListModel.h"

namespace quillmoor::SampleFiles {

QString sampleFolder(const QString& applicationFolder)
{
    return applicationFolder + QStringLiteral("/Samples");
}

namespace {

// Walks the bytes with the key.
template <typename Combine> QByteArray walk(const QByteArray& bytes, const QString& key, Combine combine)
{
    // The key's Latin-1 bytes are used in turn, with byte i combined with key byte i modulo the
    // key length. An empty key returns the bytes unchanged.
    const QByteArray keyBytes = key.toLatin1();
    if (keyBytes.isEmpty())
        return bytes;
    QByteArray out(bytes.size(), Qt::Uninitialized);
    qsizetype k = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out[i] = static_cast<char>(
            combine(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(keyBytes[k])));
        if (++k >= keyBytes.size())
            k = 0;
    }
    return out;
}

} // namespace

QString scrambleText(const QString& text, const QString& key)
{
    return QString::fromLatin1(walk(text.toUtf8(), key, [](int code, int keyCode) {
        // Sums above 255 wrap by subtracting 255. For example, byte 200 with key byte 100 sums to
        // 300, which is stored as 45.
        const int sum = code + keyCode;
        return sum > 255 ? sum - 255 : sum;
    }));
}

QString unscrambleText(const QString& text, const QString& key)
{
    return QString::fromUtf8(walk(text.toLatin1(), key, [](int code, int keyCode) {
        // Reverses the scrambling: 45 minus 100 is -55, which is below 1, so 255 is added back to
        // give 200.
        const int difference = code - keyCode;
        return difference < 1 ? difference + 255 : difference;
    }));
}

void recordSampleList(const QString& applicationFolder, SettingsStore& settings, const EventPump& pumpEvents)
{
    const QString folder = sampleFolder(applicationFolder);
    // A missing folder lists no files.
    const QStringList names = getFilesInFolder(folder, QStringLiteral("*.*"));
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names) {
        pump(pumpEvents);
        // Full paths are joined with "|", the separator addRecordedSamples splits on.
        paths.append(folder + QLatin1Char('/') + name);
    }
    settings.storeSetting(SettingsKeys::Snapshot, scrambleText(paths.join(QLatin1Char('|')), ScramblingKey));
}

int addRecordedSamples(const SettingsStore& settings, FileListModel& list, const EventPump& pumpEvents)
{
    // When no snapshot was stored, the default text goes through the same unscrambling. Only paths
    // that exist can then be added.
    const QString stored = settings.loadSetting(SettingsKeys::Snapshot, QStringLiteral("False"));
    const QString text = unscrambleText(stored, ScramblingKey);
    if (text.isEmpty())
        return 0;
    int added = 0;
    for (const QString& path : text.split(QLatin1Char('|'))) {
        pump(pumpEvents);
        // Paths already in the list are not added twice, and missing files are passed over without
        // a word.
        if (fileExists(path) && !list.containsExactly(path)) {
            list.addFileRow(path);
            ++added;
        }
    }
    return added;
}

} // namespace quillmoor::SampleFiles

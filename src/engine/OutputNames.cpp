#include "engine/OutputNames.h"

#include "engine/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Bytes in one file name on the file systems in use.
constexpr qsizetype NameMax = 255;
const QString TemporaryMarker = QStringLiteral(".quillmoor-");

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The stem shortened until stem + tail fits in one file name, never splitting a surrogate pair.
QString fitName(QString stem, const QString& tail)
{
    while (!stem.isEmpty() && native(stem + tail).size() > NameMax) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + tail;
}

bool hasExtension(const QString& name)
{
    // A leading dot makes a hidden name, not an extension.
    return name.lastIndexOf(QLatin1Char('.')) >= 1;
}

// Anything at the path, a dangling link included, takes the name.
bool nameTaken(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 || errno != ENOENT;
}

struct FileKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FileKey& other) const { return device == other.device && inode == other.inode; }
};

size_t qHash(const FileKey& key, size_t seed = 0)
{
    return ::qHash(quint64(key.device), seed) ^ ::qHash(quint64(key.inode), seed);
}

std::optional<FileKey> keyOf(const QString& path)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return FileKey{st.st_dev, st.st_ino};
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString NumberedName(const QString& path, int n)
{
    const QString folder = GetFolderPart(path);
    const QString name = GetFileNamePart(path);
    const bool extension = hasExtension(name);
    const QString stem = extension ? StripExtension(name) : name;
    const QString tail =
        QStringLiteral(" (%1)").arg(n) + (extension ? QLatin1Char('.') + GetExtension(name) : QString());
    return folder + fitName(stem, tail);
}

QString TemporaryResultTemplate(const QString& outputPath)
{
    const QString folder = GetFolderPart(outputPath);
    const QString name = GetFileNamePart(outputPath);
    // The extension stays ".mp3" so that the encoder writes MP3 whatever the original's is.
    const QString tail = TemporaryMarker + QString::number(::getpid()) + QStringLiteral("-XXXXXX.mp3");
    return folder + fitName(QLatin1Char('.') + (hasExtension(name) ? StripExtension(name) : name), tail);
}

QList<PlannedOutput> PlanOutputs(const ConversionRequest& request)
{
    QList<PlannedOutput> plans;
    plans.reserve(request.files.size());
    QSet<QString> claimed; // final names given to earlier files of this run
    QSet<FileKey> sources; // files already in the run
    // Originals of this run are never overwritten by another file's result.
    const QSet<QString> runSources(request.files.cbegin(), request.files.cend());
    for (const QString& source : request.files) {
        PlannedOutput plan;
        const std::optional<FileKey> key = keyOf(source);
        if (key && sources.contains(*key)) {
            plan.failure = FailureKind::ListedTwice;
            plan.reason = QStringLiteral("listed twice (it is converted once)");
            plans.append(plan);
            continue;
        }
        if (key)
            sources.insert(*key);

        const QString name = GetFileNamePart(source);
        QString target;
        if (request.destination == Destination::BesideOriginal) {
            // A link stays a link: the file it points to is converted.
            const QString linked =
                QFileInfo(source).isSymLink() ? QFileInfo(source).canonicalFilePath() : QString();
            target = linked.isEmpty() ? source : linked;
        } else {
            target = NormalizeSeparators(joinPath(request.outputFolder, name));
        }
        // The result may replace its own original, and only that.
        const std::optional<FileKey> targetKey = keyOf(target);
        plan.replacesSource = target == source || (key && targetKey && *key == *targetKey);
        if (plan.replacesSource) {
            plan.outputPath = target;
            claimed.insert(target);
            plans.append(plan);
            continue;
        }
        const bool takenBefore = nameTaken(target);
        if (takenBefore && !claimed.contains(target) && request.ifExists == IfExists::Skip) {
            plan.failure = FailureKind::NameTaken;
            plan.reason = QStringLiteral("a file of that name is already in the output folder");
            plan.detail = target;
            plans.append(plan);
            continue;
        }
        // Overwrite replaces what was there before the run, never an earlier result of the same run.
        const bool overwrite = request.ifExists == IfExists::Overwrite && !claimed.contains(target) &&
                               !runSources.contains(target);
        if ((takenBefore && !overwrite) || claimed.contains(target)) {
            for (int n = 2;; ++n) {
                const QString candidate = NumberedName(target, n);
                if (!claimed.contains(candidate) && !nameTaken(candidate)) {
                    target = candidate;
                    plan.savedUnderAnotherName = true;
                    break;
                }
            }
        }
        plan.outputPath = target;
        claimed.insert(target);
        plans.append(plan);
    }
    return plans;
}

} // namespace quillmoor

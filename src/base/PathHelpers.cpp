// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PathHelpers.h"

#include <algorithm>

#include <QFile>
#include <QStringList>

#include <climits>
#include <cstdlib>

namespace quillmoor {

QString getFileNamePart(const QString& path)
{
    // With no separator the whole input is the name; a path ending in "/" has an empty name part,
    // so "a/b/" gives "".
    const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? path : path.mid(at + 1);
}

QString getFolderPart(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
    // The separator is kept, so getFolderPart(p) + getFileNamePart(p) gives p back: "a/b.mp3"
    // splits into "a/" and "b.mp3".
    return at < 0 ? QString() : path.left(at + 1);
}

QString stripExtension(const QString& path)
{
    // A dot at index 0 starts a hidden name rather than an extension, so ".mp3" comes back
    // unchanged.
    const qsizetype at = path.lastIndexOf(QLatin1Char('.'));
    return at >= 1 ? path.left(at) : path;
}

QString getExtension(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('.'));
    // Same rule as stripExtension, so stripExtension(p) + "." + getExtension(p) gives p back
    // whenever the extension is not empty.
    return at >= 1 ? path.mid(at + 1) : QString();
}

namespace {

// Pairs do not overlap: for "///" the first two become one and the third is copied, giving "//"; a
// second call would be needed for "/".
QString collapsePairs(QStringView text, QChar sep)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == sep && i + 1 < text.size() && text[i + 1] == sep)
            ++i; // the pair becomes one; scanning goes on after it
    }
    return out;
}

} // namespace

QString normalizeSeparators(const QString& path)
{
    const QChar sep = QLatin1Char('/');
    if (path.isEmpty() || path.front() != sep)
        return collapsePairs(path, sep);
    // The leading run is skipped as a whole, so "///a" and "//a" both give "/a", unlike the pair
    // rule for the rest of the path.
    qsizetype first = 1;
    while (first < path.size() && path[first] == sep)
        ++first;
    return sep + collapsePairs(QStringView(path).mid(first), sep);
}

namespace {

// The components of a path without "." and empty ones; a ".." stays.
QStringList cleanComponents(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

} // namespace

QString absolutePath(const QString& workingFolder, const QString& path)
{
    // An absolute path ignores the working folder; any doubled separator the join makes is dropped
    // by the split in cleanComponents.
    const QString joined = path.startsWith(QLatin1Char('/')) ? path : workingFolder + QLatin1Char('/') + path;
    QStringList parts = cleanComponents(joined);
    // Only the last ".." needs the kernel: resolving everything up to it also resolves each
    // earlier one, so "/a/../b/../c" resolves "/a/../b/.." and then appends "c".
    const qsizetype lastUp = parts.lastIndexOf(QStringLiteral(".."));
    if (lastUp >= 0) {
        // "link/.." is the folder above the link's target, which only the kernel knows.
        const QString upTo = QLatin1Char('/') + parts.mid(0, lastUp + 1).join(QLatin1Char('/'));
        char resolved[PATH_MAX];
        // When realpath fails (a missing folder, a loop), parts keep their ".." as text.
        if (::realpath(QFile::encodeName(upTo).constData(), resolved)) {
            const QStringList rest = parts.mid(lastUp + 1);
            parts = cleanComponents(QFile::decodeName(resolved));
            parts += rest;
        }
    }
    // No components left gives "/".
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

namespace {

bool globMatch(QStringView name, QStringView pattern)
{
    // Backtracking match: starP is the last "*" seen and starN the name position it began at; on a
    // mismatch that "*" swallows one more character and matching resumes after it.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match an empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesFilePattern(const QString& name, const QString& pattern)
{
    // Without this "*.*" would need a dot in the name.
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    return globMatch(name, pattern);
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// <0, 0 or >0 as a sorts before, with or after b.
int naturalCompare(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs compare by value: leading zeros are skipped, then the longer run wins, then
        // digit by digit, so "2 Song" gives -1 against "10 Song" (one digit against two).
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie] == QLatin1Char('0'))
                ++ie;
            while (je < b.size() && b[je] == QLatin1Char('0'))
                ++je;
            qsizetype is = ie, js = je;
            while (ie < a.size() && isDigit(a[ie]))
                ++ie;
            while (je < b.size() && isDigit(b[je]))
                ++je;
            // Without leading zeros, the longer run of digits is the larger number.
            if (ie - is != je - js)
                return ie - is < je - js ? -1 : 1;
            for (; is < ie; ++is, ++js)
                if (a[is] != b[js])
                    return a[is] < b[js] ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        // Case folding is per UTF-16 unit, so a character outside the BMP compares by its
        // surrogates.
        const char32_t ca = a[i].toCaseFolded().unicode(), cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that is a prefix of the other, in this order, sorts first: "song" before "song 2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b); // "01" and "1", "a" and "A": still one order
}

} // namespace

bool naturalLess(const QString& a, const QString& b)
{
    return naturalCompare(a, b) < 0;
}

void sortNaturally(QStringList& names)
{
    // The final compare in naturalCompare leaves ties only between equal strings, so the order is
    // total and a sort gives the same result each time.
    std::sort(names.begin(), names.end(), naturalLess);
}

} // namespace quillmoor

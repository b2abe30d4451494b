// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConversionRequest.h"

#include <QThread>

#include <cstdlib>

namespace quillmoor {

namespace {

// Upper bound for both a stored job count and the processor count taken as a default.
constexpr int MaxJobs = 64;

} // namespace

const QList<int>& offeredBitRates()
{
    // Largest first, as the bit-rate box lists them.
    static const QList<int> rates = {320, 256, 224, 192, 160, 144, 128, 112, 96,
                                     80,  64,  56,  48,  40,  32,  24,  16,  8};
    return rates;
}

IfExists ifExistsFromText(const QString& text)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("Skip"), Qt::CaseInsensitive) == 0)
        return IfExists::Skip;
    if (value.compare(QLatin1String("Overwrite"), Qt::CaseInsensitive) == 0)
        return IfExists::Overwrite;
    // Empty or unknown text falls back to Rename, which never loses a file.
    return IfExists::Rename;
}

int defaultJobCount()
{
    // idealThreadCount may be 1 when unknown or above 64 on large machines; 128 cores give 64.
    return std::clamp(QThread::idealThreadCount(), 1, MaxJobs);
}

int jobCountFromText(const QString& text)
{
    bool ok = false;
    const int jobs = text.trimmed().toInt(&ok);
    // "0", "65", "abc" and "" all give the default, while " 4 " gives 4 after trimming.
    return ok && jobs >= 1 && jobs <= MaxJobs ? jobs : defaultJobCount();
}

} // namespace quillmoor

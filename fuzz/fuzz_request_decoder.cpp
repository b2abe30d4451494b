// SPDX-License-Identifier: GPL-3.0-or-later
// The one-window request decoder, fed the input in pieces of the sizes its first byte picks, as a
// socket may deliver it.
#include "FuzzSupport.h"

#include "app/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qint64 piece = 1 + data[0] % 64;
    const QByteArray request = fuzz::bytesOf(data + 1, size - 1);
    quillmoor::OpenRequestDecoder decoder;
    qsizetype at = 0;
    while (decoder.state() == quillmoor::OpenRequestDecoder::State::NeedMore && at < request.size()) {
        const QByteArray bytes = request.mid(at, decoder.wanted(piece));
        at += bytes.size();
        decoder.feed(bytes);
    }
    if (decoder.state() == quillmoor::OpenRequestDecoder::State::Complete) {
        const QStringList paths = decoder.takePaths();
        if (paths.size() > quillmoor::SingleInstance::MaxPathsPerRequest)
            abort();
        for (const QString& path : paths)
            if (!path.startsWith(QLatin1Char('/')))
                abort();
    }
    return 0;
}

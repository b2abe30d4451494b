#pragma once

#include "engine/ChildProcessRunner.h"
#include "engine/ErrorReport.h"
#include "engine/ExactLength.h"
#include "engine/Mp3FrameReader.h"
#include "engine/ProgressDisplay.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillmoor {

// What the conversion run needs from the window, read anew each time it is asked: a change made
// while a run is in progress applies to the following files.
class IConversionHost {
public:
    virtual ~IConversionHost() = default;
    virtual int rowCount() const = 0;
    // Row i of the file list, from 1; nothing when the row is no longer there.
    virtual std::optional<QString> rowText(int i) const = 0;
    virtual bool option1() const = 0; // results go to the folder in Text1
    virtual bool option2() const = 0; // results go to each original's folder
    virtual QString text1() const = 0;
    virtual QString combo1Text() const = 0;
    virtual IProgressDisplay& progressBar() = 0;
    virtual void setBusyPointer(bool busy) = 0;
    // Lets the window process its pending events.
    virtual void pumpEvents() = 0;
    // An OK box with no icon, titled with the application title.
    virtual void showMessage(const QString& text) = 0;
    virtual IErrorReporter& errorReporter() = 0;
};

// The bit rate of a text such as "128 kbps": every "kbps" removed (any letter case), spaces trimmed,
// the number at the start (0 when there is none), rounded half to even. Throws an overflow (6)
// outside -32,768..32,767.
qint16 BitRateFromText(const QString& text);

// An MP3 frame carries only the bit rates of its MPEG version, and the encoder keeps the source's
// sample rate unless told otherwise. This gives a standard MP3 sample rate that carries the bit
// rate when the source's rate cannot, or nothing when the source's own rate carries it (or the bit
// rate is no layer III rate at all). Of the rates that carry it, the one nearest to the source's:
// the smallest change to the sound, keeping as much of its bandwidth as the bit rate allows.
std::optional<int> OutputSampleRateFor(int bitRate, int sourceSampleRate);

// The encoder command as text, for display and tests: the quoted tool path, the quoted source,
// " -C ", the bit rate, the sample-rate option when one is needed, and the quoted output path; with
// a trim, its options before the source and its effects at the end.
QString BuildEncoderCommandLine(const QString& toolPath, const QString& source, int bitRate,
                                const QString& output, std::optional<int> sampleRate = std::nullopt,
                                const TrimArguments& trim = {});
// The same command as the argument list it is run with. A path that is not absolute is given as
// "./path", so that no file name is taken for one of the encoder's options or special inputs.
QStringList EncoderArguments(const QString& source, int bitRate, const QString& output,
                             std::optional<int> sampleRate = std::nullopt, const TrimArguments& trim = {});

// The temporary name of a result: in the output's folder, the output's name without its extension,
// "_tmp", and the extension (the extension stays last so that the encoder still writes MP3). A name
// longer than the file system's 255 bytes is shortened before "_tmp"; `variant` above 1 adds that
// number after "_tmp" for a name that is taken.
QString TemporaryResultPath(const QString& outputPath, int variant = 1);

// Why a result does not count as converted, in plain words; empty when it does. A result counts
// only when the encoder exited with 0, printed no FAIL line and no write warning, and the result
// reads as MP3 frames from its first audio frame to its end, every audio frame at one bit rate
// (the chosen one when that is a layer III rate), lasting within half a second of the source.
QString CheckConvertedResult(int exitCode, const ChildOutcome& child, const Mp3Scan& source,
                             const Mp3Scan& result, int bitRate);

// What became of one file of a run.
struct FileOutcome {
    QString source;
    QString commandLine; // empty when the file was skipped before its command was built
    bool converted = false;
    QString reason; // plain words when not converted
};

// "Start Converting": converts every listed file into a constant-bit-rate MP3 with the encoder,
// one after the other, while the window stays live.
class ConversionRun {
public:
    // isConverting is the window's flag that turns away a second run while one is in progress.
    ConversionRun(IConversionHost& host, bool& isConverting, int pollInterval = 100);

    void PushButton2_Click();

    // The files of the last run that got as far as having a source path, in list order.
    const QList<FileOutcome>& outcomes() const { return m_outcomes; }

    // The closing message: "Done.", and when some files were not converted, two carriage returns
    // and one line per file with its reason (at most 20, then how many more).
    static QString DoneMessage(const QList<FileOutcome>& outcomes);

private:
    struct FileJob;
    void repairBrokenTag(FileJob& job);
    void convertRow(int i, const QString& toolPath, bool toolReady);
    void finishResult(FileJob& job);
    // The result at job.temporaryPath has been checked and is about to take its final name.
    void prepareVerifiedResult(const FileJob& job);

    // Passes reports on to the window and keeps the last description, which becomes the reason of
    // a file whose step failed.
    class ReportRecorder : public IErrorReporter {
    public:
        explicit ReportRecorder(IConversionHost& host) : m_host(host) {}
        void ShowErrorReport(const QString& tag, int line, const QString& description) override;
        QString lastDescription;

    private:
        IConversionHost& m_host;
    };

    IConversionHost& m_host;
    bool& m_isConverting;
    int m_pollInterval;
    ReportRecorder m_recorder;
    QList<FileOutcome> m_outcomes;
};

} // namespace quillmoor

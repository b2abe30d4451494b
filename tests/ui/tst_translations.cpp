// SPDX-License-Identifier: GPL-3.0-or-later
// The program in German, French and Spanish: the texts the user sees follow the desktop's language,
// every caption still fits its control, and the translation files hold a finished translation of
// every source text. English (LANG=C) shows the source texts unchanged.
#include "Mp3Fixtures.h"
#include "TestPaths.h"
#include "TestWindow.h"
#include "app/CommandLine.h"
#include "app/Translations.h"
#include "engine/RunReport.h"
#include "filelist/FileListModel.h"
#include "ui/Mnemonics.h"
#include "ui/ProgressBar.h"
#include "ui/ReportDialog.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QXmlStreamReader>

using namespace quillmoor;

namespace {

// Checks the program's translated texts by several routes. windowInLanguage reruns this test
// binary with only the slot inChildProcess under a LANG from localeOf, passing the short language
// code in the variable named by ChildLanguage. The child installs the translations, builds the
// window and compares captions, Alt+letters and messages with expected(). commandLineInLanguage
// and batchSummaryInLanguage start the built quillmoor program under languageEnvironment and read
// its output streams. translationFilesAreComplete runs lupdate on a copy of each .ts file, reads
// it with readTs and compares placeholders of source and translation.
const char ChildLanguage[] = "QUILLMOOR_TEST_LANGUAGE";

// What each language must show: a caption, a message box's text, the end message's start and a line
// of --help.
struct Expected {
    // Compared with the Start button's caption after its '&' marker is stripped.
    QString start;
    // The one message expected when conversion is started on an empty list.
    QString noFiles;
    QString endMessage; // one file, converted: the singular where the language has one
    QString endOfTwo;   // the start of the end message for one of two files converted
    // Both resampledText and the stopped-run summary must contain this spelling.
    QString bigNumber;  // 24000 as the language writes it
    QString helpLine;
    QString qtYes; // a standard button, from Qt's own translation
};

// Gives the texts for "de", "fr" or "es". Any other code, "en" included, gets the English source
// texts, which the C locale shows unchanged. The "\r" inside the end messages separates their
// lines.
Expected expected(const QString& language)
{
    if (language == QLatin1String("de"))
        return {QStringLiteral("Konvertierung starten"),
                QStringLiteral("Keine Dateien hinzugefügt."),
                QStringLiteral("Fertig.\r1 von 1 Datei konvertiert."),
                QStringLiteral("Fertig.\r1 von 2 Dateien konvertiert."),
                QStringLiteral("24.000"),
                QStringLiteral("Konvertiert MP3-Dateien mit variabler Bitrate"),
                QStringLiteral("&Ja")};
    if (language == QLatin1String("fr"))
        return {QStringLiteral("Lancer la conversion"),
                QStringLiteral("Aucun fichier ajouté."),
                QStringLiteral("Terminé.\r1 sur 1 fichier converti."),
                QStringLiteral("Terminé.\r1 sur 2 fichiers convertis."),
                QStringLiteral("24\u202f000"),
                QStringLiteral("Convertit des fichiers MP3 à débit variable"),
                QStringLiteral("&Oui")};
    if (language == QLatin1String("es"))
        return {QStringLiteral("Iniciar la conversión"),
                QStringLiteral("No se ha añadido ningún archivo."),
                QStringLiteral("Listo.\r1 de 1 archivo convertido."),
                QStringLiteral("Listo.\r1 de 2 archivos convertidos."),
                QStringLiteral("24.000"),
                QStringLiteral("Convierte archivos MP3 de tasa de bits variable"),
                QStringLiteral("&Sí")};
    return {QStringLiteral("Start Converting"),
            QStringLiteral("No files added."),
            QStringLiteral("Done.\r1 of 1 files converted."),
            QStringLiteral("Done.\r1 of 2 files converted."),
            QStringLiteral("24,000"),
            QStringLiteral("Converts variable bit rate MP3 files to MP3 files at one constant bit rate."),
            QStringLiteral("&Yes")};
}

// The environment of a program started "under LANG=<lang>": nothing else names a language.
QProcessEnvironment languageEnvironment(const QString& lang)
{
    // Starts from the whole system environment so that only the language variables differ from the
    // runner's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LANGUAGE, LC_ALL and LC_MESSAGES are consulted before LANG in the usual locale lookup, so
    // one left over from the runner's session could override the language under test.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), lang);
    return env;
}

// Maps a language code to a UTF-8 locale name for LANG. "en" and any unknown code get "C", under
// which the program shows its source texts.
QString localeOf(const QString& language)
{
    if (language == QLatin1String("de"))
        return QStringLiteral("de_DE.UTF-8");
    if (language == QLatin1String("fr"))
        return QStringLiteral("fr_FR.UTF-8");
    if (language == QLatin1String("es"))
        return QStringLiteral("es_ES.UTF-8");
    return QStringLiteral("C");
}

// Every caption, label and header of the window that is wider than its control's content area, as
// "object: text (needs N, has M)".
QStringList captionsThatDoNotFit(MainWindow& window)
{
    // Every control is checked and each offender gets one line, so a single failure reports all of
    // them at once.
    QStringList tooWide;
    auto check = [&](const QString& what, const QString& text, int needs, int has) {
        // Equal widths pass; only a text strictly wider than its space is reported.
        if (needs > has)
            tooWide.append(QStringLiteral("%1: %2 (needs %3, has %4)").arg(what, text).arg(needs).arg(has));
    };
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        // The option is filled from the button itself so that subElementRect sees the font, state
        // and text as drawn. The text is measured without its '&', which is not painted.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString shown = stripMnemonic(button->text());
        // For push buttons, the contents rectangle already excludes the bevel, so its width is
        // compared with the text width alone.
        check(button->objectName(), shown, button->fontMetrics().horizontalAdvance(shown), contents.width());
    }
    for (QRadioButton* option : window.findChildren<QRadioButton*>()) {
        QStyleOptionButton styleOption;
        styleOption.initFrom(option);
        styleOption.text = option->text();
        const QRect label =
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &styleOption, option);
        const QString shown = stripMnemonic(option->text());
        // A radio button's label starts after its indicator, so label.left() is added to the text
        // width and the sum is compared with the whole control width. For example, a label
        // starting at 20 with a text 150 wide needs 170.
        check(option->objectName(), shown, label.left() + option->fontMetrics().horizontalAdvance(shown),
              option->width());
    }
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        if (frame->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        // Both the label and the frame sub-controls are requested, so the style places the label
        // as in a framed box.
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label =
            frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        const QString shown = stripMnemonic(frame->title());
        // The title starts where the style puts it and must end inside the frame's border.
        check(frame->objectName(), shown, label.left() + frame->fontMetrics().horizontalAdvance(shown),
              frame->width() - 1);
    }
    for (QTreeView* list : window.findChildren<QTreeView*>()) {
        QHeaderView* header = list->header();
        // The header margin lies on both sides of the section text, hence 2 * margin on top of the
        // text width.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            // Titles are read from the model's horizontal header data, one per header section.
            const QString text = list->model()->headerData(section, Qt::Horizontal).toString();
            check(QStringLiteral("header %1").arg(section), text,
                  header->fontMetrics().horizontalAdvance(text) + 2 * margin, header->sectionSize(section));
        }
    }
    // A progress bar's text is compared with the bar's full width, with no margin taken off.
    for (ProgressBar* bar : window.findChildren<ProgressBar*>())
        check(bar->objectName(), bar->text(), bar->fontMetrics().horizontalAdvance(bar->text()),
              bar->width());
    return tooWide;
}

// A placeholder (%1, %2, ...) and line breaks that a translation must keep.
QStringList placeholders(const QString& text)
{
    // Example: "Done.\r%2 of %1" gives ["%1", "%2", "1", "0"]. Sorting lets a translation reorder
    // its placeholders. "%n" of plural messages is not a digit and is not collected.
    QStringList found;
    // Static, so the pattern is built once for all calls.
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    // The counts are appended after the sort, so they stay last and are compared by position:
    // number of '\r', then 1 or 0 for a closing '\n'.
    found.append(QString::number(text.count(QLatin1Char('\r'))));
    found.append(QString::number(text.endsWith(QLatin1Char('\n'))));
    return found;
}

// Reads a Qt Linguist file; "\r" is kept as <byte value="xd"/>.
struct TsMessage {
    // type holds the translation's type attribute (unfinished, vanished, obsolete, ...) and is
    // empty for a finished translation.
    QString context, source, translation, type;
    QStringList forms; // the plural forms of a message with %n, each checked on its own
};
// Streams the XML, keeping the current context name and message. text points at the string that
// character data goes into, and is null outside source, translation and numerusform, so other
// element text is dropped. A file that won't open sets *error and yields an empty list. A parse
// error sets *error but returns the messages read before it. error must be non-null whenever
// either can happen.
QList<TsMessage> readTs(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<TsMessage> messages;
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    QString* text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            // A <name> element sets the context for every message after it, until the next <name>.
            if (name == QLatin1String("name"))
                context = xml.readElementText();
            else if (name == QLatin1String("message"))
                message = {context, {}, {}, {}, {}};
            else if (name == QLatin1String("source"))
                text = &message.source;
            else if (name == QLatin1String("translation")) {
                text = &message.translation;
                // The attribute is read at the start tag; an absent type gives an empty string.
                message.type = xml.attributes().value(QLatin1String("type")).toString();
            } else if (name == QLatin1String("numerusform")) {
                // Each plural form gets a new string of its own. text is cleared at the form's end
                // tag, before the next form is appended.
                message.forms.append(QString());
                text = &message.forms.last();
            } else if (name == QLatin1String("byte") && text)
                text->append(QChar(xml.attributes().value(QLatin1String("value")).mid(1).toInt(nullptr, 16)));
        } else if (xml.isCharacters() && text) {
            // Character data can arrive in several pieces, so it is appended rather than assigned.
            text->append(xml.text());
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("source") || name == QLatin1String("translation") ||
                name == QLatin1String("numerusform"))
                text = nullptr;
            else if (name == QLatin1String("message"))
                messages.append(message);
        }
    }
    // Checked after the loop, so an error does not drop the messages already gathered.
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Every button and titled frame of the window, and the buttons of the end message, with an Alt+letter
// of its own, marked in its caption where the caption has the letter; "Stop Converting" keeps
// "Start Converting"'s. As "object: problem".
QStringList controlsWithoutTheirOwnKey(MainWindow& window)
{
    QStringList problems;
    // Maps each key already taken to the object name of the control that took it. A second control
    // with the same key is reported, then takes over the entry.
    QHash<QKeySequence, QString> owners;
    auto take = [&](QWidget* control, const QString& caption, const QKeySequence& shortcut) {
        // Gives Alt+letter for a caption with "&x", and an empty sequence when the caption has no
        // marker.
        const QKeySequence marked = QKeySequence::mnemonic(caption);
        // Only the "..." button, whose caption holds no letter, is reached by a shortcut instead.
        const bool letterless = !caption.contains(QRegularExpression(QStringLiteral("\\w")));
        // The shortcut counts only when the caption has neither a marker nor a word character. A
        // lettered caption without '&' is a problem even if the control has a shortcut.
        const QKeySequence key = marked.isEmpty() && letterless ? shortcut : marked;
        if (key.isEmpty()) {
            problems.append(control->objectName() + QStringLiteral(": no Alt+letter in \"") + caption +
                            QLatin1Char('"'));
            return;
        }
        if (owners.contains(key))
            problems.append(control->objectName() + QStringLiteral(": ") + key.toString() +
                            QStringLiteral(" also belongs to ") + owners.value(key));
        owners.insert(key, control->objectName());
    };
    // Covers every QAbstractButton under the window, radio buttons included, in one shared key
    // table.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        take(button, button->text(), button->shortcut());
    // Untitled frames are skipped. Frames have no shortcut, so an empty sequence is passed.
    for (QGroupBox* frame : window.findChildren<QGroupBox*>())
        if (!frame->title().isEmpty())
            take(frame, frame->title(), {});
    auto* start = findControl<QPushButton>(window, ObjectName::StartButton);
    // The key is noted, the caption is switched to the translated "Stop Converting" and compared,
    // then restored so the window shows Start Converting again for the steps after.
    const QKeySequence startKey = QKeySequence::mnemonic(start->text());
    setButtonCaption(start, MainWindow::tr("Stop Converting"));
    if (QKeySequence::mnemonic(start->text()) != startKey)
        problems.append(QStringLiteral("Stop Converting: ") + start->text() +
                        QStringLiteral(" has not the key of Start Converting"));
    setButtonCaption(start, MainWindow::tr("Start Converting"));

    // Only the two buttons' captions matter here. The dialog is a window of its own, so its keys
    // go into a separate table from the main window's.
    ReportDialog report(&window, QStringLiteral("Quillmoor"), QStringLiteral("Done."), QStringLiteral("a"),
                        false, MainWindow::tr("&Open Output Folder"));
    QHash<QKeySequence, QString> reportOwners;
    for (QPushButton* button : {report.detailsButton(), report.actionButton()}) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (key.isEmpty() || reportOwners.contains(key))
            problems.append(QStringLiteral("end message: ") + button->text());
        // A missing key is inserted too; a second button without one is then reported again as a
        // duplicate.
        reportOwners.insert(key, button->text());
    }
    // The details button is checked again in its shown state.
    report.setDetailsShown(true);
    if (QKeySequence::mnemonic(report.detailsButton()->text()).isEmpty())
        problems.append(QStringLiteral("end message: ") + report.detailsButton()->text());
    return problems;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void englishCaptionsFit();
    void windowInLanguage_data();
    void windowInLanguage();
    void inChildProcess();
    void commandLineInLanguage_data();
    void commandLineInLanguage();
    void batchSummaryInLanguage();
    void translationFilesAreComplete_data();
    void translationFilesAreComplete();
};

// Unlike inChildProcess, no Translations::install call is made here, so the source captions are
// measured.
void TestTranslations::englishCaptionsFit()
{
    TestWindow w;
    w->startUp();
    const QStringList tooWide = captionsThatDoNotFit(*w.form);
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QLatin1Char('\n'))));
}

void TestTranslations::windowInLanguage_data()
{
    // The "en" row runs under LANG=C and checks that the source texts come through unchanged.
    QTest::addColumn<QString>("language");
    for (const char* language : {"de", "fr", "es", "en"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// The window's checks run in a child started under LANG=<locale>, as the program is.
void TestTranslations::windowInLanguage()
{
    QFETCH(QString, language);
    // Channels are merged so that the child's whole QtTest report, stderr included, becomes the
    // failure message.
    QProcess child;
    QProcessEnvironment env = languageEnvironment(localeOf(language));
    // LANG carries the locale name and this variable carries the short code that expected() and
    // the install check need.
    env.insert(QString::fromLatin1(ChildLanguage), language);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The binary reruns itself with one slot name as argument, so only inChildProcess runs in the
    // child.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("inChildProcess")});
    // Fails if the child has not finished within two minutes.
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // A crash or any failed check in the child fails this row.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

void TestTranslations::inChildProcess()
{
    // Run directly, without the variable, the slot has nothing to check.
    const QString language = qEnvironmentVariable(ChildLanguage);
    if (language.isEmpty())
        QSKIP("run by windowInLanguage under the language's LANG");
    // Returns the installed language code, expected to be empty under C.
    const QString installed = Translations::install(*QCoreApplication::instance(), buildApplicationFolder());
    QCOMPARE(installed, language == QLatin1String("en") ? QString() : language);
    const Expected texts = expected(language);

    TestWindow w;
    w->startUp();
    QCOMPARE(stripMnemonic(w.control<QPushButton>(ObjectName::StartButton)->text()), texts.start);
    const QStringList tooWide = captionsThatDoNotFit(*w.form);
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QLatin1Char('\n'))));
    const QStringList keyless = controlsWithoutTheirOwnKey(*w.form);
    QVERIFY2(keyless.isEmpty(), qPrintable(keyless.join(QLatin1Char('\n'))));
    // A message box: Start with an empty list.
    w->startConverting();
    // The test dialogs record the message box instead of showing it; exactly one message is
    // expected.
    QCOMPARE(w.dialogs.messages(), QStringList{texts.noFiles});
    // The end message of a run.
    FileOutcome outcome;
    outcome.index = 0;
    outcome.source = QStringLiteral("/music/a.mp3");
    outcome.result = QStringLiteral("/out/a.mp3");
    outcome.converted = true;
    QCOMPARE(endMessage({outcome}, false), texts.endMessage);
    FileOutcome failed;
    failed.index = 1;
    failed.source = QStringLiteral("/music/b.mp3");
    failed.failure = {FailureKind::NotMp3};
    // A second, failed file makes the count "1 of 2" and, in the translations, the plural. Only
    // the part up to the next '\r' is compared, since the lines after it describe the failure.
    const QString ofTwo = endMessage({outcome, failed}, false);
    QVERIFY2(ofTwo.startsWith(texts.endOfTwo + QLatin1Char('\r')), qPrintable(ofTwo));
    // Numbers inside the texts as the language writes them; English keeps its commas.
    const QString resampled = resampledText(24000, 144);
    QVERIFY2(resampled.contains(texts.bigNumber + QStringLiteral(" Hz")), qPrintable(resampled));
    QList<FileOutcome> stoppedRun{outcome};
    // One converted file plus 24000 stopped ones, so the summary holds the number 24000 in the
    // language's spelling.
    for (int i = 1; i <= 24000; ++i) {
        FileOutcome notStarted;
        notStarted.index = i;
        notStarted.source = QStringLiteral("/music/%1.mp3").arg(i);
        notStarted.failure = {FailureKind::Stopped};
        stoppedRun.append(notStarted);
    }
    const QString stopped = endSummary(stoppedRun, true);
    // Only the first 200 characters are printed on failure, since the summary can be long.
    QVERIFY2(stopped.contains(texts.bigNumber), qPrintable(stopped.left(200)));
    // Qt's own buttons speak the same language.
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), texts.qtYes);
}

void TestTranslations::commandLineInLanguage_data()
{
    windowInLanguage_data();
}

// The program itself, as started from a terminal: --help, a usage error and the window's
// no-display message, in the language of LANG; under LANG=C exactly the English texts.
void TestTranslations::commandLineInLanguage()
{
    QFETCH(QString, language);
    // The built program itself, not this test binary.
    const QString program = buildApplicationFolder() + QStringLiteral("/quillmoor");
    QProcess run;
    QProcessEnvironment env = languageEnvironment(localeOf(language));
    run.setProcessEnvironment(env);
    run.start(program, {QStringLiteral("--help")});
    QVERIFY(run.waitForFinished(120000));
    const QString help = QString::fromUtf8(run.readAllStandardOutput());
    QVERIFY2(help.contains(expected(language).helpLine), qPrintable(help));
    // Under C the help must equal CommandLine::helpText() exactly, character for character.
    if (language == QLatin1String("en"))
        QCOMPARE(help, CommandLine::helpText());

    // --convert without --bitrate must end with UsageErrorStatus. stderr must carry the
    // "quillmoor" prefix and the translated reason.
    run.start(program, {QStringLiteral("--convert"), QStringLiteral("x.mp3")});
    QVERIFY(run.waitForFinished(120000));
    QCOMPARE(run.exitCode(), CommandLine::UsageErrorStatus);
    const QString usage = QString::fromUtf8(run.readAllStandardError());
    const QString needsBitRate =
        language == QLatin1String("de")   ? QStringLiteral("--convert braucht --bitrate KBPS.")
        : language == QLatin1String("fr") ? QStringLiteral("--convert nécessite --bitrate KBPS.")
        : language == QLatin1String("es") ? QStringLiteral("--convert necesita --bitrate KBPS.")
                                          : QStringLiteral("--convert needs --bitrate KBPS.");
    QVERIFY2(usage.startsWith(QStringLiteral("quillmoor")) && usage.contains(needsBitRate),
             qPrintable(usage));
    if (language == QLatin1String("en"))
        QCOMPARE(usage,
                 QStringLiteral("quillmoor: --convert needs --bitrate KBPS.\nTry 'quillmoor --help' for "
                                "more information.\n"));

    // With no display variables and the xcb platform forced, opening the window fails and the
    // program prints its no-display message.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    run.start(program, {});
    QVERIFY(run.waitForFinished(120000));
    const QString noDisplay = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(noDisplay.contains(QStringLiteral("quillmoor --convert ... (")), qPrintable(noDisplay));
    // The command example stays untranslated in every language. The English opening sentence must
    // appear only under C, so the other languages must translate it.
    QCOMPARE(noDisplay.startsWith(QStringLiteral("quillmoor: cannot open a window: no display.")),
             language == QLatin1String("en"));
}

// Batch mode follows LANG too: a real conversion's progress line and summary in German.
void TestTranslations::batchSummaryInLanguage()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.mp3"));
    QVERIFY(Mp3Fixtures::makeVbrMp3(source, 44100, 2, 1.0));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QProcess run;
    // German locale: the summary goes to stdout with its lines split by '\n', and the progress
    // line goes to stderr.
    run.setProcessEnvironment(languageEnvironment(QStringLiteral("de_DE.UTF-8")));
    run.start(buildApplicationFolder() + QStringLiteral("/quillmoor"),
              {QStringLiteral("--convert"), QStringLiteral("--bitrate"), QStringLiteral("128"),
               QStringLiteral("--output-folder"), dir.filePath(QStringLiteral("out")), source});
    QVERIFY(run.waitForFinished(120000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()),
             QStringLiteral("Fertig.\n1 von 1 Datei konvertiert.\n"));
    QCOMPARE(err, QStringLiteral("[1/1] konvertiert: %1\n").arg(source));
}

void TestTranslations::translationFilesAreComplete_data()
{
    QTest::addColumn<QString>("language");
    // English has no translation file to check; its texts are the source.
    for (const char* language : {"de", "fr", "es"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// lupdate brings a copy of each file up to date with the source: a text it has to add (unfinished)
// or to drop (vanished, obsolete) means the file in the tree does not follow the source.
void TestTranslations::translationFilesAreComplete()
{
    QFETCH(QString, language);
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillmoor_%1.ts").arg(language);
    // lupdate works on a copy, so the file in the tree stays untouched.
    const QString copy = dir.filePath(name);
    QVERIFY(QFile::copy(TestPaths::sourceDir() + QStringLiteral("/translations/") + name, copy));
    QProcess lupdate;
    // The working directory makes the relative "src" argument name the source tree.
    lupdate.setWorkingDirectory(TestPaths::sourceDir());
    lupdate.start(QStringLiteral(QUILLMOOR_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("src"), QStringLiteral("-ts"), copy});
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());

    QString error;
    const QList<TsMessage> messages = readTs(copy, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // An empty list would let the checks below pass without checking anything.
    QVERIFY(!messages.isEmpty());
    QStringList faults;
    for (const TsMessage& m : messages) {
        const QString where = m.context + QStringLiteral(": ") + m.source.left(60);
        // Any type is reported first, so the later checks see only finished messages.
        if (!m.type.isEmpty())
            faults.append(m.type + QStringLiteral(" - ") + where);
        else if (m.forms.isEmpty() ? m.translation.isEmpty() : m.forms.contains(QString()))
            faults.append(QStringLiteral("empty - ") + where);
        else if (m.forms.isEmpty() ? placeholders(m.translation) != placeholders(m.source)
                                   : std::any_of(m.forms.cbegin(), m.forms.cend(), [&](const QString& form) {
                                         return placeholders(form) != placeholders(m.source);
                                     }))
            faults.append(QStringLiteral("placeholders or line breaks differ - ") + where);
        // French sets a no-break space before a colon, semicolon, question mark and exclamation
        // mark, in every line alike.
        static const QRegularExpression unspacedMark(QStringLiteral("[^\\x{a0}\\x{202f}][:;?!]"));
        if (language == QLatin1String("fr"))
            for (const QString& text : m.forms.isEmpty() ? QStringList{m.translation} : m.forms)
                if (text.contains(unspacedMark))
                    faults.append(QStringLiteral("no no-break space before : ; ? ! - ") + where);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"

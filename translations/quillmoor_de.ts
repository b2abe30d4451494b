<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BatchConversion</name>
    <message>
        <source>quillmoor: no MP3 files were found.
</source>
        <translation>quillmoor: Es wurden keine MP3-Dateien gefunden.
</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, noch etwa %1</translation>
    </message>
    <message>
        <source>converted: %1 as %2</source>
        <translation>konvertiert: %1 als %2</translation>
    </message>
    <message>
        <source>converted: %1</source>
        <translation>konvertiert: %1</translation>
    </message>
    <message>
        <source>not converted: %1: %2</source>
        <translation>nicht konvertiert: %1: %2</translation>
    </message>
    <message>
        <source>quillmoor: %1 (step %2)
</source>
        <translation>quillmoor: %1 (Schritt %2)
</translation>
    </message>
    <message>
        <source>skip, a file of that name is already there</source>
        <translation>überspringen, eine Datei dieses Namens ist schon vorhanden</translation>
    </message>
    <message>
        <source>not converted: %1</source>
        <translation>nicht konvertiert: %1</translation>
    </message>
    <message>
        <source>leave the original untouched</source>
        <translation>Original unverändert lassen</translation>
    </message>
    <message>
        <source>copy unchanged</source>
        <translation>unverändert kopieren</translation>
    </message>
    <message>
        <source>replace the original</source>
        <translation>Original ersetzen</translation>
    </message>
    <message>
        <source>encode</source>
        <translation>kodieren</translation>
    </message>
    <message>
        <source>, resampled to %1 Hz for %2 kbps</source>
        <translation>, auf %1 Hz umgerechnet für %2 kbps</translation>
    </message>
    <message>
        <source> (already %1 kbps, not encoded again)</source>
        <translation> (bereits %1 kbps, nicht neu kodiert)</translation>
    </message>
    <message>
        <source> (resampled to %1 Hz)</source>
        <translation> (auf %1 Hz umgerechnet)</translation>
    </message>
    <message>
        <source>skipped: %1: %2</source>
        <translation>übersprungen: %1: %2</translation>
    </message>
    <message>
        <source>quillmoor: none of the files or folders given exists.
Try &apos;quillmoor --help&apos; for more information.
</source>
        <translation>quillmoor: Keine der angegebenen Dateien oder Ordner existiert.
Weitere Informationen erhalten Sie mit »quillmoor --help«.
</translation>
    </message>
    <message>
        <source>quillmoor: the results of %1 would be saved in that very folder (the output folder is %2); choose another output folder.
</source>
        <translation>quillmoor: Die Ergebnisse von %1 würden in genau diesem Ordner gespeichert (der Zielordner ist %2); wählen Sie einen anderen Zielordner.
</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n folder(s) could not be entered (a name that is not valid UTF-8, or a path longer than %1 bytes) and were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n Ordner konnte nicht geöffnet werden (ein Name, der kein gültiges UTF-8 ist, oder ein Pfad länger als %1 Byte) und wurde ausgelassen.
</numerusform>
            <numerusform>quillmoor: %n Ordner konnten nicht geöffnet werden (ein Name, der kein gültiges UTF-8 ist, oder ein Pfad länger als %1 Byte) und wurden ausgelassen.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n MP3 file(s) with names that are not valid UTF-8 cannot be converted and were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n MP3-Datei mit einem Namen, der kein gültiges UTF-8 ist, kann nicht konvertiert werden und wurde ausgelassen.
</numerusform>
            <numerusform>quillmoor: %n MP3-Dateien mit Namen, die kein gültiges UTF-8 sind, können nicht konvertiert werden und wurden ausgelassen.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files would be converted.
Total size of the sources: %1 bytes.
</source>
        <translation>
            <numerusform>%n Datei würde konvertiert.
Gesamtgröße der Quellen: %1 Bytes.
</numerusform>
            <numerusform>%n Dateien würden konvertiert.
Gesamtgröße der Quellen: %1 Bytes.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Converting: %1%, %2 of %n files done</source>
        <translation>
            <numerusform>Konvertierung: %1 %, %2 von %n Datei fertig</numerusform>
            <numerusform>Konvertierung: %1 %, %2 von %n Dateien fertig</numerusform>
        </translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>quillmoor: cannot read %1: %2
</source>
        <translation>quillmoor: %1 kann nicht gelesen werden: %2
</translation>
    </message>
    <message>
        <source>quillmoor: %1 name(s) in %2 are longer than a path can be and were left out.
</source>
        <translation>quillmoor: %1 Name(n) in %2 sind länger, als ein Pfad sein kann, und wurden ausgelassen.
</translation>
    </message>
    <message>
        <source>quillmoor: %1 MP3 file(s) with names that are not valid UTF-8 cannot be converted and were left out.
</source>
        <translation>quillmoor: %1 MP3-Datei(en) mit Namen, die kein gültiges UTF-8 sind, können nicht konvertiert werden und wurden ausgelassen.
</translation>
    </message>
    <message>
        <source> (about %1)</source>
        <translation> (etwa %1)</translation>
    </message>
    <message>
        <source>About %1 of results.
</source>
        <translation>Etwa %1 an Ergebnissen.
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Try &apos;quillmoor --help&apos; for more information.</source>
        <translation>Weitere Informationen erhalten Sie mit »quillmoor --help«.</translation>
    </message>
    <message>
        <source>--%1 is given more than once.</source>
        <translation>--%1 wurde mehrfach angegeben.</translation>
    </message>
    <message>
        <source>An empty FILE or FOLDER name was given.</source>
        <translation>Als DATEI oder ORDNER wurde ein leerer Name angegeben.</translation>
    </message>
    <message>
        <source>--%1 is only used with --convert.</source>
        <translation>--%1 wird nur zusammen mit --convert verwendet.</translation>
    </message>
    <message>
        <source>--new-window cannot be used with --convert.</source>
        <translation>--new-window kann nicht zusammen mit --convert verwendet werden.</translation>
    </message>
    <message>
        <source>--convert needs --bitrate KBPS.</source>
        <translation>--convert braucht --bitrate KBPS.</translation>
    </message>
    <message>
        <source>Unknown bit rate &apos;%1&apos;: choose one of %2 (kbps).</source>
        <translation>Unbekannte Bitrate »%1«: Wählen Sie eine von %2 (kbps).</translation>
    </message>
    <message>
        <source>Choose either --output-folder or --replace-originals, not both.</source>
        <translation>Wählen Sie entweder --output-folder oder --replace-originals, nicht beides.</translation>
    </message>
    <message>
        <source>--convert needs --output-folder DIR or --replace-originals.</source>
        <translation>--convert braucht --output-folder DIR oder --replace-originals.</translation>
    </message>
    <message>
        <source>--output-folder needs a folder name.</source>
        <translation>--output-folder braucht einen Ordnernamen.</translation>
    </message>
    <message>
        <source>The output folder &apos;%1&apos; does not exist.</source>
        <translation>Der Zielordner »%1« existiert nicht.</translation>
    </message>
    <message>
        <source>The output folder &apos;%1&apos; is not a folder.</source>
        <translation>Der Zielordner »%1« ist kein Ordner.</translation>
    </message>
    <message>
        <source>--jobs must be a whole number from 1 to %1.</source>
        <translation>--jobs muss eine ganze Zahl von 1 bis %1 sein.</translation>
    </message>
    <message>
        <source>--if-exists must be rename, skip or overwrite, not &apos;%1&apos;.</source>
        <translation>--if-exists muss rename, skip oder overwrite sein, nicht »%1«.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is longer than a path can be (%2 bytes).</source>
        <translation>»%1« ist länger, als ein Pfad sein kann (%2 Byte).</translation>
    </message>
    <message>
        <source>--convert needs at least one FILE or FOLDER.</source>
        <translation>--convert braucht mindestens eine DATEI oder einen ORDNER.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid UTF-8 name, so it cannot be converted; please rename it.</source>
        <translation>»%1« ist kein gültiger UTF-8-Name und kann daher nicht konvertiert werden; bitte benennen Sie die Datei um.</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option »%1«.</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n name(s) given are longer than a path can be (%1 bytes) and were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n angegebener Name ist länger, als ein Pfad sein kann (%1 Byte), und wurde ausgelassen.
</numerusform>
            <numerusform>quillmoor: %n angegebene Namen sind länger, als ein Pfad sein kann (%1 Byte), und wurden ausgelassen.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n name(s) given are not valid UTF-8 and were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n angegebener Name ist kein gültiges UTF-8 und wurde ausgelassen.
</numerusform>
            <numerusform>quillmoor: %n angegebene Namen sind kein gültiges UTF-8 und wurden ausgelassen.
</numerusform>
        </translation>
    </message>
    <message>
        <source>--files-from needs a file name, or - for standard input.</source>
        <translation>--files-from braucht einen Dateinamen oder - für die Standardeingabe.</translation>
    </message>
    <message>
        <source>The list &apos;%1&apos; does not exist.</source>
        <translation>Die Liste &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>The list &apos;%1&apos; is a folder.</source>
        <translation>Die Liste &apos;%1&apos; ist ein Ordner.</translation>
    </message>
    <message>
        <source>-0 is only used with --files-from.</source>
        <translation>-0 wird nur mit --files-from verwendet.</translation>
    </message>
    <message>
        <source>--shard must be K/N with whole numbers 1 &lt;= K &lt;= N &lt;= %1, not &apos;%2&apos;.</source>
        <translation>--shard muss K/N mit ganzen Zahlen 1 &lt;= K &lt;= N &lt;= %1 sein, nicht &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--watch needs a folder name.</source>
        <translation>--watch braucht einen Ordnernamen.</translation>
    </message>
    <message>
        <source>The folder &apos;%1&apos; does not exist.</source>
        <translation>Der Ordner &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a folder.</source>
        <translation>&apos;%1&apos; ist kein Ordner.</translation>
    </message>
    <message>
        <source>The output folder cannot be the folder watched; choose another one.</source>
        <translation>Der Ausgabeordner kann nicht der überwachte Ordner sein; wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>--%1 cannot be used with --watch.</source>
        <translation>--%1 kann nicht mit --watch verwendet werden.</translation>
    </message>
    <message>
        <source>--watch takes one FOLDER, given with it; no other files or folders.</source>
        <translation>--watch nimmt einen ORDNER, mit der Option angegeben; keine weiteren Dateien oder Ordner.</translation>
    </message>
    <message>
        <source>--watch needs --bitrate KBPS.</source>
        <translation>--watch braucht --bitrate KBPS.</translation>
    </message>
    <message>
        <source>--watch needs --output-folder DIR or --replace-originals.</source>
        <translation>--watch braucht --output-folder DIR oder --replace-originals.</translation>
    </message>
    <message>
        <source>Usage: quillmoor [--new-window] [FILE|FOLDER ...]
       quillmoor --convert --bitrate KBPS (--output-folder DIR | --replace-originals)
                 [--jobs N] [--if-exists rename|skip|overwrite] [--flat] [--reencode]
                 [--dry-run] [--quiet] [--shard K/N]
                 (FILE|FOLDER ... | --files-from LIST [-0])
       quillmoor --watch FOLDER --bitrate KBPS (--output-folder DIR |
                 --replace-originals) [--jobs N] [--if-exists MODE] [--flat]
                 [--reencode]
       quillmoor --info FILE|FOLDER ...

Converts variable bit rate MP3 files to MP3 files at one constant bit rate.

Without --convert, opens the window with the files listed; folders are searched,
with all their sub-folders, for *.mp3 files. When a window is already open, the
files are added to its list instead.

Window:
  --new-window              open another window even when one is open

Converting without a window:
  --convert                 convert the files and folders given, then exit
  --bitrate KBPS            the constant bit rate, one of
                            %1
  --output-folder DIR       save the results in DIR
  --replace-originals       save each result in place of its original
  --jobs N                  convert up to N files at once (1 to %2;
                            default: the number of processors)
  --if-exists MODE          when a result&apos;s name is taken in DIR: rename (save as
                            &quot;name (2).mp3&quot;, the default), skip, or overwrite
  --flat                    save every result straight into DIR; without it, the
                            files of a folder go to DIR/&lt;folder&apos;s name&gt;/&lt;sub folders&gt;
  --reencode                encode files already at KBPS too (without it, they are
                            copied unchanged, or, replacing originals, left alone)
  --dry-run                 change nothing: print what would be done to each file
  --quiet                   show no progress, only the summary
  --files-from LIST         convert the files and folders named in LIST, one a
                            line (- reads standard input)
  -0, --null                the names in LIST end with NUL, as find -print0 gives
  --shard K/N               convert only share K of N of the files, chosen by
                            their paths below the folder or list given, so that
                            N runs (on N machines) each take their own share

Watching a folder:
  --watch FOLDER            convert every MP3 file that arrives in FOLDER or its
                            sub-folders once it is complete, and those already
                            there, until stopped by Ctrl-C or SIGTERM; one line
                            per file on standard output (--if-exists defaults
                            to skip here)

Looking at files:
  --info                    print one line per file, tab-separated, after a header
                            line: path, VBR or CBR, average kbps, length in
                            seconds, sample rate, channels, tag bytes, audio bytes
                            and why it cannot be read; folders are searched as
                            with --convert; nothing is written (exit status 1 when
                            any file cannot be read)

  -h, --help                show this help and exit
  -v, --version             show the version and exit

Exit status: 0 when every file was converted, 1 when any was not, 2 on a usage
error, 130 when stopped by Ctrl-C or SIGTERM.
</source>
        <translation>Aufruf: quillmoor [--new-window] [DATEI|ORDNER ...]
        quillmoor --convert --bitrate KBPS (--output-folder DIR | --replace-originals)
                  [--jobs N] [--if-exists rename|skip|overwrite] [--flat] [--reencode]
                  [--dry-run] [--quiet] [--shard K/N]
                  (DATEI|ORDNER ... | --files-from LISTE [-0])
        quillmoor --watch ORDNER --bitrate KBPS (--output-folder DIR |
                  --replace-originals) [--jobs N] [--if-exists MODUS] [--flat]
                  [--reencode]
        quillmoor --info DATEI|ORDNER ...

Konvertiert MP3-Dateien mit variabler Bitrate in MP3-Dateien mit einer konstanten
Bitrate.

Ohne --convert wird das Fenster mit den angegebenen Dateien geöffnet; Ordner werden
samt allen Unterordnern nach *.mp3-Dateien durchsucht. Ist bereits ein Fenster
geöffnet, werden die Dateien stattdessen zu dessen Liste hinzugefügt.

Fenster:
  --new-window              ein weiteres Fenster öffnen, auch wenn eines offen ist

Konvertieren ohne Fenster:
  --convert                 die angegebenen Dateien und Ordner konvertieren, dann
                            beenden
  --bitrate KBPS            die konstante Bitrate, eine von
                            %1
  --output-folder DIR       die Ergebnisse im Ordner DIR speichern
  --replace-originals       jedes Ergebnis anstelle seines Originals speichern
  --jobs N                  bis zu N Dateien gleichzeitig konvertieren (1 bis %2;
                            Standard: die Anzahl der Prozessoren)
  --if-exists MODUS         wenn der Name eines Ergebnisses in DIR belegt ist:
                            rename (als &quot;name (2).mp3&quot; speichern, der Standard),
                            skip (überspringen) oder overwrite (überschreiben)
  --flat                    jedes Ergebnis direkt in DIR speichern; ohne diese
                            Option kommen die Dateien eines Ordners nach
                            DIR/&lt;Name des Ordners&gt;/&lt;Unterordner&gt;
  --reencode                auch Dateien, die bereits KBPS haben, neu kodieren
                            (sonst werden sie unverändert kopiert oder, beim
                            Ersetzen der Originale, nicht angetastet)
  --dry-run                 nichts ändern: nur zeigen, was mit jeder Datei
                            geschähe
  --quiet                   keinen Fortschritt zeigen, nur die Zusammenfassung
  --files-from LISTE        die in LISTE genannten Dateien und Ordner konvertieren,
                            einer je Zeile (- liest die Standardeingabe)
  -0, --null                die Namen in LISTE enden mit NUL, wie find -print0
                            sie ausgibt
  --shard K/N               nur Anteil K von N der Dateien konvertieren, gewählt
                            nach ihren Pfaden unterhalb des angegebenen Ordners
                            oder der Liste, so dass N Läufe (auf N Rechnern)
                            jeweils ihren eigenen Anteil übernehmen

Einen Ordner überwachen:
  --watch ORDNER            jede MP3-Datei konvertieren, die in ORDNER oder seinen
                            Unterordnern ankommt, sobald sie vollständig ist, und
                            die schon vorhandenen, bis zum Anhalten mit Strg+C
                            oder SIGTERM; eine Zeile je Datei auf der
                            Standardausgabe (--if-exists ist hier skip)

Dateien ansehen:
  --info                    eine Zeile je Datei ausgeben, durch Tabulatoren
                            getrennt, nach einer Kopfzeile: Pfad, VBR oder CBR,
                            mittlere kbps, Länge in Sekunden, Abtastrate, Kanäle,
                            Tag-Bytes, Audio-Bytes und der Grund, wenn sie nicht
                            lesbar ist; Ordner werden wie bei --convert
                            durchsucht; nichts wird geschrieben (Rückgabewert 1,
                            wenn eine Datei nicht lesbar ist)

  -h, --help                diese Hilfe anzeigen und beenden
  -v, --version             die Version anzeigen und beenden

Rückgabewert: 0, wenn jede Datei konvertiert wurde, 1, wenn eine nicht konvertiert
wurde, 2 bei falschem Aufruf, 130 nach Abbruch mit Strg+C oder SIGTERM.
</translation>
    </message>
    <message>
        <source>--%1 cannot be used with --info.</source>
        <translation>--%1 kann nicht mit --info verwendet werden.</translation>
    </message>
    <message>
        <source>--info needs at least one FILE or FOLDER.</source>
        <translation>--info braucht mindestens eine DATEI oder einen ORDNER.</translation>
    </message>
</context>
<context>
    <name>EncoderStaging</name>
    <message>
        <source>The folder %1 for the encoder cannot be read: %2</source>
        <translation>Der Ordner %1 für den Encoder kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>is a symbolic link</source>
        <translation>ist eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>is not a folder</source>
        <translation>ist kein Ordner</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>can be opened by other users</source>
        <translation>kann von anderen Benutzern geöffnet werden</translation>
    </message>
    <message>
        <source>The folder %1 for the encoder %2, so it is not used. Please remove it and start again.</source>
        <translation>Der Ordner %1 für den Encoder %2 und wird daher nicht verwendet. Bitte entfernen Sie ihn und starten Sie erneut.</translation>
    </message>
    <message>
        <source>The temporary folder %1 cannot be read: %2</source>
        <translation>Der temporäre Ordner %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>can be changed by other users (it is writable by others and has no sticky bit)</source>
        <translation>kann von anderen Benutzern verändert werden (er ist für andere beschreibbar und hat kein Sticky-Bit)</translation>
    </message>
    <message>
        <source>The temporary folder %1 %2, so another user could replace the encoder while it runs. Please set TMPDIR to a folder of your own and start again.</source>
        <translation>Der temporäre Ordner %1 %2, daher könnte ein anderer Benutzer den Encoder austauschen, während er läuft. Bitte setzen Sie TMPDIR auf einen eigenen Ordner und starten Sie erneut.</translation>
    </message>
    <message>
        <source>The encoder named by QUILLMOOR_SOX (%1) does not exist.</source>
        <translation>Der in QUILLMOOR_SOX genannte Encoder (%1) existiert nicht.</translation>
    </message>
    <message>
        <source>The encoder sox is not installed. Please install the Debian packages sox and libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3).</source>
        <translation>Der Encoder sox ist nicht installiert. Bitte installieren Sie die Debian-Pakete sox und libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3).</translation>
    </message>
    <message>
        <source>The encoder %1 cannot be read: %2</source>
        <translation>Der Encoder %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The encoder %1 is empty.</source>
        <translation>Der Encoder %1 ist leer.</translation>
    </message>
</context>
<context>
    <name>EndMessage</name>
    <message>
        <source><byte value="xd"/>and %1 more.</source>
        <translation><byte value="xd"/>und %1 weitere.</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 als %2</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Saved under another name:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Unter einem anderen Namen gespeichert:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Please note:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Bitte beachten Sie:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Not converted:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Nicht konvertiert:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Resampled to %1 Hz: %2 kbps exists only at that rate.</source>
        <translation>Auf %1 Hz umgerechnet: %2 kbps gibt es nur bei dieser Abtastrate.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Already at %1 kbps, not encoded again:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Bereits mit %1 kbps, nicht neu kodiert:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Skipped, a file of that name is already there:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Übersprungen, eine Datei dieses Namens ist schon vorhanden:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Stopped: %1 converted, %2 not started.</source>
        <translation>Angehalten: %1 konvertiert, %2 nicht begonnen.</translation>
    </message>
    <message>
        <source>Saved under another name (%1):</source>
        <translation>Unter einem anderen Namen gespeichert (%1):</translation>
    </message>
    <message>
        <source>Already at %1 kbps, not encoded again (%2):</source>
        <translation>Bereits mit %1 kbps, nicht neu kodiert (%2):</translation>
    </message>
    <message>
        <source>Please note (%1):</source>
        <translation>Bitte beachten Sie (%1):</translation>
    </message>
    <message>
        <source>Skipped, a file of that name is already there (%1):</source>
        <translation>Übersprungen, eine Datei dieses Namens ist schon vorhanden (%1):</translation>
    </message>
    <message>
        <source>Not converted (%1):</source>
        <translation>Nicht konvertiert (%1):</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Other names of files in the list:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Weitere Namen von Dateien der Liste:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Other names of files in the list (%1):</source>
        <translation>Weitere Namen von Dateien der Liste (%1):</translation>
    </message>
    <message numerus="yes">
        <source><byte value="xd"/>%1 of %n files converted.</source>
        <translation>
            <numerusform><byte value="xd"/>%1 von %n Datei konvertiert.</numerusform>
            <numerusform><byte value="xd"/>%1 von %n Dateien konvertiert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>in Zeile </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to %1</source>
        <translation>Bitte senden Sie ein Bildschirmfoto dieser Meldung per E-Mail an %1</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
</context>
<context>
    <name>FileConversion</name>
    <message>
        <source>stopped before it was converted</source>
        <translation>angehalten, bevor sie konvertiert wurde</translation>
    </message>
    <message>
        <source>no output name could be decided</source>
        <translation>es konnte kein Name für das Ergebnis festgelegt werden</translation>
    </message>
    <message>
        <source>the encoder could not be prepared</source>
        <translation>der Encoder konnte nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>The temporary folder %1 does not allow programs to run (it is mounted noexec), and %2 cannot be run either.</source>
        <translation>Der temporäre Ordner %1 erlaubt keine Ausführung von Programmen (er ist mit noexec eingehängt), und auch %2 kann nicht ausgeführt werden.</translation>
    </message>
    <message>
        <source>The encoder %1 cannot be run: %2</source>
        <translation>Der Encoder %1 kann nicht ausgeführt werden: %2</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Überlauf</translation>
    </message>
    <message>
        <source>the encoder could not be started (%1)</source>
        <translation>der Encoder konnte nicht gestartet werden (%1)</translation>
    </message>
    <message>
        <source>the encoder stopped abnormally</source>
        <translation>der Encoder wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>the encoder failed: </source>
        <translation>der Encoder ist gescheitert: </translation>
    </message>
    <message>
        <source>the encoder ended with exit code %1</source>
        <translation>der Encoder endete mit dem Exit-Code %1</translation>
    </message>
    <message>
        <source>the encoder could not write the whole result: </source>
        <translation>der Encoder konnte das Ergebnis nicht vollständig schreiben: </translation>
    </message>
    <message>
        <source>it could not be read as an MP3 file (%1)</source>
        <translation>sie konnte nicht als MP3-Datei gelesen werden (%1)</translation>
    </message>
    <message>
        <source>the encoder wrote no result</source>
        <translation>der Encoder hat kein Ergebnis geschrieben</translation>
    </message>
    <message>
        <source>the result is not a complete MP3 file: </source>
        <translation>das Ergebnis ist keine vollständige MP3-Datei: </translation>
    </message>
    <message>
        <source>the result is not at one constant bit rate (it holds %1 kbps)</source>
        <translation>das Ergebnis hat keine konstante Bitrate (es enthält %1 kbps)</translation>
    </message>
    <message>
        <source>the result is at %1 kbps instead of %2 kbps</source>
        <translation>das Ergebnis hat %1 kbps statt %2 kbps</translation>
    </message>
    <message>
        <source>the result lasts %1 s, the original %2 s</source>
        <translation>das Ergebnis dauert %1 s, das Original %2 s</translation>
    </message>
    <message>
        <source>its length could not be kept exact</source>
        <translation>ihre Länge konnte nicht exakt erhalten werden</translation>
    </message>
    <message>
        <source>its length could not be kept exact (%1 samples missing)</source>
        <translation>ihre Länge konnte nicht exakt erhalten werden (es fehlen %1 Samples)</translation>
    </message>
    <message>
        <source>its length could not be kept exact (%1 samples added)</source>
        <translation>ihre Länge konnte nicht exakt erhalten werden (%1 Samples hinzugekommen)</translation>
    </message>
    <message>
        <source>the result cannot be written: </source>
        <translation>das Ergebnis kann nicht geschrieben werden: </translation>
    </message>
    <message>
        <source>the result could not take the name %1: %2</source>
        <translation>das Ergebnis konnte den Namen %1 nicht erhalten: %2</translation>
    </message>
    <message>
        <source>a file of that name is already in the output folder</source>
        <translation>im Zielordner gibt es bereits eine Datei dieses Namens</translation>
    </message>
    <message>
        <source>no free name is left for it in the output folder</source>
        <translation>im Zielordner ist kein freier Name mehr dafür übrig</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>es sind zu viele Dateien geöffnet</translation>
    </message>
    <message>
        <source>the encoder could not be started</source>
        <translation>der Encoder konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>no permission to write in %1</source>
        <translation>keine Schreibberechtigung in %1</translation>
    </message>
    <message>
        <source>not an MP3 file</source>
        <translation>keine MP3-Datei</translation>
    </message>
    <message>
        <source>the output folder no longer exists</source>
        <translation>der Zielordner existiert nicht mehr</translation>
    </message>
    <message>
        <source>damaged or incomplete</source>
        <translation>beschädigt oder unvollständig</translation>
    </message>
    <message>
        <source>the encoder could not convert it</source>
        <translation>der Encoder konnte sie nicht konvertieren</translation>
    </message>
    <message>
        <source>an error was reported</source>
        <translation>ein Fehler wurde gemeldet</translation>
    </message>
    <message>
        <source>its name is too long for the output folder</source>
        <translation>ihr Name ist zu lang für den Zielordner</translation>
    </message>
    <message>
        <source>the file no longer exists</source>
        <translation>die Datei existiert nicht mehr</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>it is not a regular file (a folder, a pipe or a device)</source>
        <translation>sie ist keine reguläre Datei (sondern ein Ordner, eine Pipe oder ein Gerät)</translation>
    </message>
    <message>
        <source>it holds %1 s of the %2 s its header announces</source>
        <translation>sie enthält %1 s der %2 s, die ihr Header angibt</translation>
    </message>
    <message>
        <source>the tags could not be copied: </source>
        <translation>die Tags konnten nicht kopiert werden: </translation>
    </message>
    <message>
        <source>its tags could not be copied to the result</source>
        <translation>ihre Tags konnten nicht in das Ergebnis kopiert werden</translation>
    </message>
    <message>
        <source>the audio changed while the tags were written: </source>
        <translation>das Audio hat sich verändert, während die Tags geschrieben wurden: </translation>
    </message>
    <message>
        <source>the result could not be written to disk: </source>
        <translation>das Ergebnis konnte nicht auf den Datenträger geschrieben werden: </translation>
    </message>
    <message>
        <source>changed while it was being converted</source>
        <translation>wurde während der Konvertierung verändert</translation>
    </message>
    <message>
        <source>its other names (hard links) still hold the old version</source>
        <translation>ihre anderen Namen (harte Links) verweisen noch auf die alte Fassung</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>ihr ID3v2-Tag reicht über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>it holds no MPEG layer III audio frames</source>
        <translation>sie enthält keine Audio-Frames in MPEG Layer III</translation>
    </message>
    <message>
        <source>it holds %1 bytes of other data before its first frame</source>
        <translation>sie enthält vor ihrem ersten Frame %1 Byte anderer Daten</translation>
    </message>
    <message>
        <source>its last frame is cut short</source>
        <translation>ihr letzter Frame ist abgeschnitten</translation>
    </message>
    <message>
        <source>it holds data that is no MP3 frame at byte %1</source>
        <translation>sie enthält bei Byte %1 Daten, die kein MP3-Frame sind</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the file cannot be read (%1)</source>
        <translation>die Datei kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>%1 cannot be checked: %2</source>
        <translation>%1 kann nicht geprüft werden: %2</translation>
    </message>
    <message>
        <source>listed twice (it is converted once)</source>
        <translation>doppelt aufgeführt (wird einmal konvertiert)</translation>
    </message>
    <message>
        <source>its folder in the output folder is a link that leads out of it</source>
        <translation>sein Ordner im Zielordner ist eine Verknüpfung, die aus ihm hinausführt</translation>
    </message>
    <message>
        <source>a file stands where its folder in the output folder would be</source>
        <translation>im Zielordner steht eine Datei, wo sein Ordner sein müsste</translation>
    </message>
    <message>
        <source>the copy could not be written: </source>
        <translation>die Kopie konnte nicht geschrieben werden: </translation>
    </message>
    <message>
        <source>the copy could not be checked</source>
        <translation>die Kopie konnte nicht geprüft werden</translation>
    </message>
    <message>
        <source>the same file as %1: converted once</source>
        <translation>dieselbe Datei wie %1: einmal konvertiert</translation>
    </message>
    <message>
        <source>the same file as %1 (a hard link): converted once</source>
        <translation>dieselbe Datei wie %1 (ein harter Link): einmal konvertiert</translation>
    </message>
    <message>
        <source>its %1 tag could not be copied whole</source>
        <translation>ihr %1-Tag konnte nicht vollständig kopiert werden</translation>
    </message>
    <message>
        <source>an MP3 stream inside a WAV file</source>
        <translation>ein MP3-Datenstrom in einer WAV-Datei</translation>
    </message>
    <message>
        <source>free-format MP3 (no fixed frame size) is not supported</source>
        <translation>MP3 im freien Format (ohne feste Framegröße) wird nicht unterstützt</translation>
    </message>
</context>
<context>
    <name>FileHelpers</name>
    <message>
        <source> is a folder</source>
        <translation> ist ein Ordner</translation>
    </message>
    <message>
        <source>No file name given</source>
        <translation>Kein Dateiname angegeben</translation>
    </message>
</context>
<context>
    <name>FolderWatch</name>
    <message>
        <source>quillmoor: cannot watch folders: %1
</source>
        <translation>quillmoor: Ordner können nicht überwacht werden: %1
</translation>
    </message>
    <message>
        <source>quillmoor: cannot read the folder %1
</source>
        <translation>quillmoor: der Ordner %1 kann nicht gelesen werden
</translation>
    </message>
    <message>
        <source>Watching %1
</source>
        <translation>Watching %1
</translation>
    </message>
    <message>
        <source>quillmoor: the system&apos;s limit of watched folders is reached (fs.inotify.max_user_watches); the folders beyond it are read again every %1 seconds instead.
</source>
        <translation>quillmoor: die Grenze des Systems für überwachte Ordner ist erreicht (fs.inotify.max_user_watches); die Ordner darüber hinaus werden stattdessen alle %1 Sekunden neu gelesen.
</translation>
    </message>
</context>
<context>
    <name>LibraryInfo</name>
    <message>
        <source>not an MP3 file</source>
        <translation>keine MP3-Datei</translation>
    </message>
    <message>
        <source>quillmoor: %1: no such file or folder
</source>
        <translation>quillmoor: %1: keine solche Datei und kein solcher Ordner
</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n MP3 file(s) with names that are not valid UTF-8 were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n MP3-Datei mit einem Namen, der kein gültiges UTF-8 ist, wurde ausgelassen.
</numerusform>
            <numerusform>quillmoor: %n MP3-Dateien mit Namen, die kein gültiges UTF-8 sind, wurden ausgelassen.
</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>every spare name is taken</source>
        <translation>alle Ausweichnamen sind belegt</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings. It was kept as %2, and the default settings are used.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht als Einstellungen gelesen werden. Sie wurde als %2 aufbewahrt, und es gelten die Standardeinstellungen.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings, and it could not be set aside (%2). It is left as it is: changed settings are not saved.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht als Einstellungen gelesen und auch nicht beiseitegelegt werden (%2). Sie bleibt, wie sie ist: Geänderte Einstellungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings and is left as it is: the setting was not saved</source>
        <translation>Die Einstellungsdatei %1 konnte nicht als Einstellungen gelesen werden und bleibt, wie sie ist: Die Einstellung wurde nicht gespeichert</translation>
    </message>
    <message>
        <source>The settings file %1 could not be written</source>
        <translation>Die Einstellungsdatei %1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Typen unverträglich</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>XDG_RUNTIME_DIR is not set</source>
        <translation>XDG_RUNTIME_DIR ist nicht gesetzt</translation>
    </message>
    <message>
        <source>the runtime folder %1 does not exist</source>
        <translation>der Laufzeitordner %1 existiert nicht</translation>
    </message>
    <message>
        <source>the runtime folder %1 is not private to this user</source>
        <translation>der Laufzeitordner %1 gehört nicht allein diesem Benutzer</translation>
    </message>
    <message>
        <source>the runtime folder&apos;s path is too long for a socket</source>
        <translation>der Pfad des Laufzeitordners ist zu lang für einen Socket</translation>
    </message>
    <message>
        <source>the open window takes at most 100,000 files and folders (16 MB of names) at once; give the folder that holds them, or use --new-window</source>
        <translation>das geöffnete Fenster nimmt höchstens 100.000 Dateien und Ordner (16 MB an Namen) auf einmal an; geben Sie den Ordner an, der sie enthält, oder verwenden Sie --new-window</translation>
    </message>
    <message>
        <source>another start of the program did not finish setting up</source>
        <translation>ein anderer Start des Programms wurde nicht fertig eingerichtet</translation>
    </message>
    <message>
        <source>the socket %1 cannot be used: %2</source>
        <translation>der Socket %1 kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>the socket %1 belongs to another user</source>
        <translation>der Socket %1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the open window refused the files</source>
        <translation>das geöffnete Fenster hat die Dateien abgelehnt</translation>
    </message>
    <message>
        <source>the open window did not answer; try again, or use --new-window</source>
        <translation>das geöffnete Fenster hat nicht geantwortet; versuchen Sie es erneut oder verwenden Sie --new-window</translation>
    </message>
    <message>
        <source>the open window kept closing the connection</source>
        <translation>das geöffnete Fenster hat die Verbindung immer wieder geschlossen</translation>
    </message>
    <message>
        <source>%1 is not a socket of this user&apos;s</source>
        <translation>%1 ist kein Socket dieses Benutzers</translation>
    </message>
    <message>
        <source>cannot listen on %1: %2</source>
        <translation>an %1 kann nicht gelauscht werden: %2</translation>
    </message>
</context>
<context>
    <name>SourceFacts</name>
    <message>
        <source>Not an MP3 file</source>
        <translation>Keine MP3-Datei</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>Nicht lesbar: %1</translation>
    </message>
    <message>
        <source>CBR %1 kbps, %2</source>
        <translation>CBR %1 kbps, %2</translation>
    </message>
    <message>
        <source>VBR, about %1 kbps, %2</source>
        <translation>VBR, etwa %1 kbps, %2</translation>
    </message>
</context>
<context>
    <name>StepRunner</name>
    <message>
        <source>Unknown failure</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>quillmoor: cannot open a window: no display. To convert without a window: quillmoor --convert ... (see --help).
</source>
        <translation>quillmoor: Es kann kein Fenster geöffnet werden: keine Anzeige. Zum Konvertieren ohne Fenster: quillmoor --convert ... (siehe --help).
</translation>
    </message>
    <message>
        <source>quillmoor: %1; later starts will open windows of their own.
</source>
        <translation>quillmoor: %1; spätere Starts öffnen jeweils ein eigenes Fenster.
</translation>
    </message>
</context>
<context>
    <name>quillmoor::FileListModel</name>
    <message>
        <source>Converted as %1</source>
        <translation>Konvertiert als %1</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Konvertiert</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>Nicht konvertiert: %1</translation>
    </message>
    <message>
        <source>Index out of bounds</source>
        <translation>Index außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Wird konvertiert</translation>
    </message>
    <message>
        <source>Converting %1%</source>
        <translation>Wird konvertiert: %1 %</translation>
    </message>
    <message>
        <source>MP3 File(s)</source>
        <translation>MP3-Datei(en)</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Already %1 kbps</source>
        <translation>Bereits %1 kbps</translation>
    </message>
    <message>
        <source>, resampled to %1 Hz</source>
        <translation>, auf %1 Hz umgerechnet</translation>
    </message>
    <message>
        <source>Skipped: a file of that name is already there</source>
        <translation>Übersprungen: eine Datei dieses Namens ist schon vorhanden</translation>
    </message>
    <message>
        <source>Result: %1</source>
        <translation>Ergebnis: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n files: %1 VBR, %2 CBR</source>
        <translation>
            <numerusform>%n Datei: %1 VBR, %2 CBR</numerusform>
            <numerusform>%n Dateien: %1 VBR, %2 CBR</numerusform>
        </translation>
    </message>
    <message>
        <source>Total length: %1</source>
        <translation>Gesamtlänge: %1</translation>
    </message>
    <message>
        <source>Total size now: %1</source>
        <translation>Gesamtgröße jetzt: %1</translation>
    </message>
    <message>
        <source>Results at %1 kbps: about %2</source>
        <translation>Ergebnisse bei %1 kbps: etwa %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files still being read</source>
        <translation>
            <numerusform>%n Datei wird noch gelesen</numerusform>
            <numerusform>%n Dateien werden noch gelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
</context>
<context>
    <name>quillmoor::MainWindow</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Dateien hierher ziehen und ablegen. Doppelklick auf einen Eintrag entfernt ihn. Die Trennlinie | nach rechts aus dem Fenster ziehen, um die vollständigen Namen zu sehen.</translation>
    </message>
    <message>
        <source>MP3 files to convert</source>
        <translation>Zu konvertierende MP3-Dateien</translation>
    </message>
    <message>
        <source>Add MP3 File(s)</source>
        <translation>MP3-Datei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add All MP3 File(s) In Folder</source>
        <translation>Alle MP3s im Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Beispieldateien laden</translation>
    </message>
    <message>
        <source>Kilobits Per Second</source>
        <translation>Kilobit pro Sekunde</translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation>Speicherort</translation>
    </message>
    <message>
        <source>Save results to this folder:</source>
        <translation>In diesem Ordner speichern:</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Save results in folder of original file</source>
        <translation>Im Ordner der Originaldatei speichern</translation>
    </message>
    <message>
        <source>Start Converting</source>
        <translation>Konvertierung starten</translation>
    </message>
    <message>
        <source>Please make a backup of your MP3 files before working with this software.<byte value="xd"/><byte value="xd"/>Questions? Please contact Team Marrowby at %1</source>
        <translation>Bitte sichern Sie Ihre MP3-Dateien, bevor Sie mit diesem Programm arbeiten.<byte value="xd"/><byte value="xd"/>Fragen? Wenden Sie sich bitte an das Team von Marrowby unter %1</translation>
    </message>
    <message>
        <source>Processing: %1</source>
        <translation>Verarbeitung: %1</translation>
    </message>
    <message>
        <source> (%1 of %2 done, about %3 left)</source>
        <translation> (%1 von %2 fertig, noch etwa %3)</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>Keine Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>Der Ordner existiert nicht. Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Please select a bit rate.</source>
        <translation>Bitte wählen Sie eine Bitrate.</translation>
    </message>
    <message>
        <source>Please choose where to save the results.</source>
        <translation>Bitte wählen Sie, wo die Ergebnisse gespeichert werden sollen.</translation>
    </message>
    <message>
        <source>Convert Again</source>
        <translation>Erneut konvertieren</translation>
    </message>
    <message>
        <source>Skip Them</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop Converting</source>
        <translation>Konvertierung stoppen</translation>
    </message>
    <message>
        <source>1 file with a name that is not valid UTF-8 was not added.</source>
        <translation>1 Datei mit einem Namen, der kein gültiges UTF-8 ist, wurde nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 files with names that are not valid UTF-8 were not added.</source>
        <translation>%1 Dateien mit Namen, die kein gültiges UTF-8 sind, wurden nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>Add File(s) - Hold Ctrl or Shift to select multiple files</source>
        <translation>Datei(en) hinzufügen – Strg oder Umschalt gedrückt halten, um mehrere Dateien auszuwählen</translation>
    </message>
    <message>
        <source>MP3 Files (*.mp3)</source>
        <translation>MP3-Dateien (*.mp3)</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Sie haben zu viele Dateien zum Hinzufügen ausgewählt.<byte value="xd"/><byte value="xd"/>Bitte fügen Sie sie über die Schaltfläche »Alle MP3s im Ordner hinzufügen« hinzu.</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Dateiendung der zu ladenden Dateien:<byte value="xd"/><byte value="xd"/>(* für alle Dateien, txt für alle txt-Dateien, doc für alle doc-Dateien usw.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Bitte wählen Sie einen Ordner:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove Converted Files</source>
        <translation>Konvertierte Dateien entfernen</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Enthaltenden Ordner öffnen</translation>
    </message>
    <message>
        <source>Open Result&apos;s Folder</source>
        <translation>Ordner des Ergebnisses öffnen</translation>
    </message>
    <message>
        <source>The desktop folder could not be found</source>
        <translation>Der Ordner des Schreibtischs wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Ungültiger Eigenschaftswert</translation>
    </message>
    <message>
        <source>Choose output folder</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Keep Folders in the Output Folder</source>
        <translation>Ordner im Zielordner beibehalten</translation>
    </message>
    <message numerus="yes">
        <source>Replace the %n original files with their converted versions? The originals cannot be brought back.</source>
        <translation>
            <numerusform>Die Originaldatei durch ihre konvertierte Fassung ersetzen? Das Original lässt sich nicht wiederherstellen.</numerusform>
            <numerusform>Die %n Originaldateien durch ihre konvertierten Fassungen ersetzen? Die Originale lassen sich nicht wiederherstellen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace Originals</source>
        <translation>Originale ersetzen</translation>
    </message>
    <message>
        <source>Do not ask again</source>
        <translation>Nicht mehr fragen</translation>
    </message>
    <message>
        <source>Undo Remove</source>
        <translation>Entfernen rückgängig machen</translation>
    </message>
    <message>
        <source>Folder does not exist:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Please select another folder, or create this one.</source>
        <translation>Der Ordner existiert nicht:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Bitte wählen Sie einen anderen Ordner aus oder legen Sie diesen an.</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Ordner anlegen</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) could not be entered (a name that is not valid UTF-8, or a path longer than %1 bytes), so their files were not added.</source>
        <translation>
            <numerusform>%n Ordner konnte nicht geöffnet werden (ein Name, der kein gültiges UTF-8 ist, oder ein Pfad länger als %1 Byte), daher wurden seine Dateien nicht hinzugefügt.</numerusform>
            <numerusform>%n Ordner konnten nicht geöffnet werden (ein Name, der kein gültiges UTF-8 ist, oder ein Pfad länger als %1 Byte), daher wurden ihre Dateien nicht hinzugefügt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The results of %1 would be saved in that very folder (the output folder is %2). Please select another folder.</source>
        <translation>Die Ergebnisse von %1 würden in genau diesem Ordner gespeichert (der Zielordner ist %2). Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>&amp;Open Output Folder</source>
        <translation>Ziel&amp;Ausgabeordner öffnenamp;ordner öffnen</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist any more.</source>
        <translation>Den Ordner »%1« gibt es nicht mehr.</translation>
    </message>
    <message>
        <source>No program could be started to show the folder &quot;%1&quot;.</source>
        <translation>Es konnte kein Programm gestartet werden, das den Ordner »%1« anzeigt.</translation>
    </message>
    <message numerus="yes">
        <source>All %n files in the list are already converted.</source>
        <translation>
            <numerusform>Die einzige Datei in der Liste ist bereits konvertiert.</numerusform>
            <numerusform>Alle %n Dateien in der Liste sind bereits konvertiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n files in the list have already been converted.

Convert them again? Results of earlier runs in the output folder are replaced where they are unchanged.</source>
        <translation>
            <numerusform>%1 von %n Datei in der Liste wurde bereits konvertiert.

Soll sie erneut konvertiert werden? Ergebnisse früherer Durchgänge im Zielordner werden ersetzt, wo sie unverändert sind.</numerusform>
            <numerusform>%1 der %n Dateien in der Liste wurden bereits konvertiert.

Sollen sie erneut konvertiert werden? Ergebnisse früherer Durchgänge im Zielordner werden ersetzt, wo sie unverändert sind.</numerusform>
        </translation>
    </message>
    <message>
        <source>Converting them again makes about %1 of results; skipping them, about %2.</source>
        <translation>Erneut konvertiert ergeben sie etwa %1 an Ergebnissen; übersprungen etwa %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files still being read are not counted.</source>
        <translation>
            <numerusform>%n Datei, die noch gelesen wird, ist nicht mitgezählt.</numerusform>
            <numerusform>%n Dateien, die noch gelesen werden, sind nicht mitgezählt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove Constant Bit Rate Files</source>
        <translation>Dateien mit konstanter Bitrate entfernen</translation>
    </message>
</context>
<context>
    <name>quillmoor::Mnemonic</name>
    <message>
        <source>H</source>
        <comment>Help</comment>
        <translation>H</translation>
    </message>
    <message>
        <source>A</source>
        <comment>Add MP3 File(s)</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>I</source>
        <comment>Add All MP3 File(s) In Folder</comment>
        <translation>A</translation>
    </message>
    <message>
        <source>C</source>
        <comment>Clear List</comment>
        <translation>L</translation>
    </message>
    <message>
        <source>L</source>
        <comment>Load Sample/Example Files</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>K</source>
        <comment>Kilobits Per Second</comment>
        <translation>K</translation>
    </message>
    <message>
        <source>O</source>
        <comment>Save Option</comment>
        <translation>O</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Save results to this folder:</comment>
        <translation>I</translation>
    </message>
    <message>
        <source>R</source>
        <comment>Save results in folder of original file</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>F</source>
        <comment>... (choose output folder)</comment>
        <translation>F</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Start Converting / Stop Converting</comment>
        <translation>S</translation>
    </message>
</context>
<context>
    <name>quillmoor::ProgressBar</name>
    <message>
        <source>Progress Bar</source>
        <translation>Fortschrittsanzeige</translation>
    </message>
</context>
<context>
    <name>quillmoor::ReportDialog</name>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Show &amp;Details...</source>
        <translation>&amp;Details einblenden...</translation>
    </message>
    <message>
        <source>Hide &amp;Details...</source>
        <translation>&amp;Details ausblenden...</translation>
    </message>
</context>
<context>
    <name>quillmoor::SampleFiles</name>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Soll das Programm den Ordner öffnen, in dem die Beispieldateien liegen (damit Sie sie ansehen können, bevor Sie damit arbeiten)?</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BatchConversion</name>
    <message>
        <source>quillmoor: no MP3 files were found.
</source>
        <translation>quillmoor&#xa0;: aucun fichier MP3 n&apos;a été trouvé.
</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, environ %1 restantes</translation>
    </message>
    <message>
        <source>converted: %1 as %2</source>
        <translation>converti&#xa0;: %1 sous le nom %2</translation>
    </message>
    <message>
        <source>converted: %1</source>
        <translation>converti&#xa0;: %1</translation>
    </message>
    <message>
        <source>not converted: %1: %2</source>
        <translation>non converti&#xa0;: %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>quillmoor: %1 (step %2)
</source>
        <translation>quillmoor&#xa0;: %1 (étape %2)
</translation>
    </message>
    <message>
        <source>skip, a file of that name is already there</source>
        <translation>ignorer, un fichier de ce nom existe déjà</translation>
    </message>
    <message>
        <source>not converted: %1</source>
        <translation>non converti&#xa0;: %1</translation>
    </message>
    <message>
        <source>leave the original untouched</source>
        <translation>laisser l&apos;original intact</translation>
    </message>
    <message>
        <source>copy unchanged</source>
        <translation>copier tel quel</translation>
    </message>
    <message>
        <source>replace the original</source>
        <translation>remplacer l&apos;original</translation>
    </message>
    <message>
        <source>encode</source>
        <translation>encoder</translation>
    </message>
    <message>
        <source>, resampled to %1 Hz for %2 kbps</source>
        <translation>, rééchantillonné à %1 Hz pour %2 kbps</translation>
    </message>
    <message>
        <source> (already %1 kbps, not encoded again)</source>
        <translation> (déjà à %1 kbps, non réencodé)</translation>
    </message>
    <message>
        <source> (resampled to %1 Hz)</source>
        <translation> (rééchantillonné à %1 Hz)</translation>
    </message>
    <message>
        <source>skipped: %1: %2</source>
        <translation>ignoré&#xa0;: %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>quillmoor: none of the files or folders given exists.
Try &apos;quillmoor --help&apos; for more information.
</source>
        <translation>quillmoor&#xa0;: aucun des fichiers ou dossiers indiqués n&apos;existe.
Saisissez «&#xa0;quillmoor --help&#xa0;» pour plus d&apos;informations.
</translation>
    </message>
    <message>
        <source>quillmoor: the results of %1 would be saved in that very folder (the output folder is %2); choose another output folder.
</source>
        <translation>quillmoor&#xa0;: les résultats de %1 seraient enregistrés dans ce même dossier (le dossier de destination est %2)&#xa0;; choisissez un autre dossier de destination.
</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n folder(s) could not be entered (a name that is not valid UTF-8, or a path longer than %1 bytes) and were left out.
</source>
        <translation>
            <numerusform>quillmoor&#xa0;: %n dossier n&apos;a pas pu être ouvert (un nom qui n&apos;est pas en UTF-8 valide, ou un chemin de plus de %1 octets) et a été laissé de côté.
</numerusform>
            <numerusform>quillmoor&#xa0;: %n dossiers n&apos;ont pas pu être ouverts (un nom qui n&apos;est pas en UTF-8 valide, ou un chemin de plus de %1 octets) et ont été laissés de côté.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n MP3 file(s) with names that are not valid UTF-8 cannot be converted and were left out.
</source>
        <translation>
            <numerusform>quillmoor&#xa0;: %n fichier MP3 dont le nom n&apos;est pas en UTF-8 valide ne peut pas être converti et a été ignoré.
</numerusform>
            <numerusform>quillmoor&#xa0;: %n fichiers MP3 dont le nom n&apos;est pas en UTF-8 valide ne peuvent pas être convertis et ont été ignorés.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files would be converted.
Total size of the sources: %1 bytes.
</source>
        <translation>
            <numerusform>%n fichier serait converti.
Taille totale des sources&#xa0;: %1 octets.
</numerusform>
            <numerusform>%n fichiers seraient convertis.
Taille totale des sources&#xa0;: %1 octets.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Converting: %1%, %2 of %n files done</source>
        <translation>
            <numerusform>Conversion&#xa0;: %1&#xa0;%, %2 sur %n fichier terminé</numerusform>
            <numerusform>Conversion&#xa0;: %1&#xa0;%, %2 sur %n fichiers terminés</numerusform>
        </translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>l&apos;entrée standard</translation>
    </message>
    <message>
        <source>quillmoor: cannot read %1: %2
</source>
        <translation>quillmoor&#xa0;: impossible de lire %1&#xa0;: %2
</translation>
    </message>
    <message>
        <source>quillmoor: %1 name(s) in %2 are longer than a path can be and were left out.
</source>
        <translation>quillmoor&#xa0;: %1 nom(s) dans %2 sont plus longs qu&apos;un chemin ne peut l&apos;être et ont été omis.
</translation>
    </message>
    <message>
        <source>quillmoor: %1 MP3 file(s) with names that are not valid UTF-8 cannot be converted and were left out.
</source>
        <translation>quillmoor&#xa0;: %1 fichier(s) MP3 dont le nom n&apos;est pas en UTF-8 valide ne peuvent pas être convertis et ont été ignorés.
</translation>
    </message>
    <message>
        <source> (about %1)</source>
        <translation> (environ %1)</translation>
    </message>
    <message>
        <source>About %1 of results.
</source>
        <translation>Environ %1 de résultats.
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Try &apos;quillmoor --help&apos; for more information.</source>
        <translation>Saisissez «&#xa0;quillmoor --help&#xa0;» pour plus d&apos;informations.</translation>
    </message>
    <message>
        <source>--%1 is given more than once.</source>
        <translation>--%1 est indiqué plus d&apos;une fois.</translation>
    </message>
    <message>
        <source>An empty FILE or FOLDER name was given.</source>
        <translation>Un nom de FICHIER ou de DOSSIER vide a été indiqué.</translation>
    </message>
    <message>
        <source>--%1 is only used with --convert.</source>
        <translation>--%1 ne s&apos;utilise qu&apos;avec --convert.</translation>
    </message>
    <message>
        <source>--new-window cannot be used with --convert.</source>
        <translation>--new-window ne peut pas s&apos;utiliser avec --convert.</translation>
    </message>
    <message>
        <source>--convert needs --bitrate KBPS.</source>
        <translation>--convert nécessite --bitrate KBPS.</translation>
    </message>
    <message>
        <source>Unknown bit rate &apos;%1&apos;: choose one of %2 (kbps).</source>
        <translation>Débit inconnu «&#xa0;%1&#xa0;»&#xa0;: choisissez-en un parmi %2 (kbps).</translation>
    </message>
    <message>
        <source>Choose either --output-folder or --replace-originals, not both.</source>
        <translation>Choisissez soit --output-folder, soit --replace-originals, mais pas les deux.</translation>
    </message>
    <message>
        <source>--convert needs --output-folder DIR or --replace-originals.</source>
        <translation>--convert nécessite --output-folder DIR ou --replace-originals.</translation>
    </message>
    <message>
        <source>--output-folder needs a folder name.</source>
        <translation>--output-folder nécessite un nom de dossier.</translation>
    </message>
    <message>
        <source>The output folder &apos;%1&apos; does not exist.</source>
        <translation>Le dossier de destination «&#xa0;%1&#xa0;» n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The output folder &apos;%1&apos; is not a folder.</source>
        <translation>Le dossier de destination «&#xa0;%1&#xa0;» n&apos;est pas un dossier.</translation>
    </message>
    <message>
        <source>--jobs must be a whole number from 1 to %1.</source>
        <translation>--jobs doit être un nombre entier de 1 à %1.</translation>
    </message>
    <message>
        <source>--if-exists must be rename, skip or overwrite, not &apos;%1&apos;.</source>
        <translation>--if-exists doit valoir rename, skip ou overwrite, et non «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is longer than a path can be (%2 bytes).</source>
        <translation>«&#xa0;%1&#xa0;» dépasse la longueur maximale d&apos;un chemin (%2 octets).</translation>
    </message>
    <message>
        <source>--convert needs at least one FILE or FOLDER.</source>
        <translation>--convert nécessite au moins un FICHIER ou un DOSSIER.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid UTF-8 name, so it cannot be converted; please rename it.</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est pas un nom UTF-8 valide et ne peut donc pas être converti&#xa0;; veuillez le renommer.</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Option inconnue «&#xa0;%1&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n name(s) given are longer than a path can be (%1 bytes) and were left out.
</source>
        <translation>
            <numerusform>quillmoor&#xa0;: %n nom indiqué dépasse la longueur maximale d&apos;un chemin (%1 octets) et a été ignoré.
</numerusform>
            <numerusform>quillmoor&#xa0;: %n noms indiqués dépassent la longueur maximale d&apos;un chemin (%1 octets) et ont été ignorés.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n name(s) given are not valid UTF-8 and were left out.
</source>
        <translation>
            <numerusform>quillmoor&#xa0;: %n nom indiqué n&apos;est pas en UTF-8 valide et a été ignoré.
</numerusform>
            <numerusform>quillmoor&#xa0;: %n noms indiqués ne sont pas en UTF-8 valide et ont été ignorés.
</numerusform>
        </translation>
    </message>
    <message>
        <source>--files-from needs a file name, or - for standard input.</source>
        <translation>--files-from demande un nom de fichier, ou - pour l&apos;entrée standard.</translation>
    </message>
    <message>
        <source>The list &apos;%1&apos; does not exist.</source>
        <translation>La liste « %1 » n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The list &apos;%1&apos; is a folder.</source>
        <translation>La liste « %1 » est un dossier.</translation>
    </message>
    <message>
        <source>-0 is only used with --files-from.</source>
        <translation>-0 ne s&apos;utilise qu&apos;avec --files-from.</translation>
    </message>
    <message>
        <source>--shard must be K/N with whole numbers 1 &lt;= K &lt;= N &lt;= %1, not &apos;%2&apos;.</source>
        <translation>--shard doit être K/N avec des nombres entiers 1 &lt;= K &lt;= N &lt;= %1, et non « %2 ».</translation>
    </message>
    <message>
        <source>--watch needs a folder name.</source>
        <translation>--watch demande un nom de dossier.</translation>
    </message>
    <message>
        <source>The folder &apos;%1&apos; does not exist.</source>
        <translation>Le dossier « %1 » n&apos;existe pas.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a folder.</source>
        <translation>« %1 » n&apos;est pas un dossier.</translation>
    </message>
    <message>
        <source>The output folder cannot be the folder watched; choose another one.</source>
        <translation>Le dossier de sortie ne peut pas être le dossier surveillé&#xa0;; choisissez-en un autre.</translation>
    </message>
    <message>
        <source>--%1 cannot be used with --watch.</source>
        <translation>--%1 ne peut pas s&apos;utiliser avec --watch.</translation>
    </message>
    <message>
        <source>--watch takes one FOLDER, given with it; no other files or folders.</source>
        <translation>--watch prend un DOSSIER, donné avec l&apos;option&#xa0;; aucun autre fichier ni dossier.</translation>
    </message>
    <message>
        <source>--watch needs --bitrate KBPS.</source>
        <translation>--watch demande --bitrate KBPS.</translation>
    </message>
    <message>
        <source>--watch needs --output-folder DIR or --replace-originals.</source>
        <translation>--watch demande --output-folder DIR ou --replace-originals.</translation>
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
        <translation>Utilisation : quillmoor [--new-window] [FICHIER|DOSSIER ...]
              quillmoor --convert --bitrate KBPS (--output-folder DIR | --replace-originals)
                        [--jobs N] [--if-exists rename|skip|overwrite] [--flat] [--reencode]
                        [--dry-run] [--quiet] [--shard K/N]
                        (FICHIER|DOSSIER ... | --files-from LISTE [-0])
              quillmoor --watch DOSSIER --bitrate KBPS (--output-folder DIR |
                        --replace-originals) [--jobs N] [--if-exists MODE] [--flat]
                        [--reencode]
              quillmoor --info FICHIER|DOSSIER ...

Convertit des fichiers MP3 à débit variable en fichiers MP3 à débit constant.

Sans --convert, ouvre la fenêtre avec les fichiers indiqués ; les dossiers sont
parcourus, avec tous leurs sous-dossiers, à la recherche de fichiers *.mp3. Si une
fenêtre est déjà ouverte, les fichiers sont ajoutés à sa liste.

Fenêtre :
  --new-window              ouvrir une autre fenêtre même si une fenêtre est ouverte

Conversion sans fenêtre :
  --convert                 convertir les fichiers et dossiers indiqués, puis quitter
  --bitrate KBPS            le débit constant, parmi
                            %1
  --output-folder DIR       enregistrer les résultats dans DIR
  --replace-originals       enregistrer chaque résultat à la place de son original
  --jobs N                  convertir jusqu&apos;à N fichiers à la fois (1 à %2 ;
                            par défaut : le nombre de processeurs)
  --if-exists MODE          si le nom d&apos;un résultat est déjà pris dans DIR :
                            rename (enregistrer sous &quot;nom (2).mp3&quot;, par défaut),
                            skip (ignorer) ou overwrite (écraser)
  --flat                    enregistrer chaque résultat directement dans DIR&#xa0;;
                            sans elle, les fichiers d&apos;un dossier vont dans
                            DIR/&lt;nom du dossier&gt;/&lt;sous-dossiers&gt;
  --reencode                encoder aussi les fichiers déjà à KBPS (sans elle, ils
                            sont copiés tels quels ou, en remplaçant les
                            originaux, laissés intacts)
  --dry-run                 ne rien changer&#xa0;: afficher ce qui serait fait de
                            chaque fichier
  --quiet                   n&apos;afficher aucune progression, seulement le bilan
  --files-from LISTE        convertir les fichiers et dossiers nommés dans LISTE,
                            un par ligne (- lit l&apos;entrée standard)
  -0, --null                les noms de LISTE se terminent par NUL, comme les
                            donne find -print0
  --shard K/N               ne convertir que la part K sur N des fichiers, choisie
                            d&apos;après leurs chemins sous le dossier ou la liste
                            indiqués, afin que N exécutions (sur N machines)
                            prennent chacune leur propre part

Surveillance d&apos;un dossier&#xa0;:
  --watch DOSSIER           convertir chaque fichier MP3 qui arrive dans DOSSIER ou
                            ses sous-dossiers dès qu&apos;il est complet, ainsi que
                            ceux déjà présents, jusqu&apos;à l&apos;arrêt par Ctrl-C ou
                            SIGTERM&#xa0;; une ligne par fichier sur la sortie standard
                            (--if-exists vaut skip par défaut ici)

Examiner des fichiers&#xa0;:
  --info                    afficher une ligne par fichier, séparée par des
                            tabulations, après une ligne d&apos;en-tête&#xa0;: chemin,
                            VBR ou CBR, kbps moyens, durée en secondes,
                            fréquence d&apos;échantillonnage, canaux, octets de tags,
                            octets audio et raison d&apos;un échec de lecture&#xa0;; les
                            dossiers sont parcourus comme avec --convert&#xa0;; rien
                            n&apos;est écrit (code de sortie 1 si un fichier est
                            illisible)

  -h, --help                afficher cette aide et quitter
  -v, --version             afficher la version et quitter

Code de retour : 0 si tous les fichiers ont été convertis, 1 si l&apos;un d&apos;eux ne l&apos;a
pas été, 2 en cas d&apos;erreur d&apos;utilisation, 130 après un arrêt par Ctrl-C ou SIGTERM.
</translation>
    </message>
    <message>
        <source>--%1 cannot be used with --info.</source>
        <translation>--%1 ne peut pas s&apos;utiliser avec --info.</translation>
    </message>
    <message>
        <source>--info needs at least one FILE or FOLDER.</source>
        <translation>--info nécessite au moins un FICHIER ou un DOSSIER.</translation>
    </message>
</context>
<context>
    <name>EncoderStaging</name>
    <message>
        <source>The folder %1 for the encoder cannot be read: %2</source>
        <translation>Le dossier %1 de l&apos;encodeur ne peut pas être lu&#xa0;: %2</translation>
    </message>
    <message>
        <source>is a symbolic link</source>
        <translation>est un lien symbolique</translation>
    </message>
    <message>
        <source>is not a folder</source>
        <translation>n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>can be opened by other users</source>
        <translation>peut être ouvert par d&apos;autres utilisateurs</translation>
    </message>
    <message>
        <source>The folder %1 for the encoder %2, so it is not used. Please remove it and start again.</source>
        <translation>Le dossier %1 de l&apos;encodeur %2, il n&apos;est donc pas utilisé. Veuillez le supprimer et recommencer.</translation>
    </message>
    <message>
        <source>The temporary folder %1 cannot be read: %2</source>
        <translation>Le dossier temporaire %1 ne peut pas être lu&#xa0;: %2</translation>
    </message>
    <message>
        <source>can be changed by other users (it is writable by others and has no sticky bit)</source>
        <translation>peut être modifié par d&apos;autres utilisateurs (il leur est ouvert en écriture et n&apos;a pas de sticky bit)</translation>
    </message>
    <message>
        <source>The temporary folder %1 %2, so another user could replace the encoder while it runs. Please set TMPDIR to a folder of your own and start again.</source>
        <translation>Le dossier temporaire %1 %2&#xa0;: un autre utilisateur pourrait donc remplacer l&apos;encodeur pendant qu&apos;il tourne. Veuillez faire pointer TMPDIR vers un dossier à vous et recommencer.</translation>
    </message>
    <message>
        <source>The encoder named by QUILLMOOR_SOX (%1) does not exist.</source>
        <translation>L&apos;encodeur indiqué par QUILLMOOR_SOX (%1) n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The encoder sox is not installed. Please install the Debian packages sox and libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3).</source>
        <translation>L&apos;encodeur sox n&apos;est pas installé. Veuillez installer les paquets Debian sox et libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3).</translation>
    </message>
    <message>
        <source>The encoder %1 cannot be read: %2</source>
        <translation>L&apos;encodeur %1 ne peut pas être lu&#xa0;: %2</translation>
    </message>
    <message>
        <source>The encoder %1 is empty.</source>
        <translation>L&apos;encodeur %1 est vide.</translation>
    </message>
</context>
<context>
    <name>EndMessage</name>
    <message>
        <source><byte value="xd"/>and %1 more.</source>
        <translation><byte value="xd"/>et %1 de plus.</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 sous le nom %2</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Arrêté.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Saved under another name:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Enregistrés sous un autre nom&#xa0;:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Please note:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>À noter&#xa0;:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Not converted:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Non convertis&#xa0;:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Resampled to %1 Hz: %2 kbps exists only at that rate.</source>
        <translation>Rééchantillonné à %1 Hz&#xa0;: %2 kbps n&apos;existe qu&apos;à cette fréquence.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Already at %1 kbps, not encoded again:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Déjà à %1 kbps, non réencodés&#xa0;:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Skipped, a file of that name is already there:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Ignorés, un fichier de ce nom existe déjà&#xa0;:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Stopped: %1 converted, %2 not started.</source>
        <translation>Arrêté&#xa0;: %1 convertis, %2 non commencés.</translation>
    </message>
    <message>
        <source>Saved under another name (%1):</source>
        <translation>Enregistrés sous un autre nom (%1)&#xa0;:</translation>
    </message>
    <message>
        <source>Already at %1 kbps, not encoded again (%2):</source>
        <translation>Déjà à %1&#xa0;kbps, non réencodés (%2)&#xa0;:</translation>
    </message>
    <message>
        <source>Please note (%1):</source>
        <translation>À noter (%1)&#xa0;:</translation>
    </message>
    <message>
        <source>Skipped, a file of that name is already there (%1):</source>
        <translation>Ignorés, un fichier de ce nom existe déjà (%1)&#xa0;:</translation>
    </message>
    <message>
        <source>Not converted (%1):</source>
        <translation>Non convertis (%1)&#xa0;:</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Other names of files in the list:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Autres noms de fichiers de la liste&#xa0;:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Other names of files in the list (%1):</source>
        <translation>Autres noms de fichiers de la liste (%1)&#xa0;:</translation>
    </message>
    <message numerus="yes">
        <source><byte value="xd"/>%1 of %n files converted.</source>
        <translation>
            <numerusform><byte value="xd"/>%1 sur %n fichier converti.</numerusform>
            <numerusform><byte value="xd"/>%1 sur %n fichiers convertis.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>à la ligne </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to %1</source>
        <translation>Veuillez envoyer une capture d&apos;écran de ce message par e-mail à %1</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Erreur de l&apos;application</translation>
    </message>
</context>
<context>
    <name>FileConversion</name>
    <message>
        <source>stopped before it was converted</source>
        <translation>arrêté avant d&apos;être converti</translation>
    </message>
    <message>
        <source>no output name could be decided</source>
        <translation>aucun nom n&apos;a pu être choisi pour le résultat</translation>
    </message>
    <message>
        <source>the encoder could not be prepared</source>
        <translation>l&apos;encodeur n&apos;a pas pu être préparé</translation>
    </message>
    <message>
        <source>The temporary folder %1 does not allow programs to run (it is mounted noexec), and %2 cannot be run either.</source>
        <translation>Le dossier temporaire %1 ne permet pas d&apos;exécuter des programmes (il est monté en noexec), et %2 ne peut pas être exécuté non plus.</translation>
    </message>
    <message>
        <source>The encoder %1 cannot be run: %2</source>
        <translation>L&apos;encodeur %1 ne peut pas être exécuté&#xa0;: %2</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Dépassement de capacité</translation>
    </message>
    <message>
        <source>the encoder could not be started (%1)</source>
        <translation>l&apos;encodeur n&apos;a pas pu être lancé (%1)</translation>
    </message>
    <message>
        <source>the encoder stopped abnormally</source>
        <translation>l&apos;encodeur s&apos;est arrêté anormalement</translation>
    </message>
    <message>
        <source>the encoder failed: </source>
        <translation>échec de l&apos;encodeur&#xa0;: </translation>
    </message>
    <message>
        <source>the encoder ended with exit code %1</source>
        <translation>l&apos;encodeur s&apos;est terminé avec le code de sortie %1</translation>
    </message>
    <message>
        <source>the encoder could not write the whole result: </source>
        <translation>l&apos;encodeur n&apos;a pas pu écrire tout le résultat&#xa0;: </translation>
    </message>
    <message>
        <source>it could not be read as an MP3 file (%1)</source>
        <translation>il n&apos;a pas pu être lu comme fichier MP3 (%1)</translation>
    </message>
    <message>
        <source>the encoder wrote no result</source>
        <translation>l&apos;encodeur n&apos;a écrit aucun résultat</translation>
    </message>
    <message>
        <source>the result is not a complete MP3 file: </source>
        <translation>le résultat n&apos;est pas un fichier MP3 complet&#xa0;: </translation>
    </message>
    <message>
        <source>the result is not at one constant bit rate (it holds %1 kbps)</source>
        <translation>le résultat n&apos;a pas un débit constant (il contient du %1 kbps)</translation>
    </message>
    <message>
        <source>the result is at %1 kbps instead of %2 kbps</source>
        <translation>le résultat est à %1 kbps au lieu de %2 kbps</translation>
    </message>
    <message>
        <source>the result lasts %1 s, the original %2 s</source>
        <translation>le résultat dure %1 s, l&apos;original %2 s</translation>
    </message>
    <message>
        <source>its length could not be kept exact</source>
        <translation>sa durée n&apos;a pas pu être conservée exactement</translation>
    </message>
    <message>
        <source>its length could not be kept exact (%1 samples missing)</source>
        <translation>sa durée n&apos;a pas pu être conservée exactement (%1 échantillons manquants)</translation>
    </message>
    <message>
        <source>its length could not be kept exact (%1 samples added)</source>
        <translation>sa durée n&apos;a pas pu être conservée exactement (%1 échantillons ajoutés)</translation>
    </message>
    <message>
        <source>the result cannot be written: </source>
        <translation>le résultat ne peut pas être écrit&#xa0;: </translation>
    </message>
    <message>
        <source>the result could not take the name %1: %2</source>
        <translation>le résultat n&apos;a pas pu prendre le nom %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>a file of that name is already in the output folder</source>
        <translation>un fichier de ce nom existe déjà dans le dossier de destination</translation>
    </message>
    <message>
        <source>no free name is left for it in the output folder</source>
        <translation>il ne reste aucun nom libre pour lui dans le dossier de destination</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>trop de fichiers sont ouverts</translation>
    </message>
    <message>
        <source>the encoder could not be started</source>
        <translation>l&apos;encodeur n&apos;a pas pu être lancé</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>no permission to write in %1</source>
        <translation>pas le droit d&apos;écrire dans %1</translation>
    </message>
    <message>
        <source>not an MP3 file</source>
        <translation>pas un fichier MP3</translation>
    </message>
    <message>
        <source>the output folder no longer exists</source>
        <translation>le dossier de destination n&apos;existe plus</translation>
    </message>
    <message>
        <source>damaged or incomplete</source>
        <translation>endommagé ou incomplet</translation>
    </message>
    <message>
        <source>the encoder could not convert it</source>
        <translation>l&apos;encodeur n&apos;a pas pu le convertir</translation>
    </message>
    <message>
        <source>an error was reported</source>
        <translation>une erreur a été signalée</translation>
    </message>
    <message>
        <source>its name is too long for the output folder</source>
        <translation>son nom est trop long pour le dossier de destination</translation>
    </message>
    <message>
        <source>the file no longer exists</source>
        <translation>le fichier n&apos;existe plus</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>le fichier ne peut pas être lu</translation>
    </message>
    <message>
        <source>it is not a regular file (a folder, a pipe or a device)</source>
        <translation>ce n&apos;est pas un fichier ordinaire (mais un dossier, un tube ou un périphérique)</translation>
    </message>
    <message>
        <source>it holds %1 s of the %2 s its header announces</source>
        <translation>il contient %1 s sur les %2 s qu&apos;annonce son en-tête</translation>
    </message>
    <message>
        <source>the tags could not be copied: </source>
        <translation>les balises n&apos;ont pas pu être copiées&#xa0;: </translation>
    </message>
    <message>
        <source>its tags could not be copied to the result</source>
        <translation>ses balises n&apos;ont pas pu être copiées dans le résultat</translation>
    </message>
    <message>
        <source>the audio changed while the tags were written: </source>
        <translation>l&apos;audio a changé pendant l&apos;écriture des balises&#xa0;: </translation>
    </message>
    <message>
        <source>the result could not be written to disk: </source>
        <translation>le résultat n&apos;a pas pu être écrit sur le disque&#xa0;: </translation>
    </message>
    <message>
        <source>changed while it was being converted</source>
        <translation>modifié pendant sa conversion</translation>
    </message>
    <message>
        <source>its other names (hard links) still hold the old version</source>
        <translation>ses autres noms (liens physiques) désignent toujours l&apos;ancienne version</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>sa balise ID3v2 dépasse la fin du fichier</translation>
    </message>
    <message>
        <source>it holds no MPEG layer III audio frames</source>
        <translation>il ne contient aucune trame audio MPEG Layer III</translation>
    </message>
    <message>
        <source>it holds %1 bytes of other data before its first frame</source>
        <translation>il contient %1 octets d&apos;autres données avant sa première trame</translation>
    </message>
    <message>
        <source>its last frame is cut short</source>
        <translation>sa dernière trame est tronquée</translation>
    </message>
    <message>
        <source>it holds data that is no MP3 frame at byte %1</source>
        <translation>il contient à l&apos;octet %1 des données qui ne sont pas une trame MP3</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>le fichier n&apos;existe pas</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the file cannot be read (%1)</source>
        <translation>le fichier ne peut pas être lu (%1)</translation>
    </message>
    <message>
        <source>%1 cannot be checked: %2</source>
        <translation>%1 ne peut pas être vérifié&#xa0;: %2</translation>
    </message>
    <message>
        <source>listed twice (it is converted once)</source>
        <translation>listé deux fois (il n&apos;est converti qu&apos;une fois)</translation>
    </message>
    <message>
        <source>its folder in the output folder is a link that leads out of it</source>
        <translation>son dossier dans le dossier de destination est un lien qui mène hors de celui-ci</translation>
    </message>
    <message>
        <source>a file stands where its folder in the output folder would be</source>
        <translation>un fichier occupe la place de son dossier dans le dossier de destination</translation>
    </message>
    <message>
        <source>the copy could not be written: </source>
        <translation>la copie n&apos;a pas pu être écrite&#xa0;: </translation>
    </message>
    <message>
        <source>the copy could not be checked</source>
        <translation>la copie n&apos;a pas pu être vérifiée</translation>
    </message>
    <message>
        <source>the same file as %1: converted once</source>
        <translation>le même fichier que %1&#xa0;: converti une seule fois</translation>
    </message>
    <message>
        <source>the same file as %1 (a hard link): converted once</source>
        <translation>le même fichier que %1 (un lien physique)&#xa0;: converti une seule fois</translation>
    </message>
    <message>
        <source>its %1 tag could not be copied whole</source>
        <translation>sa balise %1 n&apos;a pas pu être copiée entièrement</translation>
    </message>
    <message>
        <source>an MP3 stream inside a WAV file</source>
        <translation>un flux MP3 dans un fichier WAV</translation>
    </message>
    <message>
        <source>free-format MP3 (no fixed frame size) is not supported</source>
        <translation>le MP3 au format libre (sans taille de trame fixe) n&apos;est pas pris en charge</translation>
    </message>
</context>
<context>
    <name>FileHelpers</name>
    <message>
        <source> is a folder</source>
        <translation> est un dossier</translation>
    </message>
    <message>
        <source>No file name given</source>
        <translation>Aucun nom de fichier indiqué</translation>
    </message>
</context>
<context>
    <name>FolderWatch</name>
    <message>
        <source>quillmoor: cannot watch folders: %1
</source>
        <translation>quillmoor&#xa0;: impossible de surveiller des dossiers&#xa0;: %1
</translation>
    </message>
    <message>
        <source>quillmoor: cannot read the folder %1
</source>
        <translation>quillmoor&#xa0;: impossible de lire le dossier %1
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
        <translation>quillmoor&#xa0;: la limite du système pour les dossiers surveillés est atteinte (fs.inotify.max_user_watches)&#xa0;; les dossiers au-delà sont relus toutes les %1 secondes à la place.
</translation>
    </message>
</context>
<context>
    <name>LibraryInfo</name>
    <message>
        <source>not an MP3 file</source>
        <translation>pas un fichier MP3</translation>
    </message>
    <message>
        <source>quillmoor: %1: no such file or folder
</source>
        <translation>quillmoor&#xa0;: %1&#xa0;: aucun fichier ni dossier de ce nom
</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n MP3 file(s) with names that are not valid UTF-8 were left out.
</source>
        <translation>
            <numerusform>quillmoor&#xa0;: %n fichier MP3 dont le nom n&apos;est pas en UTF-8 valide a été ignoré.
</numerusform>
            <numerusform>quillmoor&#xa0;: %n fichiers MP3 dont le nom n&apos;est pas en UTF-8 valide ont été ignorés.
</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>every spare name is taken</source>
        <translation>tous les noms de réserve sont pris</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings. It was kept as %2, and the default settings are used.</source>
        <translation>Le fichier de réglages %1 n&apos;a pas pu être lu comme réglages. Il a été conservé sous le nom %2 et les réglages par défaut sont utilisés.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings, and it could not be set aside (%2). It is left as it is: changed settings are not saved.</source>
        <translation>Le fichier de réglages %1 n&apos;a pas pu être lu comme réglages ni être mis de côté (%2). Il reste tel quel&#xa0;: les réglages modifiés ne sont pas enregistrés.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings and is left as it is: the setting was not saved</source>
        <translation>Le fichier de réglages %1 n&apos;a pas pu être lu comme réglages et reste tel quel&#xa0;: le réglage n&apos;a pas été enregistré</translation>
    </message>
    <message>
        <source>The settings file %1 could not be written</source>
        <translation>Le fichier de réglages %1 n&apos;a pas pu être écrit</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Type incompatible</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>XDG_RUNTIME_DIR is not set</source>
        <translation>XDG_RUNTIME_DIR n&apos;est pas défini</translation>
    </message>
    <message>
        <source>the runtime folder %1 does not exist</source>
        <translation>le dossier d&apos;exécution %1 n&apos;existe pas</translation>
    </message>
    <message>
        <source>the runtime folder %1 is not private to this user</source>
        <translation>le dossier d&apos;exécution %1 n&apos;est pas réservé à cet utilisateur</translation>
    </message>
    <message>
        <source>the runtime folder&apos;s path is too long for a socket</source>
        <translation>le chemin du dossier d&apos;exécution est trop long pour un socket</translation>
    </message>
    <message>
        <source>the open window takes at most 100,000 files and folders (16 MB of names) at once; give the folder that holds them, or use --new-window</source>
        <translation>la fenêtre ouverte accepte au plus 100&#xa0;000 fichiers et dossiers (16 Mo de noms) à la fois&#xa0;; indiquez le dossier qui les contient ou utilisez --new-window</translation>
    </message>
    <message>
        <source>another start of the program did not finish setting up</source>
        <translation>un autre lancement du programme n&apos;a pas fini de s&apos;initialiser</translation>
    </message>
    <message>
        <source>the socket %1 cannot be used: %2</source>
        <translation>le socket %1 ne peut pas être utilisé&#xa0;: %2</translation>
    </message>
    <message>
        <source>the socket %1 belongs to another user</source>
        <translation>le socket %1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>the open window refused the files</source>
        <translation>la fenêtre ouverte a refusé les fichiers</translation>
    </message>
    <message>
        <source>the open window did not answer; try again, or use --new-window</source>
        <translation>la fenêtre ouverte n&apos;a pas répondu&#xa0;; réessayez ou utilisez --new-window</translation>
    </message>
    <message>
        <source>the open window kept closing the connection</source>
        <translation>la fenêtre ouverte a fermé la connexion à chaque fois</translation>
    </message>
    <message>
        <source>%1 is not a socket of this user&apos;s</source>
        <translation>%1 n&apos;est pas un socket de cet utilisateur</translation>
    </message>
    <message>
        <source>cannot listen on %1: %2</source>
        <translation>impossible d&apos;écouter sur %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>SourceFacts</name>
    <message>
        <source>Not an MP3 file</source>
        <translation>Pas un fichier MP3</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>Illisible&#xa0;: %1</translation>
    </message>
    <message>
        <source>CBR %1 kbps, %2</source>
        <translation>CBR %1 kbps, %2</translation>
    </message>
    <message>
        <source>VBR, about %1 kbps, %2</source>
        <translation>VBR, environ %1 kbps, %2</translation>
    </message>
</context>
<context>
    <name>StepRunner</name>
    <message>
        <source>Unknown failure</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>quillmoor: cannot open a window: no display. To convert without a window: quillmoor --convert ... (see --help).
</source>
        <translation>quillmoor&#xa0;: impossible d&apos;ouvrir une fenêtre&#xa0;: aucun affichage. Pour convertir sans fenêtre&#xa0;: quillmoor --convert ... (voir --help).
</translation>
    </message>
    <message>
        <source>quillmoor: %1; later starts will open windows of their own.
</source>
        <translation>quillmoor&#xa0;: %1&#xa0;; les lancements suivants ouvriront leur propre fenêtre.
</translation>
    </message>
</context>
<context>
    <name>quillmoor::FileListModel</name>
    <message>
        <source>Converted as %1</source>
        <translation>Converti sous le nom %1</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>Non converti&#xa0;: %1</translation>
    </message>
    <message>
        <source>Index out of bounds</source>
        <translation>Index hors limites</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Conversion</translation>
    </message>
    <message>
        <source>Converting %1%</source>
        <translation>Conversion&#xa0;: %1&#xa0;%</translation>
    </message>
    <message>
        <source>MP3 File(s)</source>
        <translation>Fichier(s) MP3</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Already %1 kbps</source>
        <translation>Déjà à %1 kbps</translation>
    </message>
    <message>
        <source>, resampled to %1 Hz</source>
        <translation>, rééchantillonné à %1 Hz</translation>
    </message>
    <message>
        <source>Skipped: a file of that name is already there</source>
        <translation>Ignoré&#xa0;: un fichier de ce nom existe déjà</translation>
    </message>
    <message>
        <source>Result: %1</source>
        <translation>Résultat&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n files: %1 VBR, %2 CBR</source>
        <translation>
            <numerusform>%n fichier&#xa0;: %1 VBR, %2 CBR</numerusform>
            <numerusform>%n fichiers&#xa0;: %1 VBR, %2 CBR</numerusform>
        </translation>
    </message>
    <message>
        <source>Total length: %1</source>
        <translation>Durée totale&#xa0;: %1</translation>
    </message>
    <message>
        <source>Total size now: %1</source>
        <translation>Taille totale actuelle&#xa0;: %1</translation>
    </message>
    <message>
        <source>Results at %1 kbps: about %2</source>
        <translation>Résultats à %1 kbps&#xa0;: environ %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files still being read</source>
        <translation>
            <numerusform>%n fichier en cours de lecture</numerusform>
            <numerusform>%n fichiers en cours de lecture</numerusform>
        </translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
</context>
<context>
    <name>quillmoor::MainWindow</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Glissez-déposez des fichiers ici. Double-cliquez sur un élément pour le retirer. Faites glisser la ligne | vers la droite, hors de la fenêtre, pour voir les noms complets.</translation>
    </message>
    <message>
        <source>MP3 files to convert</source>
        <translation>Fichiers MP3 à convertir</translation>
    </message>
    <message>
        <source>Add MP3 File(s)</source>
        <translation>Ajouter des fichiers MP3</translation>
    </message>
    <message>
        <source>Add All MP3 File(s) In Folder</source>
        <translation>Ajouter tous les MP3 du dossier</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Charger les fichiers d&apos;exemple</translation>
    </message>
    <message>
        <source>Kilobits Per Second</source>
        <translation>Kilobits par seconde</translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation>Option d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Save results to this folder:</source>
        <translation>Enregistrer dans ce dossier&#xa0;:</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Dossier de destination</translation>
    </message>
    <message>
        <source>Save results in folder of original file</source>
        <translation>Enregistrer dans le dossier d&apos;origine</translation>
    </message>
    <message>
        <source>Start Converting</source>
        <translation>Lancer la conversion</translation>
    </message>
    <message>
        <source>Please make a backup of your MP3 files before working with this software.<byte value="xd"/><byte value="xd"/>Questions? Please contact Team Marrowby at %1</source>
        <translation>Veuillez sauvegarder vos fichiers MP3 avant d&apos;utiliser ce logiciel.<byte value="xd"/><byte value="xd"/>Des questions&#xa0;? Contactez l&apos;équipe Marrowby à l&apos;adresse %1</translation>
    </message>
    <message>
        <source>Processing: %1</source>
        <translation>Traitement&#xa0;: %1</translation>
    </message>
    <message>
        <source> (%1 of %2 done, about %3 left)</source>
        <translation> (%1 sur %2 terminés, environ %3 restantes)</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>Aucun fichier ajouté.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>Le dossier n&apos;existe pas. Veuillez en choisir un autre.</translation>
    </message>
    <message>
        <source>Please select a bit rate.</source>
        <translation>Veuillez choisir un débit.</translation>
    </message>
    <message>
        <source>Please choose where to save the results.</source>
        <translation>Veuillez choisir où enregistrer les résultats.</translation>
    </message>
    <message>
        <source>Convert Again</source>
        <translation>Convertir à nouveau</translation>
    </message>
    <message>
        <source>Skip Them</source>
        <translation>Les ignorer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop Converting</source>
        <translation>Arrêter la conversion</translation>
    </message>
    <message>
        <source>1 file with a name that is not valid UTF-8 was not added.</source>
        <translation>1 fichier dont le nom n&apos;est pas en UTF-8 valide n&apos;a pas été ajouté.</translation>
    </message>
    <message>
        <source>%1 files with names that are not valid UTF-8 were not added.</source>
        <translation>%1 fichiers dont le nom n&apos;est pas en UTF-8 valide n&apos;ont pas été ajoutés.</translation>
    </message>
    <message>
        <source>Add File(s) - Hold Ctrl or Shift to select multiple files</source>
        <translation>Ajouter des fichiers – maintenez Ctrl ou Maj enfoncée pour en sélectionner plusieurs</translation>
    </message>
    <message>
        <source>MP3 Files (*.mp3)</source>
        <translation>Fichiers MP3 (*.mp3)</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Vous avez sélectionné trop de fichiers à ajouter.<byte value="xd"/><byte value="xd"/>Essayez plutôt le bouton «&#xa0;Ajouter tous les MP3 du dossier&#xa0;».</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extension des fichiers à charger&#xa0;:<byte value="xd"/><byte value="xd"/>(* pour tous les fichiers, txt pour tous les fichiers txt, doc pour tous les fichiers doc, etc.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Veuillez choisir un dossier&#xa0;:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove Converted Files</source>
        <translation>Retirer les fichiers convertis</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Ouvrir le dossier parent</translation>
    </message>
    <message>
        <source>Open Result&apos;s Folder</source>
        <translation>Ouvrir le dossier du résultat</translation>
    </message>
    <message>
        <source>The desktop folder could not be found</source>
        <translation>Le dossier du bureau est introuvable</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Valeur de propriété non valide</translation>
    </message>
    <message>
        <source>Choose output folder</source>
        <translation>Choisir le dossier de destination</translation>
    </message>
    <message>
        <source>Keep Folders in the Output Folder</source>
        <translation>Garder les dossiers dans le dossier de destination</translation>
    </message>
    <message numerus="yes">
        <source>Replace the %n original files with their converted versions? The originals cannot be brought back.</source>
        <translation>
            <numerusform>Remplacer le fichier original par sa version convertie&#xa0;? L&apos;original ne pourra pas être récupéré.</numerusform>
            <numerusform>Remplacer les %n fichiers originaux par leurs versions converties&#xa0;? Les originaux ne pourront pas être récupérés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace Originals</source>
        <translation>Remplacer les originaux</translation>
    </message>
    <message>
        <source>Do not ask again</source>
        <translation>Ne plus demander</translation>
    </message>
    <message>
        <source>Undo Remove</source>
        <translation>Annuler la suppression</translation>
    </message>
    <message>
        <source>Folder does not exist:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Please select another folder, or create this one.</source>
        <translation>Le dossier n&apos;existe pas&#xa0;:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Veuillez choisir un autre dossier, ou créer celui-ci.</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Créer le dossier</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Le dossier %1 n&apos;a pas pu être créé.</translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) could not be entered (a name that is not valid UTF-8, or a path longer than %1 bytes), so their files were not added.</source>
        <translation>
            <numerusform>%n dossier n&apos;a pas pu être ouvert (un nom qui n&apos;est pas en UTF-8 valide, ou un chemin de plus de %1 octets), ses fichiers n&apos;ont donc pas été ajoutés.</numerusform>
            <numerusform>%n dossiers n&apos;ont pas pu être ouverts (un nom qui n&apos;est pas en UTF-8 valide, ou un chemin de plus de %1 octets), leurs fichiers n&apos;ont donc pas été ajoutés.</numerusform>
        </translation>
    </message>
    <message>
        <source>The results of %1 would be saved in that very folder (the output folder is %2). Please select another folder.</source>
        <translation>Les résultats de %1 seraient enregistrés dans ce même dossier (le dossier de destination est %2). Veuillez choisir un autre dossier.</translation>
    </message>
    <message>
        <source>&amp;Open Output Folder</source>
        <translation>&amp;Ouvrir le dossier de destination</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist any more.</source>
        <translation>Le dossier «&#xa0;%1&#xa0;» n&apos;existe plus.</translation>
    </message>
    <message>
        <source>No program could be started to show the folder &quot;%1&quot;.</source>
        <translation>Aucun programme n&apos;a pu être lancé pour afficher le dossier «&#xa0;%1&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>All %n files in the list are already converted.</source>
        <translation>
            <numerusform>Le seul fichier de la liste est déjà converti.</numerusform>
            <numerusform>Les %n fichiers de la liste sont déjà convertis.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n files in the list have already been converted.

Convert them again? Results of earlier runs in the output folder are replaced where they are unchanged.</source>
        <translation>
            <numerusform>%1 sur %n fichier de la liste a déjà été converti.

Le convertir à nouveau&#xa0;? Les résultats des conversions précédentes dans le dossier de destination sont remplacés s&apos;ils n&apos;ont pas changé.</numerusform>
            <numerusform>%1 des %n fichiers de la liste ont déjà été convertis.

Les convertir à nouveau&#xa0;? Les résultats des conversions précédentes dans le dossier de destination sont remplacés s&apos;ils n&apos;ont pas changé.</numerusform>
        </translation>
    </message>
    <message>
        <source>Converting them again makes about %1 of results; skipping them, about %2.</source>
        <translation>Les convertir à nouveau donne environ %1 de résultats&#xa0;; les ignorer, environ %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files still being read are not counted.</source>
        <translation>
            <numerusform>%n fichier en cours de lecture n&apos;est pas compté.</numerusform>
            <numerusform>%n fichiers en cours de lecture ne sont pas comptés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove Constant Bit Rate Files</source>
        <translation>Retirer les fichiers à débit constant</translation>
    </message>
</context>
<context>
    <name>quillmoor::Mnemonic</name>
    <message>
        <source>H</source>
        <comment>Help</comment>
        <translation>A</translation>
    </message>
    <message>
        <source>A</source>
        <comment>Add MP3 File(s)</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>I</source>
        <comment>Add All MP3 File(s) In Folder</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>C</source>
        <comment>Clear List</comment>
        <translation>V</translation>
    </message>
    <message>
        <source>L</source>
        <comment>Load Sample/Example Files</comment>
        <translation>C</translation>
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
        <translation>E</translation>
    </message>
    <message>
        <source>R</source>
        <comment>Save results in folder of original file</comment>
        <translation>L</translation>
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
        <translation>Barre de progression</translation>
    </message>
</context>
<context>
    <name>quillmoor::ReportDialog</name>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Show &amp;Details...</source>
        <translation>Afficher les &amp;détails...</translation>
    </message>
    <message>
        <source>Hide &amp;Details...</source>
        <translation>Masquer les &amp;détails...</translation>
    </message>
</context>
<context>
    <name>quillmoor::SampleFiles</name>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Voulez-vous que le logiciel ouvre le dossier où se trouvent ces fichiers d&apos;exemple (pour les consulter avant de travailler avec)&#xa0;?</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>BatchConversion</name>
    <message>
        <source>quillmoor: no MP3 files were found.
</source>
        <translation>quillmoor: no se ha encontrado ningún archivo MP3.
</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, quedan unos %1</translation>
    </message>
    <message>
        <source>converted: %1 as %2</source>
        <translation>convertido: %1 como %2</translation>
    </message>
    <message>
        <source>converted: %1</source>
        <translation>convertido: %1</translation>
    </message>
    <message>
        <source>not converted: %1: %2</source>
        <translation>no convertido: %1: %2</translation>
    </message>
    <message>
        <source>quillmoor: %1 (step %2)
</source>
        <translation>quillmoor: %1 (paso %2)
</translation>
    </message>
    <message>
        <source>skip, a file of that name is already there</source>
        <translation>omitir, ya existe un archivo con ese nombre</translation>
    </message>
    <message>
        <source>not converted: %1</source>
        <translation>no convertido: %1</translation>
    </message>
    <message>
        <source>leave the original untouched</source>
        <translation>dejar el original intacto</translation>
    </message>
    <message>
        <source>copy unchanged</source>
        <translation>copiar sin cambios</translation>
    </message>
    <message>
        <source>replace the original</source>
        <translation>reemplazar el original</translation>
    </message>
    <message>
        <source>encode</source>
        <translation>codificar</translation>
    </message>
    <message>
        <source>, resampled to %1 Hz for %2 kbps</source>
        <translation>, remuestreado a %1 Hz para %2 kbps</translation>
    </message>
    <message>
        <source> (already %1 kbps, not encoded again)</source>
        <translation> (ya a %1 kbps, no se ha vuelto a codificar)</translation>
    </message>
    <message>
        <source> (resampled to %1 Hz)</source>
        <translation> (remuestreado a %1 Hz)</translation>
    </message>
    <message>
        <source>skipped: %1: %2</source>
        <translation>omitido: %1: %2</translation>
    </message>
    <message>
        <source>quillmoor: none of the files or folders given exists.
Try &apos;quillmoor --help&apos; for more information.
</source>
        <translation>quillmoor: no existe ninguno de los archivos o carpetas indicados.
Pruebe «quillmoor --help» para más información.
</translation>
    </message>
    <message>
        <source>quillmoor: the results of %1 would be saved in that very folder (the output folder is %2); choose another output folder.
</source>
        <translation>quillmoor: los resultados de %1 se guardarían en esa misma carpeta (la carpeta de destino es %2); elija otra carpeta de destino.
</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n folder(s) could not be entered (a name that is not valid UTF-8, or a path longer than %1 bytes) and were left out.
</source>
        <translation>
            <numerusform>quillmoor: no se pudo entrar en %n carpeta (un nombre que no es UTF-8 válido, o una ruta de más de %1 bytes) y se dejó fuera.
</numerusform>
            <numerusform>quillmoor: no se pudo entrar en %n carpetas (un nombre que no es UTF-8 válido, o una ruta de más de %1 bytes) y se dejaron fuera.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n MP3 file(s) with names that are not valid UTF-8 cannot be converted and were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n archivo MP3 cuyo nombre no es UTF-8 válido no se puede convertir y se ha omitido.
</numerusform>
            <numerusform>quillmoor: %n archivos MP3 cuyo nombre no es UTF-8 válido no se pueden convertir y se han omitido.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files would be converted.
Total size of the sources: %1 bytes.
</source>
        <translation>
            <numerusform>Se convertiría %n archivo.
Tamaño total de los originales: %1 bytes.
</numerusform>
            <numerusform>Se convertirían %n archivos.
Tamaño total de los originales: %1 bytes.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Converting: %1%, %2 of %n files done</source>
        <translation>
            <numerusform>Convirtiendo: %1 %, %2 de %n archivo listo</numerusform>
            <numerusform>Convirtiendo: %1 %, %2 de %n archivos listos</numerusform>
        </translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>la entrada estándar</translation>
    </message>
    <message>
        <source>quillmoor: cannot read %1: %2
</source>
        <translation>quillmoor: no se puede leer %1: %2
</translation>
    </message>
    <message>
        <source>quillmoor: %1 name(s) in %2 are longer than a path can be and were left out.
</source>
        <translation>quillmoor: %1 nombre(s) en %2 son más largos de lo que puede ser una ruta y se omitieron.
</translation>
    </message>
    <message>
        <source>quillmoor: %1 MP3 file(s) with names that are not valid UTF-8 cannot be converted and were left out.
</source>
        <translation>quillmoor: %1 archivo(s) MP3 cuyo nombre no es UTF-8 válido no se pueden convertir y se han omitido.
</translation>
    </message>
    <message>
        <source> (about %1)</source>
        <translation> (unos %1)</translation>
    </message>
    <message>
        <source>About %1 of results.
</source>
        <translation>Unos %1 de resultados.
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Try &apos;quillmoor --help&apos; for more information.</source>
        <translation>Pruebe «quillmoor --help» para más información.</translation>
    </message>
    <message>
        <source>--%1 is given more than once.</source>
        <translation>--%1 se ha indicado más de una vez.</translation>
    </message>
    <message>
        <source>An empty FILE or FOLDER name was given.</source>
        <translation>Se ha indicado un nombre de ARCHIVO o CARPETA vacío.</translation>
    </message>
    <message>
        <source>--%1 is only used with --convert.</source>
        <translation>--%1 solo se usa con --convert.</translation>
    </message>
    <message>
        <source>--new-window cannot be used with --convert.</source>
        <translation>--new-window no se puede usar con --convert.</translation>
    </message>
    <message>
        <source>--convert needs --bitrate KBPS.</source>
        <translation>--convert necesita --bitrate KBPS.</translation>
    </message>
    <message>
        <source>Unknown bit rate &apos;%1&apos;: choose one of %2 (kbps).</source>
        <translation>Tasa de bits desconocida «%1»: elija una de %2 (kbps).</translation>
    </message>
    <message>
        <source>Choose either --output-folder or --replace-originals, not both.</source>
        <translation>Elija --output-folder o --replace-originals, pero no ambas.</translation>
    </message>
    <message>
        <source>--convert needs --output-folder DIR or --replace-originals.</source>
        <translation>--convert necesita --output-folder DIR o --replace-originals.</translation>
    </message>
    <message>
        <source>--output-folder needs a folder name.</source>
        <translation>--output-folder necesita un nombre de carpeta.</translation>
    </message>
    <message>
        <source>The output folder &apos;%1&apos; does not exist.</source>
        <translation>La carpeta de destino «%1» no existe.</translation>
    </message>
    <message>
        <source>The output folder &apos;%1&apos; is not a folder.</source>
        <translation>La carpeta de destino «%1» no es una carpeta.</translation>
    </message>
    <message>
        <source>--jobs must be a whole number from 1 to %1.</source>
        <translation>--jobs debe ser un número entero del 1 al %1.</translation>
    </message>
    <message>
        <source>--if-exists must be rename, skip or overwrite, not &apos;%1&apos;.</source>
        <translation>--if-exists debe ser rename, skip u overwrite, no «%1».</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is longer than a path can be (%2 bytes).</source>
        <translation>«%1» supera la longitud máxima de una ruta (%2 bytes).</translation>
    </message>
    <message>
        <source>--convert needs at least one FILE or FOLDER.</source>
        <translation>--convert necesita al menos un ARCHIVO o una CARPETA.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid UTF-8 name, so it cannot be converted; please rename it.</source>
        <translation>«%1» no es un nombre UTF-8 válido, por lo que no se puede convertir; cámbiele el nombre.</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Opción desconocida «%1».</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n name(s) given are longer than a path can be (%1 bytes) and were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n nombre indicado supera la longitud máxima de una ruta (%1 bytes) y se ha omitido.
</numerusform>
            <numerusform>quillmoor: %n nombres indicados superan la longitud máxima de una ruta (%1 bytes) y se han omitido.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n name(s) given are not valid UTF-8 and were left out.
</source>
        <translation>
            <numerusform>quillmoor: %n nombre indicado no es UTF-8 válido y se ha omitido.
</numerusform>
            <numerusform>quillmoor: %n nombres indicados no son UTF-8 válido y se han omitido.
</numerusform>
        </translation>
    </message>
    <message>
        <source>--files-from needs a file name, or - for standard input.</source>
        <translation>--files-from necesita un nombre de archivo, o - para la entrada estándar.</translation>
    </message>
    <message>
        <source>The list &apos;%1&apos; does not exist.</source>
        <translation>La lista &apos;%1&apos; no existe.</translation>
    </message>
    <message>
        <source>The list &apos;%1&apos; is a folder.</source>
        <translation>La lista &apos;%1&apos; es una carpeta.</translation>
    </message>
    <message>
        <source>-0 is only used with --files-from.</source>
        <translation>-0 solo se usa con --files-from.</translation>
    </message>
    <message>
        <source>--shard must be K/N with whole numbers 1 &lt;= K &lt;= N &lt;= %1, not &apos;%2&apos;.</source>
        <translation>--shard debe ser K/N con números enteros 1 &lt;= K &lt;= N &lt;= %1, no &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--watch needs a folder name.</source>
        <translation>--watch necesita un nombre de carpeta.</translation>
    </message>
    <message>
        <source>The folder &apos;%1&apos; does not exist.</source>
        <translation>La carpeta &apos;%1&apos; no existe.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a folder.</source>
        <translation>&apos;%1&apos; no es una carpeta.</translation>
    </message>
    <message>
        <source>The output folder cannot be the folder watched; choose another one.</source>
        <translation>La carpeta de salida no puede ser la carpeta vigilada; elija otra.</translation>
    </message>
    <message>
        <source>--%1 cannot be used with --watch.</source>
        <translation>--%1 no se puede usar con --watch.</translation>
    </message>
    <message>
        <source>--watch takes one FOLDER, given with it; no other files or folders.</source>
        <translation>--watch toma una CARPETA, indicada con la opción; ningún otro archivo ni carpeta.</translation>
    </message>
    <message>
        <source>--watch needs --bitrate KBPS.</source>
        <translation>--watch necesita --bitrate KBPS.</translation>
    </message>
    <message>
        <source>--watch needs --output-folder DIR or --replace-originals.</source>
        <translation>--watch necesita --output-folder DIR o --replace-originals.</translation>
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
        <translation>Uso: quillmoor [--new-window] [ARCHIVO|CARPETA ...]
     quillmoor --convert --bitrate KBPS (--output-folder DIR | --replace-originals)
               [--jobs N] [--if-exists rename|skip|overwrite] [--flat] [--reencode]
               [--dry-run] [--quiet] [--shard K/N]
               (ARCHIVO|CARPETA ... | --files-from LISTA [-0])
     quillmoor --watch CARPETA --bitrate KBPS (--output-folder DIR |
               --replace-originals) [--jobs N] [--if-exists MODO] [--flat]
               [--reencode]
     quillmoor --info ARCHIVO|CARPETA ...

Convierte archivos MP3 de tasa de bits variable en archivos MP3 de tasa de bits
constante.

Sin --convert, abre la ventana con los archivos indicados; en las carpetas se
buscan archivos *.mp3, también en todas sus subcarpetas. Si ya hay una ventana
abierta, los archivos se añaden a su lista.

Ventana:
  --new-window              abrir otra ventana aunque ya haya una abierta

Conversión sin ventana:
  --convert                 convertir los archivos y carpetas indicados y salir
  --bitrate KBPS            la tasa de bits constante, una de
                            %1
  --output-folder DIR       guardar los resultados en DIR
  --replace-originals       guardar cada resultado en lugar de su original
  --jobs N                  convertir hasta N archivos a la vez (de 1 a %2;
                            por omisión: el número de procesadores)
  --if-exists MODO          si el nombre de un resultado ya existe en DIR: rename
                            (guardar como &quot;nombre (2).mp3&quot;, por omisión), skip
                            (omitir) u overwrite (sobrescribir)
  --flat                    guardar cada resultado directamente en DIR; sin esta
                            opción, los archivos de una carpeta van a
                            DIR/&lt;nombre de la carpeta&gt;/&lt;subcarpetas&gt;
  --reencode                codificar también los archivos que ya están a KBPS
                            (sin ella, se copian sin cambios o, al reemplazar
                            los originales, se dejan intactos)
  --dry-run                 no cambiar nada: mostrar qué se haría con cada
                            archivo
  --quiet                   no mostrar el progreso, solo el resumen
  --files-from LISTA        convertir los archivos y carpetas nombrados en LISTA,
                            uno por línea (- lee la entrada estándar)
  -0, --null                los nombres de LISTA terminan en NUL, como los da
                            find -print0
  --shard K/N               convertir solo la parte K de N de los archivos, elegida
                            según sus rutas bajo la carpeta o lista indicada, para
                            que N ejecuciones (en N máquinas) tomen cada una su
                            propia parte

Vigilar una carpeta:
  --watch CARPETA           convertir cada archivo MP3 que llega a CARPETA o sus
                            subcarpetas en cuanto está completo, y los que ya
                            están, hasta detenerlo con Ctrl-C o SIGTERM; una línea
                            por archivo en la salida estándar (--if-exists es skip
                            por omisión aquí)

Examinar archivos:
  --info                    mostrar una línea por archivo, separada por
                            tabuladores, tras una línea de cabecera: ruta, VBR o
                            CBR, kbps medios, duración en segundos, frecuencia de
                            muestreo, canales, bytes de etiquetas, bytes de audio
                            y el motivo si no se puede leer; las carpetas se
                            recorren como con --convert; no se escribe nada
                            (estado 1 si algún archivo no se puede leer)

  -h, --help                mostrar esta ayuda y salir
  -v, --version             mostrar la versión y salir

Estado de salida: 0 si se convirtieron todos los archivos, 1 si alguno no, 2 si hay
un error de uso, 130 si se detuvo con Ctrl-C o SIGTERM.
</translation>
    </message>
    <message>
        <source>--%1 cannot be used with --info.</source>
        <translation>--%1 no se puede usar con --info.</translation>
    </message>
    <message>
        <source>--info needs at least one FILE or FOLDER.</source>
        <translation>--info necesita al menos un ARCHIVO o CARPETA.</translation>
    </message>
</context>
<context>
    <name>EncoderStaging</name>
    <message>
        <source>The folder %1 for the encoder cannot be read: %2</source>
        <translation>No se puede leer la carpeta %1 del codificador: %2</translation>
    </message>
    <message>
        <source>is a symbolic link</source>
        <translation>es un enlace simbólico</translation>
    </message>
    <message>
        <source>is not a folder</source>
        <translation>no es una carpeta</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>pertenece a otro usuario</translation>
    </message>
    <message>
        <source>can be opened by other users</source>
        <translation>puede ser abierta por otros usuarios</translation>
    </message>
    <message>
        <source>The folder %1 for the encoder %2, so it is not used. Please remove it and start again.</source>
        <translation>La carpeta %1 del codificador %2, por lo que no se usa. Elimínela y vuelva a empezar.</translation>
    </message>
    <message>
        <source>The temporary folder %1 cannot be read: %2</source>
        <translation>No se puede leer la carpeta temporal %1: %2</translation>
    </message>
    <message>
        <source>can be changed by other users (it is writable by others and has no sticky bit)</source>
        <translation>puede ser modificada por otros usuarios (otros tienen permiso de escritura en ella y no tiene el bit sticky)</translation>
    </message>
    <message>
        <source>The temporary folder %1 %2, so another user could replace the encoder while it runs. Please set TMPDIR to a folder of your own and start again.</source>
        <translation>La carpeta temporal %1 %2, así que otro usuario podría sustituir el codificador mientras se ejecuta. Asigne a TMPDIR una carpeta propia y vuelva a empezar.</translation>
    </message>
    <message>
        <source>The encoder named by QUILLMOOR_SOX (%1) does not exist.</source>
        <translation>El codificador indicado en QUILLMOOR_SOX (%1) no existe.</translation>
    </message>
    <message>
        <source>The encoder sox is not installed. Please install the Debian packages sox and libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3).</source>
        <translation>El codificador sox no está instalado. Instale los paquetes de Debian sox y libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3).</translation>
    </message>
    <message>
        <source>The encoder %1 cannot be read: %2</source>
        <translation>No se puede leer el codificador %1: %2</translation>
    </message>
    <message>
        <source>The encoder %1 is empty.</source>
        <translation>El codificador %1 está vacío.</translation>
    </message>
</context>
<context>
    <name>EndMessage</name>
    <message>
        <source><byte value="xd"/>and %1 more.</source>
        <translation><byte value="xd"/>y %1 más.</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 como %2</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Detenido.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Listo.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Saved under another name:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Guardados con otro nombre:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Please note:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Tenga en cuenta:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Not converted:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>No convertidos:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Resampled to %1 Hz: %2 kbps exists only at that rate.</source>
        <translation>Remuestreado a %1 Hz: %2 kbps solo existe a esa frecuencia.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Already at %1 kbps, not encoded again:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Ya a %1 kbps, no se han vuelto a codificar:<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Skipped, a file of that name is already there:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Omitidos, ya existe un archivo con ese nombre:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Stopped: %1 converted, %2 not started.</source>
        <translation>Detenido: %1 convertidos, %2 sin empezar.</translation>
    </message>
    <message>
        <source>Saved under another name (%1):</source>
        <translation>Guardados con otro nombre (%1):</translation>
    </message>
    <message>
        <source>Already at %1 kbps, not encoded again (%2):</source>
        <translation>Ya a %1 kbps, no se han vuelto a codificar (%2):</translation>
    </message>
    <message>
        <source>Please note (%1):</source>
        <translation>Tenga en cuenta (%1):</translation>
    </message>
    <message>
        <source>Skipped, a file of that name is already there (%1):</source>
        <translation>Omitidos, ya existe un archivo con ese nombre (%1):</translation>
    </message>
    <message>
        <source>Not converted (%1):</source>
        <translation>No convertidos (%1):</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Other names of files in the list:<byte value="xd"/></source>
        <translation><byte value="xd"/><byte value="xd"/>Otros nombres de archivos de la lista:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Other names of files in the list (%1):</source>
        <translation>Otros nombres de archivos de la lista (%1):</translation>
    </message>
    <message numerus="yes">
        <source><byte value="xd"/>%1 of %n files converted.</source>
        <translation>
            <numerusform><byte value="xd"/>%1 de %n archivo convertido.</numerusform>
            <numerusform><byte value="xd"/>%1 de %n archivos convertidos.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>en la línea </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to %1</source>
        <translation>Envíe una captura de pantalla de este mensaje por correo electrónico a %1</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Error de la aplicación</translation>
    </message>
</context>
<context>
    <name>FileConversion</name>
    <message>
        <source>stopped before it was converted</source>
        <translation>detenido antes de convertirse</translation>
    </message>
    <message>
        <source>no output name could be decided</source>
        <translation>no se pudo decidir un nombre para el resultado</translation>
    </message>
    <message>
        <source>the encoder could not be prepared</source>
        <translation>no se pudo preparar el codificador</translation>
    </message>
    <message>
        <source>The temporary folder %1 does not allow programs to run (it is mounted noexec), and %2 cannot be run either.</source>
        <translation>La carpeta temporal %1 no permite ejecutar programas (está montada con noexec), y tampoco se puede ejecutar %2.</translation>
    </message>
    <message>
        <source>The encoder %1 cannot be run: %2</source>
        <translation>No se puede ejecutar el codificador %1: %2</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Desbordamiento</translation>
    </message>
    <message>
        <source>the encoder could not be started (%1)</source>
        <translation>no se pudo iniciar el codificador (%1)</translation>
    </message>
    <message>
        <source>the encoder stopped abnormally</source>
        <translation>el codificador se detuvo de forma anómala</translation>
    </message>
    <message>
        <source>the encoder failed: </source>
        <translation>el codificador falló: </translation>
    </message>
    <message>
        <source>the encoder ended with exit code %1</source>
        <translation>el codificador terminó con el código de salida %1</translation>
    </message>
    <message>
        <source>the encoder could not write the whole result: </source>
        <translation>el codificador no pudo escribir el resultado completo: </translation>
    </message>
    <message>
        <source>it could not be read as an MP3 file (%1)</source>
        <translation>no se pudo leer como archivo MP3 (%1)</translation>
    </message>
    <message>
        <source>the encoder wrote no result</source>
        <translation>el codificador no escribió ningún resultado</translation>
    </message>
    <message>
        <source>the result is not a complete MP3 file: </source>
        <translation>el resultado no es un archivo MP3 completo: </translation>
    </message>
    <message>
        <source>the result is not at one constant bit rate (it holds %1 kbps)</source>
        <translation>el resultado no tiene una tasa de bits constante (contiene %1 kbps)</translation>
    </message>
    <message>
        <source>the result is at %1 kbps instead of %2 kbps</source>
        <translation>el resultado está a %1 kbps en lugar de %2 kbps</translation>
    </message>
    <message>
        <source>the result lasts %1 s, the original %2 s</source>
        <translation>el resultado dura %1 s; el original, %2 s</translation>
    </message>
    <message>
        <source>its length could not be kept exact</source>
        <translation>no se pudo conservar su duración exacta</translation>
    </message>
    <message>
        <source>its length could not be kept exact (%1 samples missing)</source>
        <translation>no se pudo conservar su duración exacta (faltan %1 muestras)</translation>
    </message>
    <message>
        <source>its length could not be kept exact (%1 samples added)</source>
        <translation>no se pudo conservar su duración exacta (se añadieron %1 muestras)</translation>
    </message>
    <message>
        <source>the result cannot be written: </source>
        <translation>no se puede escribir el resultado: </translation>
    </message>
    <message>
        <source>the result could not take the name %1: %2</source>
        <translation>el resultado no pudo tomar el nombre %1: %2</translation>
    </message>
    <message>
        <source>a file of that name is already in the output folder</source>
        <translation>ya hay un archivo con ese nombre en la carpeta de destino</translation>
    </message>
    <message>
        <source>no free name is left for it in the output folder</source>
        <translation>no queda ningún nombre libre para él en la carpeta de destino</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>hay demasiados archivos abiertos</translation>
    </message>
    <message>
        <source>the encoder could not be started</source>
        <translation>no se pudo iniciar el codificador</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
    <message>
        <source>no permission to write in %1</source>
        <translation>sin permiso de escritura en %1</translation>
    </message>
    <message>
        <source>not an MP3 file</source>
        <translation>no es un archivo MP3</translation>
    </message>
    <message>
        <source>the output folder no longer exists</source>
        <translation>la carpeta de destino ya no existe</translation>
    </message>
    <message>
        <source>damaged or incomplete</source>
        <translation>dañado o incompleto</translation>
    </message>
    <message>
        <source>the encoder could not convert it</source>
        <translation>el codificador no pudo convertirlo</translation>
    </message>
    <message>
        <source>an error was reported</source>
        <translation>se notificó un error</translation>
    </message>
    <message>
        <source>its name is too long for the output folder</source>
        <translation>su nombre es demasiado largo para la carpeta de destino</translation>
    </message>
    <message>
        <source>the file no longer exists</source>
        <translation>el archivo ya no existe</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>no se puede leer el archivo</translation>
    </message>
    <message>
        <source>it is not a regular file (a folder, a pipe or a device)</source>
        <translation>no es un archivo normal (es una carpeta, una tubería o un dispositivo)</translation>
    </message>
    <message>
        <source>it holds %1 s of the %2 s its header announces</source>
        <translation>contiene %1 s de los %2 s que anuncia su cabecera</translation>
    </message>
    <message>
        <source>the tags could not be copied: </source>
        <translation>no se pudieron copiar las etiquetas: </translation>
    </message>
    <message>
        <source>its tags could not be copied to the result</source>
        <translation>no se pudieron copiar sus etiquetas al resultado</translation>
    </message>
    <message>
        <source>the audio changed while the tags were written: </source>
        <translation>el audio cambió mientras se escribían las etiquetas: </translation>
    </message>
    <message>
        <source>the result could not be written to disk: </source>
        <translation>no se pudo escribir el resultado en el disco: </translation>
    </message>
    <message>
        <source>changed while it was being converted</source>
        <translation>cambió mientras se convertía</translation>
    </message>
    <message>
        <source>its other names (hard links) still hold the old version</source>
        <translation>sus otros nombres (enlaces duros) siguen apuntando a la versión anterior</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>su etiqueta ID3v2 sobrepasa el final del archivo</translation>
    </message>
    <message>
        <source>it holds no MPEG layer III audio frames</source>
        <translation>no contiene tramas de audio MPEG Layer III</translation>
    </message>
    <message>
        <source>it holds %1 bytes of other data before its first frame</source>
        <translation>contiene %1 bytes de otros datos antes de su primera trama</translation>
    </message>
    <message>
        <source>its last frame is cut short</source>
        <translation>su última trama está cortada</translation>
    </message>
    <message>
        <source>it holds data that is no MP3 frame at byte %1</source>
        <translation>contiene en el byte %1 datos que no son una trama MP3</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>el archivo no existe</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>the file cannot be read (%1)</source>
        <translation>no se puede leer el archivo (%1)</translation>
    </message>
    <message>
        <source>%1 cannot be checked: %2</source>
        <translation>no se puede comprobar %1: %2</translation>
    </message>
    <message>
        <source>listed twice (it is converted once)</source>
        <translation>aparece dos veces (se convierte una sola vez)</translation>
    </message>
    <message>
        <source>its folder in the output folder is a link that leads out of it</source>
        <translation>su carpeta dentro de la carpeta de destino es un enlace que lleva fuera de ella</translation>
    </message>
    <message>
        <source>a file stands where its folder in the output folder would be</source>
        <translation>hay un archivo donde debería estar su carpeta en la carpeta de destino</translation>
    </message>
    <message>
        <source>the copy could not be written: </source>
        <translation>no se pudo escribir la copia: </translation>
    </message>
    <message>
        <source>the copy could not be checked</source>
        <translation>no se pudo comprobar la copia</translation>
    </message>
    <message>
        <source>the same file as %1: converted once</source>
        <translation>el mismo archivo que %1: se convierte una sola vez</translation>
    </message>
    <message>
        <source>the same file as %1 (a hard link): converted once</source>
        <translation>el mismo archivo que %1 (un enlace físico): se convierte una sola vez</translation>
    </message>
    <message>
        <source>its %1 tag could not be copied whole</source>
        <translation>su etiqueta %1 no se pudo copiar completa</translation>
    </message>
    <message>
        <source>an MP3 stream inside a WAV file</source>
        <translation>un flujo MP3 dentro de un archivo WAV</translation>
    </message>
    <message>
        <source>free-format MP3 (no fixed frame size) is not supported</source>
        <translation>el MP3 de formato libre (sin tamaño de trama fijo) no es compatible</translation>
    </message>
</context>
<context>
    <name>FileHelpers</name>
    <message>
        <source> is a folder</source>
        <translation> es una carpeta</translation>
    </message>
    <message>
        <source>No file name given</source>
        <translation>No se ha indicado ningún nombre de archivo</translation>
    </message>
</context>
<context>
    <name>FolderWatch</name>
    <message>
        <source>quillmoor: cannot watch folders: %1
</source>
        <translation>quillmoor: no se pueden vigilar carpetas: %1
</translation>
    </message>
    <message>
        <source>quillmoor: cannot read the folder %1
</source>
        <translation>quillmoor: no se puede leer la carpeta %1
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
        <translation>quillmoor: se alcanzó el límite del sistema de carpetas vigiladas (fs.inotify.max_user_watches); las carpetas que lo superan se vuelven a leer cada %1 segundos.
</translation>
    </message>
</context>
<context>
    <name>LibraryInfo</name>
    <message>
        <source>not an MP3 file</source>
        <translation>no es un archivo MP3</translation>
    </message>
    <message>
        <source>quillmoor: %1: no such file or folder
</source>
        <translation>quillmoor: %1: no existe ese archivo o carpeta
</translation>
    </message>
    <message numerus="yes">
        <source>quillmoor: %n MP3 file(s) with names that are not valid UTF-8 were left out.
</source>
        <translation>
            <numerusform>quillmoor: se omitió %n archivo MP3 cuyo nombre no es UTF-8 válido.
</numerusform>
            <numerusform>quillmoor: se omitieron %n archivos MP3 cuyos nombres no son UTF-8 válido.
</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>every spare name is taken</source>
        <translation>todos los nombres de reserva están ocupados</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings. It was kept as %2, and the default settings are used.</source>
        <translation>No se pudo leer el archivo de configuración %1 como configuración. Se ha conservado como %2 y se usa la configuración predeterminada.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings, and it could not be set aside (%2). It is left as it is: changed settings are not saved.</source>
        <translation>No se pudo leer el archivo de configuración %1 como configuración ni apartarlo (%2). Se deja tal como está: los cambios de configuración no se guardan.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read as settings and is left as it is: the setting was not saved</source>
        <translation>No se pudo leer el archivo de configuración %1 como configuración y se deja tal como está: el ajuste no se ha guardado</translation>
    </message>
    <message>
        <source>The settings file %1 could not be written</source>
        <translation>No se pudo escribir el archivo de configuración %1</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>No coinciden los tipos</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>XDG_RUNTIME_DIR is not set</source>
        <translation>XDG_RUNTIME_DIR no está definida</translation>
    </message>
    <message>
        <source>the runtime folder %1 does not exist</source>
        <translation>la carpeta de ejecución %1 no existe</translation>
    </message>
    <message>
        <source>the runtime folder %1 is not private to this user</source>
        <translation>la carpeta de ejecución %1 no es privada de este usuario</translation>
    </message>
    <message>
        <source>the runtime folder&apos;s path is too long for a socket</source>
        <translation>la ruta de la carpeta de ejecución es demasiado larga para un socket</translation>
    </message>
    <message>
        <source>the open window takes at most 100,000 files and folders (16 MB of names) at once; give the folder that holds them, or use --new-window</source>
        <translation>la ventana abierta admite como máximo 100.000 archivos y carpetas (16 MB de nombres) a la vez; indique la carpeta que los contiene o use --new-window</translation>
    </message>
    <message>
        <source>another start of the program did not finish setting up</source>
        <translation>otro inicio del programa no terminó de prepararse</translation>
    </message>
    <message>
        <source>the socket %1 cannot be used: %2</source>
        <translation>no se puede usar el socket %1: %2</translation>
    </message>
    <message>
        <source>the socket %1 belongs to another user</source>
        <translation>el socket %1 pertenece a otro usuario</translation>
    </message>
    <message>
        <source>the open window refused the files</source>
        <translation>la ventana abierta rechazó los archivos</translation>
    </message>
    <message>
        <source>the open window did not answer; try again, or use --new-window</source>
        <translation>la ventana abierta no respondió; inténtelo de nuevo o use --new-window</translation>
    </message>
    <message>
        <source>the open window kept closing the connection</source>
        <translation>la ventana abierta cerró la conexión una y otra vez</translation>
    </message>
    <message>
        <source>%1 is not a socket of this user&apos;s</source>
        <translation>%1 no es un socket de este usuario</translation>
    </message>
    <message>
        <source>cannot listen on %1: %2</source>
        <translation>no se puede escuchar en %1: %2</translation>
    </message>
</context>
<context>
    <name>SourceFacts</name>
    <message>
        <source>Not an MP3 file</source>
        <translation>No es un archivo MP3</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>No se puede leer: %1</translation>
    </message>
    <message>
        <source>CBR %1 kbps, %2</source>
        <translation>CBR %1 kbps, %2</translation>
    </message>
    <message>
        <source>VBR, about %1 kbps, %2</source>
        <translation>VBR, unos %1 kbps, %2</translation>
    </message>
</context>
<context>
    <name>StepRunner</name>
    <message>
        <source>Unknown failure</source>
        <translation>Error desconocido</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>quillmoor: cannot open a window: no display. To convert without a window: quillmoor --convert ... (see --help).
</source>
        <translation>quillmoor: no se puede abrir una ventana: no hay pantalla. Para convertir sin ventana: quillmoor --convert ... (vea --help).
</translation>
    </message>
    <message>
        <source>quillmoor: %1; later starts will open windows of their own.
</source>
        <translation>quillmoor: %1; los siguientes inicios abrirán su propia ventana.
</translation>
    </message>
</context>
<context>
    <name>quillmoor::FileListModel</name>
    <message>
        <source>Converted as %1</source>
        <translation>Convertido como %1</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Convertido</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>No convertido: %1</translation>
    </message>
    <message>
        <source>Index out of bounds</source>
        <translation>Índice fuera de los límites</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Convirtiendo</translation>
    </message>
    <message>
        <source>Converting %1%</source>
        <translation>Convirtiendo: %1 %</translation>
    </message>
    <message>
        <source>MP3 File(s)</source>
        <translation>Archivo(s) MP3</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Already %1 kbps</source>
        <translation>Ya a %1 kbps</translation>
    </message>
    <message>
        <source>, resampled to %1 Hz</source>
        <translation>, remuestreado a %1 Hz</translation>
    </message>
    <message>
        <source>Skipped: a file of that name is already there</source>
        <translation>Omitido: ya existe un archivo con ese nombre</translation>
    </message>
    <message>
        <source>Result: %1</source>
        <translation>Resultado: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n files: %1 VBR, %2 CBR</source>
        <translation>
            <numerusform>%n archivo: %1 VBR, %2 CBR</numerusform>
            <numerusform>%n archivos: %1 VBR, %2 CBR</numerusform>
        </translation>
    </message>
    <message>
        <source>Total length: %1</source>
        <translation>Duración total: %1</translation>
    </message>
    <message>
        <source>Total size now: %1</source>
        <translation>Tamaño total actual: %1</translation>
    </message>
    <message>
        <source>Results at %1 kbps: about %2</source>
        <translation>Resultados a %1 kbps: unos %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files still being read</source>
        <translation>
            <numerusform>%n archivo aún se está leyendo</numerusform>
            <numerusform>%n archivos aún se están leyendo</numerusform>
        </translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
</context>
<context>
    <name>quillmoor::MainWindow</name>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Arrastre y suelte archivos aquí. Haga doble clic en un elemento para quitarlo. Desplace la línea | hacia la derecha, fuera de la ventana, para ver los nombres completos.</translation>
    </message>
    <message>
        <source>MP3 files to convert</source>
        <translation>Archivos MP3 que convertir</translation>
    </message>
    <message>
        <source>Add MP3 File(s)</source>
        <translation>Añadir archivo(s) MP3</translation>
    </message>
    <message>
        <source>Add All MP3 File(s) In Folder</source>
        <translation>Añadir todos los MP3 de la carpeta</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Cargar archivos de ejemplo</translation>
    </message>
    <message>
        <source>Kilobits Per Second</source>
        <translation>Kilobits por segundo</translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation>Opción de guardado</translation>
    </message>
    <message>
        <source>Save results to this folder:</source>
        <translation>Guardar en esta carpeta:</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Carpeta de destino</translation>
    </message>
    <message>
        <source>Save results in folder of original file</source>
        <translation>Guardar en la carpeta del original</translation>
    </message>
    <message>
        <source>Start Converting</source>
        <translation>Iniciar la conversión</translation>
    </message>
    <message>
        <source>Please make a backup of your MP3 files before working with this software.<byte value="xd"/><byte value="xd"/>Questions? Please contact Team Marrowby at %1</source>
        <translation>Haga una copia de seguridad de sus archivos MP3 antes de usar este programa.<byte value="xd"/><byte value="xd"/>¿Tiene preguntas? Póngase en contacto con el equipo de Marrowby en %1</translation>
    </message>
    <message>
        <source>Processing: %1</source>
        <translation>Procesando: %1</translation>
    </message>
    <message>
        <source> (%1 of %2 done, about %3 left)</source>
        <translation> (%1 de %2 listos, quedan unos %3)</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>No se ha añadido ningún archivo.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>La carpeta no existe. Seleccione otra carpeta.</translation>
    </message>
    <message>
        <source>Please select a bit rate.</source>
        <translation>Seleccione una tasa de bits.</translation>
    </message>
    <message>
        <source>Please choose where to save the results.</source>
        <translation>Elija dónde guardar los resultados.</translation>
    </message>
    <message>
        <source>Convert Again</source>
        <translation>Convertir de nuevo</translation>
    </message>
    <message>
        <source>Skip Them</source>
        <translation>Omitirlos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop Converting</source>
        <translation>Detener la conversión</translation>
    </message>
    <message>
        <source>1 file with a name that is not valid UTF-8 was not added.</source>
        <translation>No se ha añadido 1 archivo cuyo nombre no es UTF-8 válido.</translation>
    </message>
    <message>
        <source>%1 files with names that are not valid UTF-8 were not added.</source>
        <translation>No se han añadido %1 archivos cuyo nombre no es UTF-8 válido.</translation>
    </message>
    <message>
        <source>Add File(s) - Hold Ctrl or Shift to select multiple files</source>
        <translation>Añadir archivo(s): mantenga pulsada Ctrl o Mayús para seleccionar varios</translation>
    </message>
    <message>
        <source>MP3 Files (*.mp3)</source>
        <translation>Archivos MP3 (*.mp3)</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Ha seleccionado demasiados archivos para añadir.<byte value="xd"/><byte value="xd"/>Pruebe a añadirlos con el botón «Añadir todos los MP3 de la carpeta».</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extensión de los archivos que cargar:<byte value="xd"/><byte value="xd"/>(* para todos los archivos, txt para todos los archivos txt, doc para todos los archivos doc, etc.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Seleccione una carpeta:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove Converted Files</source>
        <translation>Quitar los archivos convertidos</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir la carpeta contenedora</translation>
    </message>
    <message>
        <source>Open Result&apos;s Folder</source>
        <translation>Abrir la carpeta del resultado</translation>
    </message>
    <message>
        <source>The desktop folder could not be found</source>
        <translation>No se ha encontrado la carpeta del escritorio</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Valor de propiedad no válido</translation>
    </message>
    <message>
        <source>Choose output folder</source>
        <translation>Elegir la carpeta de destino</translation>
    </message>
    <message>
        <source>Keep Folders in the Output Folder</source>
        <translation>Mantener las carpetas en la carpeta de destino</translation>
    </message>
    <message numerus="yes">
        <source>Replace the %n original files with their converted versions? The originals cannot be brought back.</source>
        <translation>
            <numerusform>¿Reemplazar el archivo original por su versión convertida? El original no se podrá recuperar.</numerusform>
            <numerusform>¿Reemplazar los %n archivos originales por sus versiones convertidas? Los originales no se podrán recuperar.</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace Originals</source>
        <translation>Reemplazar los originales</translation>
    </message>
    <message>
        <source>Do not ask again</source>
        <translation>No volver a preguntar</translation>
    </message>
    <message>
        <source>Undo Remove</source>
        <translation>Deshacer la eliminación</translation>
    </message>
    <message>
        <source>Folder does not exist:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Please select another folder, or create this one.</source>
        <translation>La carpeta no existe:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Seleccione otra carpeta o cree esta.</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Crear la carpeta</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>No se ha podido crear la carpeta %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) could not be entered (a name that is not valid UTF-8, or a path longer than %1 bytes), so their files were not added.</source>
        <translation>
            <numerusform>No se pudo entrar en %n carpeta (un nombre que no es UTF-8 válido, o una ruta de más de %1 bytes), así que sus archivos no se añadieron.</numerusform>
            <numerusform>No se pudo entrar en %n carpetas (un nombre que no es UTF-8 válido, o una ruta de más de %1 bytes), así que sus archivos no se añadieron.</numerusform>
        </translation>
    </message>
    <message>
        <source>The results of %1 would be saved in that very folder (the output folder is %2). Please select another folder.</source>
        <translation>Los resultados de %1 se guardarían en esa misma carpeta (la carpeta de destino es %2). Seleccione otra carpeta.</translation>
    </message>
    <message>
        <source>&amp;Open Output Folder</source>
        <translation>&amp;Abrir carpeta de destino</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist any more.</source>
        <translation>La carpeta «%1» ya no existe.</translation>
    </message>
    <message>
        <source>No program could be started to show the folder &quot;%1&quot;.</source>
        <translation>No se pudo iniciar ningún programa para mostrar la carpeta «%1».</translation>
    </message>
    <message numerus="yes">
        <source>All %n files in the list are already converted.</source>
        <translation>
            <numerusform>El único archivo de la lista ya está convertido.</numerusform>
            <numerusform>Los %n archivos de la lista ya están convertidos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n files in the list have already been converted.

Convert them again? Results of earlier runs in the output folder are replaced where they are unchanged.</source>
        <translation>
            <numerusform>%1 de %n archivo de la lista ya se ha convertido.

¿Convertirlo de nuevo? Los resultados de conversiones anteriores en la carpeta de destino se sustituyen si no han cambiado.</numerusform>
            <numerusform>%1 de los %n archivos de la lista ya se han convertido.

¿Convertirlos de nuevo? Los resultados de conversiones anteriores en la carpeta de destino se sustituyen si no han cambiado.</numerusform>
        </translation>
    </message>
    <message>
        <source>Converting them again makes about %1 of results; skipping them, about %2.</source>
        <translation>Convertirlos de nuevo da unos %1 de resultados; omitirlos, unos %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files still being read are not counted.</source>
        <translation>
            <numerusform>No se cuenta %n archivo que aún se está leyendo.</numerusform>
            <numerusform>No se cuentan %n archivos que aún se están leyendo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove Constant Bit Rate Files</source>
        <translation>Quitar los archivos de tasa de bits constante</translation>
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
        <translation>M</translation>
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
        <translation>Barra de progreso</translation>
    </message>
</context>
<context>
    <name>quillmoor::ReportDialog</name>
    <message>
        <source>Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Show &amp;Details...</source>
        <translation>Mostrar &amp;detalles...</translation>
    </message>
    <message>
        <source>Hide &amp;Details...</source>
        <translation>Ocultar &amp;detalles...</translation>
    </message>
</context>
<context>
    <name>quillmoor::SampleFiles</name>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>¿Quiere que el programa abra la carpeta donde están estos archivos de ejemplo (para verlos antes de trabajar con ellos)?</translation>
    </message>
</context>
</TS>

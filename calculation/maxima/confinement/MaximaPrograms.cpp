// The programs the confined engine may run. The list is kept to what was
// seen to run: the start script's sed, the Lisp image, /bin/sh (the C
// library's system() and popen() name it so), and gcc with the cc1 and as it
// calls for "gcc -c"; no linker, since the Lisp loads the objects itself.
#include "calculation/maxima/confinement/MaximaPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <map>

namespace MaximaPrograms {

namespace {

// The kernel reads no more of a "#!" line than this.
constexpr int kScriptLineBytes = 256;
// The loader's name lies among the program headers, near the start.
constexpr qint64 kHeadBytes = 64 * 1024;
// A chain of interpreters longer than this is not followed.
constexpr int kMostInterpreters = 4;
constexpr int kPtInterp = 3;
constexpr int kGccAnswerMs = 10000;

quint64 readNumber(const QByteArray& bytes, quint64 at, int size, bool bigEndian, bool* ok)
{
    if (at > quint64(bytes.size()) || quint64(bytes.size()) - at < quint64(size)) {
        *ok = false;
        return 0;
    }
    quint64 value = 0;
    for (int i = 0; i < size; ++i) {
        const quint64 byte = static_cast<unsigned char>(bytes[int(at) + (bigEndian ? i : size - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

QByteArray head(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(kHeadBytes);
}

QString onPath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    if (name.contains(QLatin1Char('/')))
        return QFileInfo(name).isFile() ? QFileInfo(name).absoluteFilePath() : QString();
    return QStandardPaths::findExecutable(name);
}

class Collector {
public:
    // The program, the interpreters its "#!" lines chain to, and the loader
    // of the ELF program at the end of the chain.
    void add(const QString& path, int depth = 0)
    {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile() || depth > kMostInterpreters)
            return;
        const QString real = info.canonicalFilePath();
        if (found_.executable.contains(real))
            return;
        found_.executable << real;
        const QByteArray bytes = head(real);
        const ScriptLine line = scriptLine(bytes);
        if (!line.interpreter.isEmpty()) {
            add(line.interpreter, depth + 1);
            // "#!/usr/bin/env NAME" runs NAME from PATH.
            if (QFileInfo(line.interpreter).fileName() == QLatin1String("env"))
                add(onPath(line.argument), depth + 1);
            return;
        }
        add(elfInterpreter(bytes), depth + 1);
    }
    void addFolder(const QString& folder)
    {
        found_.executable << folder;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Executable))
            add(elfInterpreter(head(file.absoluteFilePath())));
    }
    Found& found() { return found_; }

private:
    Found found_;
};

// What gcc runs for a name: its own cc1, or the as it finds on PATH.
QString gccProgram(const QString& gcc, const QString& name)
{
    static QMutex mutex;
    static std::map<QString, QString> known;
    const QString key = gcc + QLatin1Char('\n') + name;
    QMutexLocker lock(&mutex);
    auto at = known.find(key);
    if (at != known.end())
        return at->second;
    QProcess ask;
    ask.setStandardInputFile(QProcess::nullDevice());
    ask.start(gcc, {QStringLiteral("-print-prog-name=") + name}, QIODevice::ReadOnly);
    QString answer;
    if (ask.waitForFinished(kGccAnswerMs) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0)
        answer = onPath(QString::fromLocal8Bit(ask.readAllStandardOutput()).trimmed());
    else
        ask.kill();
    // Only a clear answer is kept: a busy machine may time out once.
    if (!answer.isEmpty())
        known[key] = answer;
    return answer;
}

// The folder of the Lisp image the start script picks, as it picks it.
QString lispImageFolder(const QString& script, const QByteArray& text)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    auto setting = [&](const char* variable, const char* scriptName) {
        const QString given = environment.value(QLatin1String(variable));
        return given.isEmpty() ? scriptSetting(text, scriptName) : given;
    };
    const QString version = setting("MAXIMA_VERSION", "MAXIMA_VERSION");
    const QString lisp = setting("MAXIMA_LISP", "MAXIMA_DEFAULT_LISP");
    QString package = scriptSetting(text, "PACKAGE");
    if (package.isEmpty())
        package = QStringLiteral("maxima");
    const QString prefix = scriptSetting(text, "prefix");
    QString execPrefix = scriptSetting(text, "exec_prefix");
    execPrefix.replace(QLatin1String("${prefix}"), prefix);
    QString libdir = scriptSetting(text, "libdir");
    libdir.replace(QLatin1String("${exec_prefix}"), execPrefix).replace(QLatin1String("${prefix}"), prefix);
    if (version.isEmpty())
        return QString();
    // Where the script was built to be, else where it finds itself moved to.
    QStringList roots;
    if (!libdir.isEmpty())
        roots << libdir + QLatin1Char('/') + package + QLatin1Char('/') + version;
    QDir moved = QFileInfo(script).absoluteDir();
    if (moved.cdUp())
        roots << moved.absolutePath() + QStringLiteral("/lib/") + package + QLatin1Char('/') + version;
    for (const QString& root : roots) {
        if (!QFileInfo(root).isDir())
            continue;
        if (!lisp.isEmpty() && QFileInfo(root + QStringLiteral("/binary-") + lisp).isDir())
            return root + QStringLiteral("/binary-") + lisp;
        const QStringList images = QDir(root).entryList({QStringLiteral("binary-*")}, QDir::Dirs, QDir::Name);
        return images.isEmpty() ? QString() : root + QLatin1Char('/') + images.first();
    }
    return QString();
}

} // namespace

ScriptLine scriptLine(const QByteArray& head)
{
    ScriptLine line;
    if (!head.startsWith("#!"))
        return line;
    int end = head.indexOf('\n');
    if (end < 0 || end > kScriptLineBytes)
        end = std::min(head.size(), kScriptLineBytes);
    const QByteArray text = head.mid(2, end - 2).trimmed();
    int space = 0;
    while (space < text.size() && text[space] != ' ' && text[space] != '\t')
        ++space;
    line.interpreter = QFile::decodeName(text.left(space));
    line.argument = QFile::decodeName(text.mid(space).trimmed());
    if (line.interpreter.isEmpty())
        line.argument.clear();
    return line;
}

QString elfInterpreter(const QByteArray& head)
{
    if (head.size() < 16
        || !head.startsWith("\x7f"
                            "ELF"))
        return QString();
    const char elfClass = head[4];
    const char data = head[5];
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
        return QString();
    const bool wide = elfClass == 2;
    const bool big = data == 2;
    bool ok = true;
    const quint64 tableAt = readNumber(head, wide ? 0x20 : 0x1C, wide ? 8 : 4, big, &ok);
    const quint64 entrySize = readNumber(head, wide ? 0x36 : 0x2A, 2, big, &ok);
    const quint64 entries = readNumber(head, wide ? 0x38 : 0x2C, 2, big, &ok);
    if (!ok || entrySize < (wide ? 56u : 32u))
        return QString();
    for (quint64 i = 0; i < entries; ++i) {
        const quint64 at = tableAt + i * entrySize;
        if (at > quint64(head.size()))
            return QString();
        const quint64 type = readNumber(head, at, 4, big, &ok);
        if (!ok)
            return QString();
        if (type != kPtInterp)
            continue;
        const quint64 offset = readNumber(head, at + (wide ? 8 : 4), wide ? 8 : 4, big, &ok);
        const quint64 size = readNumber(head, at + (wide ? 32 : 16), wide ? 8 : 4, big, &ok);
        if (!ok || size == 0 || offset > quint64(head.size()) || quint64(head.size()) - offset < size)
            return QString();
        QByteArray name = head.mid(int(offset), int(size));
        const int nul = name.indexOf('\0');
        if (nul >= 0)
            name.truncate(nul);
        return name.startsWith('/') ? QFile::decodeName(name) : QString();
    }
    return QString();
}

QString scriptSetting(const QByteArray& script, const char* name)
{
    const QByteArray key = QByteArray(name) + '=';
    for (const QByteArray& raw : script.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith(key))
            continue;
        QByteArray value = line.mid(key.size());
        const QByteArray unixize = "`unixize \"";
        int close = -1;
        if (value.startsWith(unixize)) {
            value = value.mid(unixize.size());
            close = value.indexOf('"');
        } else if (value.startsWith('"')) {
            value = value.mid(1);
            close = value.indexOf('"');
        } else {
            close = 0;
            while (close < value.size() && value[close] != ' ' && value[close] != '\t' && value[close] != ';')
                ++close;
        }
        if (close < 0)
            return QString();
        value.truncate(close);
        if (value.contains('`') || value.contains("$("))
            return QString();
        return QString::fromLocal8Bit(value);
    }
    return QString();
}

Found forMaxima(const QString& program)
{
    Collector collect;
    const QString path = onPath(program);
    collect.add(path);
    const QByteArray text = path.isEmpty() ? QByteArray() : head(path);
    if (!scriptLine(text).interpreter.isEmpty()) {
        // The start script: its sed, and the Lisp image it runs.
        collect.add(onPath(QStringLiteral("sed")));
        QFile whole(path);
        const QByteArray script = whole.open(QIODevice::ReadOnly) ? whole.read(4 * kHeadBytes) : text;
        const QString image = lispImageFolder(path, script);
        if (image.isEmpty()) {
            collect.found().problem = QStringLiteral("the Lisp image of %1 was not found").arg(program);
        } else {
            collect.addFolder(image);
            // Maxima's own files, when it is installed outside the system folders.
            const QString root = QFileInfo(image).absolutePath();
            collect.found().readable << root;
            QDir prefix(root);
            if (prefix.cdUp() && prefix.cdUp() && prefix.cdUp())
                collect.found().readable << prefix.absolutePath() + QStringLiteral("/share/maxima");
        }
    }
    // The Lisp compiles a share package to C on its first load.
    collect.add(QStringLiteral("/bin/sh"));
    const QString gcc = onPath(QStringLiteral("gcc"));
    if (!gcc.isEmpty()) {
        collect.add(gcc);
        collect.add(gccProgram(gcc, QStringLiteral("cc1")));
        collect.add(gccProgram(gcc, QStringLiteral("as")));
    }
    return collect.found();
}

Found forGnuplot()
{
    Collector collect;
    collect.add(onPath(QStringLiteral("gnuplot")));
    return collect.found();
}

} // namespace MaximaPrograms

// What the confined engine may run: the readers of a "#!" line, of an ELF
// program's loader and of the Maxima start script's settings, on made-up
// and captured bytes; and the programs found for the Maxima on PATH.
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "tests/support/RequiredProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// An ELF header and program headers as a linker writes them: 64 or 32 bits,
// either byte order, with the loader's name after the table.
QByteArray elfBytes(bool wide, bool big, const QByteArray& loader, int headers = 2, int interpAt = 1)
{
    // The ELF header takes 64 bytes in a 64-bit file and 52 in a 32-bit one, a table entry 56 or
    // 32. With the default two entries the loader's name so begins at 64 + 2 * 56 = 176, or at 52
    // + 2 * 32 = 116.
    const int headerSize = wide ? 64 : 52;
    const int entrySize = wide ? 56 : 32;
    const int nameAt = headerSize + headers * entrySize;
    QByteArray bytes(nameAt, '\0');
    bytes.append(loader).append('\0');
    // Writes a number byte by byte in the file's order, whatever the order of the machine running
    // the test: 3 in four bytes becomes 03 00 00 00, or 00 00 00 03 when big. It overwrites and
    // never grows the array, so the header and table must already have their full size.
    auto put = [&](int at, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + (big ? size - 1 - i : i)] = char((value >> (8 * i)) & 0xff);
    };
    bytes[0] = '\x7f';
    bytes[1] = 'E';
    bytes[2] = 'L';
    bytes[3] = 'F';
    // Class 2 means 64 bits and 1 means 32; in the next byte 2 means big-endian and 1
    // little-endian. A reader needs both before it can find or decode any wider field.
    bytes[4] = wide ? 2 : 1;
    bytes[5] = big ? 2 : 1;
    // Where the table starts, how large an entry is and how many there are. The places differ by
    // class because the address fields before them are 8 or 4 bytes wide.
    put(wide ? 0x20 : 0x1C, std::uint64_t(headerSize), wide ? 8 : 4);
    put(wide ? 0x36 : 0x2A, std::uint64_t(entrySize), 2);
    put(wide ? 0x38 : 0x2C, std::uint64_t(headers), 2);
    for (int i = 0; i < headers; ++i) {
        const int at = headerSize + i * entrySize;
        // Type 3 is the entry that names the loader, type 1 a loadable segment. An interpAt of -1
        // matches no entry, which gives a program without a loader.
        put(at, i == interpAt ? 3 : 1, 4);
        if (i == interpAt) {
            put(at + (wide ? 8 : 4), std::uint64_t(nameAt), wide ? 8 : 4);
            // The size counts the closing zero byte as well as the name.
            put(at + (wide ? 32 : 16), std::uint64_t(loader.size() + 1), wide ? 8 : 4);
        }
    }
    return bytes;
}

// The lines of Debian's Maxima 5.46 start script that name its layout.
const char kScript[] =
    "#!/bin/sh\n"
    "# -*- Shell-script -*-\n"
    "setup_vars() {\n"
    "  if [ -z \"$MAXIMA_VERSION\" ]; then\n"
    "    MAXIMA_VERSION=\"5.46.0\"\n"
    "  fi\n"
    "  prefix=`unixize \"/usr\"`\n"
    "  exec_prefix=`unixize \"${prefix}\"`\n"
    "  PACKAGE=maxima\n"
    "  libdir=`unixize \"${exec_prefix}/lib\"`\n"
    "  MAXIMA_DEFAULT_LISP=gcl\n"
    "  if [ ! -d \"$MAXIMA_IMAGESDIR/binary-$MAXIMA_DEFAULT_LISP\" ]; then\n"
    "    MAXIMA_DEFAULT_LISP=`ls -1 $MAXIMA_IMAGESDIR 2>/dev/null | head -n 1 | sed 's/binary-//'`\n"
    "  fi\n"
    "\t    -u|--use-version ) MAXIMA_VERSION=$2 ; shift;;\n";

} // namespace

TEST(MaximaPrograms, ReadsTheInterpreterOfAScriptLine)
{
    // Blanks before the interpreter are skipped, and all that follows it stays one argument, as
    // with "python3 -u". The ELF literal is written in two pieces because the E would otherwise be
    // read as another digit of the hex escape.
    const struct {
        QByteArray head;
        const char* interpreter;
        const char* argument;
    } cases[] = {
        {"#!/bin/sh\necho", "/bin/sh", ""},
        {"#! /bin/sh -e\n", "/bin/sh", "-e"},
        {"#!/usr/bin/env python3 -u\n", "/usr/bin/env", "python3 -u"},
        {"#!\t/bin/bash\r\n", "/bin/bash", ""},
        {"#!/bin/sh", "/bin/sh", ""},
        {"#!\n", "", ""},
        {"#!   \n", "", ""},
        {"", "", ""},
        {"# /bin/sh\n", "", ""},
        {"\x7f"
         "ELF",
         "", ""},
        // The kernel reads only the first 256 bytes of the line.
        {"#!/" + QByteArray(300, 'a') + "\n", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head.left(40).toStdString());
        const MaximaPrograms::ScriptLine line = MaximaPrograms::scriptLine(c.head);
        if (c.interpreter)
            EXPECT_EQ(line.interpreter.toStdString(), c.interpreter);
        else
            EXPECT_EQ(line.interpreter.size(), 254);
        EXPECT_EQ(line.argument.toStdString(), c.argument);
    }
}

TEST(MaximaPrograms, ReadsTheLoaderOfAnElfProgramAndNothingFromBrokenBytes)
{
    const QByteArray loader = "/lib64/ld-linux-x86-64.so.2";
    for (bool wide : {true, false})
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::to_string(wide) + std::to_string(big));
            EXPECT_EQ(MaximaPrograms::elfInterpreter(elfBytes(wide, big, loader)), QString(loader));
        }
    // 204 bytes long: the name starts at 176 and takes 27 characters and a zero. Cutting 5 bytes
    // therefore loses the zero and the name's end, 100 bytes stop inside the first table entry,
    // and 40 inside the header.
    const QByteArray whole = elfBytes(true, false, loader);
    const struct {
        const char* what;
        QByteArray bytes;
    } broken[] = {
        {"cut in the name", whole.left(whole.size() - 5)},
        {"cut in the table", whole.left(100)},
        {"cut in the header", whole.left(40)},
        {"no loader", elfBytes(true, false, loader, 2, -1)},
        {"a relative name", elfBytes(true, false, "ld.so")},
        {"not ELF", QByteArray("#!/bin/sh\n")},
        {"nothing", QByteArray()},
        {"an unknown class",
         [&] {
             QByteArray bytes = whole;
             bytes[4] = 3;
             return bytes;
         }()},
        {"entries too small",
         [&] {
             QByteArray bytes = whole;
             // The low byte of the entry size, which now says 8 instead of 56.
             bytes[0x36] = 8;
             return bytes;
         }()},
        {"a table past the end",
         [&] {
             QByteArray bytes = whole;
             // The highest byte of the table's little-endian 8-byte offset, which puts the table
             // far beyond the data.
             bytes[0x27] = '\x7f';
             return bytes;
         }()},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MaximaPrograms::elfInterpreter(c.bytes), QString());
    }
}

TEST(MaximaPrograms, ReadsTheStartScriptsLayout)
{
    // A value wrapped in unixize is read as its quoted argument, and references such as ${prefix}
    // come back unexpanded. The later assignments of MAXIMA_VERSION from $2 and of
    // MAXIMA_DEFAULT_LISP from a command must not replace the literal ones. A name must match
    // whole: "version" finds nothing, though --use-version contains it.
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"MAXIMA_VERSION", "5.46.0"}, {"prefix", "/usr"},
        {"exec_prefix", "${prefix}"}, {"libdir", "${exec_prefix}/lib"},
        {"PACKAGE", "maxima"},        {"MAXIMA_DEFAULT_LISP", "gcl"},
        {"MAXIMA_LISP", ""},          {"version", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaximaPrograms::scriptSetting(kScript, c.name).toStdString(), c.value);
    }
    EXPECT_EQ(MaximaPrograms::scriptSetting("A=`ls -1`\n", "A"), QString()) << "computed";
    EXPECT_EQ(MaximaPrograms::scriptSetting("A=\"open\n", "A"), QString());
}

// The set found for the Maxima on PATH: its start script and what that runs,
// a Lisp image, the shell and the C compiler, each with its loader; never
// gnuplot, which the program runs itself.
TEST(MaximaPrograms, FindsWhatTheMaximaOnPathRuns)
{
    QString maxima;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("maxima"), "maxima", &maxima));
    const MaximaPrograms::Found found = MaximaPrograms::forMaxima(QStringLiteral("maxima"));
    EXPECT_EQ(found.problem, QString());
    // The set holds paths with their links resolved, so each expected path is resolved too before
    // it is looked up.
    EXPECT_TRUE(found.executable.contains(QFileInfo(maxima).canonicalFilePath()));
    EXPECT_TRUE(found.executable.contains(QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath()));
    bool image = false;
    for (const QString& path : found.executable) {
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(QLatin1String("gnuplot"))) << path.toStdString();
        image =
            image
            || (QFileInfo(path).isDir() && QFileInfo(path).fileName().startsWith(QLatin1String("binary-")));
        // Every ELF program's loader is there too.
        QFile file(path);
        // Folders are passed over here. Scripts and statically linked programs give an empty
        // loader name and ask for nothing more.
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
            const QString loader = MaximaPrograms::elfInterpreter(file.read(64 * 1024));
            if (!loader.isEmpty())
                EXPECT_TRUE(found.executable.contains(QFileInfo(loader).canonicalFilePath()))
                    << path.toStdString();
        }
    }
    EXPECT_TRUE(image) << "the Lisp image's folder";
    // The compiler is expected in the set only where the machine has gcc on PATH.
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (!gcc.isEmpty())
        EXPECT_TRUE(found.executable.contains(QFileInfo(gcc).canonicalFilePath()));
}

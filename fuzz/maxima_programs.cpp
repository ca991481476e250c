// Feeds random bytes to the readers of the files the confined engine may
// run: the "#!" line, an ELF program's loader and the Maxima start script's
// settings. Whatever the bytes, each reader returns without reading past
// them; a loader it finds is an absolute path no longer than the bytes, and
// an interpreter is never longer than the line the kernel reads.
#include "calculation/maxima/confinement/MaximaPrograms.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const MaximaPrograms::ScriptLine line = MaximaPrograms::scriptLine(bytes);
    if (line.interpreter.size() > 256 || (line.interpreter.isEmpty() && !line.argument.isEmpty()))
        __builtin_trap();
    const QString loader = MaximaPrograms::elfInterpreter(bytes);
    if (!loader.isEmpty() && (!loader.startsWith('/') || loader.size() > bytes.size()))
        __builtin_trap();
    for (const char* name : {"MAXIMA_VERSION", "prefix", "libdir", "MAXIMA_DEFAULT_LISP"}) {
        const QString value = MaximaPrograms::scriptSetting(bytes, name);
        if (value.contains('\n') || value.contains('`'))
            __builtin_trap();
    }
    return 0;
}

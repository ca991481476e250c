// Stored form of the web-export settings. The block keeps its six-string
// layout so files stay compatible both ways; only the password is blanked.
#include "export/EWebExportPrefs.h"

#include "framework/TInStream.h"
#include "framework/TOutStream.h"

void EWebExportPrefs::writeTo(TOutStream* out) const
{
    out->writeQString(server);
    out->writeQString(path);
    out->writeQString(title);
    out->writeQString(options);
    out->writeQString(userName);
    out->writeQString(QString());
}

void EWebExportPrefs::readFrom(TInStream* in)
{
    server = in->readQString();
    path = in->readQString();
    title = in->readQString();
    options = in->readQString();
    userName = in->readQString();
    in->readQString();
    password.clear();
}

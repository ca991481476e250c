// The web-export settings a document carries: service address, article path,
// title, options, and the user name. They are stored in the document file's
// "WebP" end block; the password field of that block is kept only for layout.
#pragma once

#include <QString>

class TOutStream;
class TInStream;

class EWebExportPrefs {
public:
    EWebExportPrefs() = default;

    // Six strings: server, path, title, options, user name, password. The
    // password slot is always written empty and ignored on reading, so a
    // secret never reaches a file and an old file's secret is never used.
    void writeTo(TOutStream* out) const;
    void readFrom(TInStream* in);

    void reset() { *this = EWebExportPrefs(); }
    bool operator==(const EWebExportPrefs& o) const
    {
        return server == o.server && path == o.path && title == o.title && options == o.options
               && userName == o.userName;
    }
    bool operator!=(const EWebExportPrefs& o) const { return !(*this == o); }

    QString server;
    QString path;
    QString title;
    QString options;
    QString userName;
    QString password;
};

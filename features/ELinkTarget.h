// What opening a link does, decided without touching the platform: the URL a
// stored target opens, and whether it opens at once, only after the user has
// seen the full target, or not at all. Web and mail addresses open at once;
// files and unfamiliar schemes ask first; programs never open from a link.
#pragma once

#include <QString>
#include <QUrl>

struct ELinkTarget {
    enum Decision { kOpen, kConfirm, kRefuse };

    Decision decision = kRefuse;
    QUrl url;
    // For kConfirm the full target as the user will see it; for kRefuse why.
    QString shown;

    // A file target that is relative is taken in the base folder (the
    // document's folder, or the window's current directory while untitled).
    static ELinkTarget resolve(const QString& target, bool isFile, const QString& baseFolder);
};

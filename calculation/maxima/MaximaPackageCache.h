// The share packages of Maxima as the program compiles them, once per user
// and Maxima version. Sessions that run a document's requests read compiled
// packages and never write them: what a session could write would be loaded
// by every later one. A package is compiled by a Maxima of its own that is
// sent nothing but the package's load, into a folder of that compilation,
// and its files are moved into the cache only once the load has succeeded,
// each whole; a compilation ended part-way leaves nothing behind.
#pragma once

#include <QString>

#include <functional>
#include <string>

class MaximaPackageCache {
public:
    explicit MaximaPackageCache(QString folder = defaultFolder());

    QString folder() const { return folder_; }
    // Where the compiled files lie, as Maxima's MAXIMA_OBJDIR of every
    // session: Maxima keeps them in a folder per Maxima and Lisp version
    // below it.
    QString objects() const;

    // The version folder below objects() that a session's maxima_objdir
    // names, or empty where it lies elsewhere.
    QString versionOf(const QString& objdir) const;
    // True when the program compiled the package here for that version.
    bool isReady(const QString& version, const std::string& package) const;

    // Tells how the compilation goes: the compiled files so far.
    using Progress = std::function<void(int files)>;
    // Compiles the package (a name from the program's table, never from a
    // document) with the Maxima program and moves what it compiled into the
    // cache; empty when that went well, else why not. The time limit (of
    // each request, not of Maxima's start) starts afresh whenever compiled
    // files grow; cancelled() ends the compilation.
    QString prepare(const QString& program, const std::string& package, int timeoutMs,
                    const Progress& progress, const std::function<bool()>& cancelled);

    // The user's cache: a folder of the program's in the user's cache
    // folder; a test or a tool sets its own for the whole run.
    static QString defaultFolder();
    static void setDefaultFolder(const QString& folder);

private:
    QString readyFile(const QString& version, const std::string& package) const;
    // Moves every file of staging that objects() lacks or holds otherwise.
    bool moveIn(const QString& staging) const;

    QString folder_;
};

// Helpers of the export tests that look at the result as a reader would:
// pdflatex on a LaTeX file, the text of the PDF it made.
#pragma once

#include "tests/support/TestPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

namespace exporting {

// Compiles name.tex in the folder with pdflatex, stopping at the first
// error; empty when it compiled, else the end of pdflatex's output.
inline std::string compileIn(const QString& folder, const QString& name)
{
    const QString pdflatex = QStandardPaths::findExecutable("pdflatex");
    if (pdflatex.isEmpty())
        return "pdflatex is part of the build's packages (texlive-latex-base)";
    QProcess run;
    run.setWorkingDirectory(folder);
    run.start(pdflatex, {"-interaction=nonstopmode", "-halt-on-error", name + ".tex"});
    // A loaded machine: minutes, not seconds.
    if (!run.waitForFinished(600000)) {
        run.kill();
        run.waitForFinished();
        return "pdflatex did not finish";
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return run.readAllStandardOutput().right(2500).toStdString();
    return std::string();
}

// The orders pdftotext reads a PDF's text in: as a reader would; line by
// line as the page shows it (an equation's number then ends its line); as
// the page draws it, where a block of lines comes whole though a matrix's
// cell or a root sign stands beside its middle line.
enum class TextOrder { kReading, kLayout, kDrawn };

// The text pdftotext reads from the PDF, in the order asked for.
inline QString pdfText(const QString& pdf, TextOrder order = TextOrder::kReading)
{
    QProcess toText;
    QStringList arguments{"-enc", "UTF-8", pdf, "-"};
    if (order == TextOrder::kLayout)
        arguments.prepend("-layout");
    else if (order == TextOrder::kDrawn)
        arguments.prepend("-raw");
    toText.start(QStandardPaths::findExecutable("pdftotext"), arguments);
    toText.waitForFinished(300000);
    return QString::fromUtf8(toText.readAllStandardOutput());
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The Debian interpreter, which python3-html5lib installs into.
inline QString debianPython()
{
    const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    return python.isEmpty() ? QStringLiteral("python3") : python;
}

// Shows the pages in headless Chromium (browse_pages.py beside these
// tests): one report per page, or an empty list and the reason.
inline QList<QJsonObject> browsePages(const QString& shots, const QStringList& pages, std::string* error)
{
    QProcess browse;
    browse.start(debianPython(),
                 QStringList{tarvolinTestDataPath("../export/browse_pages.py"), shots} + pages);
    QList<QJsonObject> reports;
    if (!browse.waitForFinished(1200000)) {
        browse.kill();
        browse.waitForFinished();
        *error = "the browser did not finish";
        return reports;
    }
    for (const QByteArray& line : browse.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            reports << QJsonDocument::fromJson(line).object();
    if (reports.size() != pages.size()) {
        *error = browse.readAllStandardError().right(3000).toStdString();
        reports.clear();
    }
    return reports;
}

} // namespace exporting

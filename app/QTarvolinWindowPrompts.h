// The questions the window's file flows put to the user: the open and save
// file dialogs, the error boxes and the question before a file is replaced.
// They go through one replaceable object so that the flows can be driven
// without modal dialogs (tests install their own answers).
#pragma once

#include <QString>

class QWidget;

class QTarvolinWindowPrompts {
public:
    virtual ~QTarvolinWindowPrompts() = default;

    // An existing file's name, or empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    // A name to write to, or empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                 const QString& filter);
    // A warning with one OK button.
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    // Whether the existing file may be replaced.
    virtual bool confirmReplace(QWidget* parent, const QString& title, const QString& text);

    // The prompts in use: the real dialogs unless others were installed.
    static QTarvolinWindowPrompts* current();
    // Not owned; null brings back the real dialogs.
    static void install(QTarvolinWindowPrompts* prompts);
};

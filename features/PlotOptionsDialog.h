// The plot settings dialogs: per axis a variable and the two ends of its
// range, as free text. OK copies every field into the plot's settings;
// Cancel leaves them as they were. Nothing is checked here: the texts are
// read as mathematics only when the plot is computed. A plot that asks again
// because a range it needs is still empty passes the message that says so,
// shown above the fields.
#pragma once

#include <QDialog>

struct E2dPlotSettings;
struct E3dPlotSettings;
class QGridLayout;
class QLineEdit;

class Plot2dOptionsDialog : public QDialog {
    Q_OBJECT

public:
    Plot2dOptionsDialog(E2dPlotSettings* settings, QWidget* parent, const QString& message = QString());

public slots:
    void accept() override;

private:
    E2dPlotSettings* settings_; // the plot's, not owned
    QLineEdit* edits_[6] = {};
};

class Plot3dOptionsDialog : public QDialog {
    Q_OBJECT

public:
    Plot3dOptionsDialog(E3dPlotSettings* settings, QWidget* parent, const QString& message = QString());

public slots:
    void accept() override;

private:
    E3dPlotSettings* settings_; // the plot's, not owned
    QLineEdit* edits_[9] = {};
};

// The plot settings dialogs: per axis a variable and the two ends of its
// range, as free text. OK copies every field into the plot's settings unless
// a range cannot be drawn (a bound that is no number, a minimum not below its
// maximum, or a range the engine refused as it stands): then the dialog
// stays open with everything as typed, says why under that axis and puts
// the keyboard on the field to mend. A range left
// empty is accepted; the plot asks for it when it needs it, and a dialog
// shown again for that passes the message that says so, shown above the
// fields. Cancel leaves the settings as they were.
#pragma once

#include "features/PlotRanges.h"

#include <QDialog>

struct E2dPlotSettings;
struct E3dPlotSettings;
class QGridLayout;
class QLabel;
class QLineEdit;

class Plot2dOptionsDialog : public QDialog {
    Q_OBJECT

public:
    Plot2dOptionsDialog(E2dPlotSettings* settings, QWidget* parent, const QString& message = QString(),
                        PlotRanges::Refusals refused = PlotRanges::Refusals());

public slots:
    void accept() override;

private:
    E2dPlotSettings* settings_; // the plot's, not owned
    PlotRanges::Refusals refused_;
    QLineEdit* edits_[6] = {};
    QLabel* messages_[2] = {}; // why a range cannot be drawn, per axis
};

class Plot3dOptionsDialog : public QDialog {
    Q_OBJECT

public:
    Plot3dOptionsDialog(E3dPlotSettings* settings, QWidget* parent, const QString& message = QString(),
                        PlotRanges::Refusals refused = PlotRanges::Refusals());

public slots:
    void accept() override;

private:
    E3dPlotSettings* settings_; // the plot's, not owned
    PlotRanges::Refusals refused_;
    QLineEdit* edits_[9] = {};
    QLabel* messages_[3] = {}; // why a range cannot be drawn, per axis
};

// Where Maxima lies, the preferred port of its connection, the rule file,
// the translation of e and i, and how long one calculation may take. The
// dialog only collects the choices; the gateway stores them when the dialog
// is accepted.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

class MaximaOptionsDialog : public QDialog {
    Q_OBJECT

public:
    MaximaOptionsDialog(const QString& path, int port, QString rulesPath, QString defaultRulesPath,
                        bool translate, QWidget* parent = nullptr);

    QString path() const { return path_; }
    quint16 port() const { return port_; }
    QString rulesPath() const { return rulesPath_; }
    bool translate() const { return translate_; }
    // The time limit of one calculation, in whole seconds.
    void setTimeLimit(int seconds);
    int timeLimit() const { return timeLimit_; }

    // The range the time limit field offers: a second to a day.
    static constexpr int kShortestTimeLimit = 1;
    static constexpr int kLongestTimeLimit = 24 * 60 * 60;

    // A port text as a port: 0 when it is no unsigned 16-bit decimal number.
    static quint16 portFromText(const QString& text);

public slots:
    void changePath();
    void defaultRulesPath();
    void changeRulesPath();
    void accept() override;

private:
    QLineEdit* pathText_ = nullptr;
    QLineEdit* portText_ = nullptr;
    QLineEdit* rulesPathText_ = nullptr;
    QCheckBox* translateCheck_ = nullptr;
    QSpinBox* timeLimitSpin_ = nullptr;
    QString path_;
    quint16 port_;
    QString rulesPath_;
    QString defaultRulesPath_;
    bool translate_;
    int timeLimit_ = 0;
};

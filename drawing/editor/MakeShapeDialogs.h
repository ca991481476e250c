// The small dialogs the tools ask before they create: the coordinates of a
// vertex, the label and kind of a state, the label of a transition.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class MakeVertexDialog : public QDialog {
    Q_OBJECT
public:
    explicit MakeVertexDialog(QWidget* parent);

    QLineEdit* xEdit() const { return xEdit_; }
    QLineEdit* yEdit() const { return yEdit_; }

private:
    QLineEdit* xEdit_;
    QLineEdit* yEdit_;
    QPushButton* okButton_;
};

class MakeStateDialog : public QDialog {
    Q_OBJECT
public:
    explicit MakeStateDialog(QWidget* parent);

    bool isFinalState() const { return finalState_; }
    bool isStartState() const { return startState_; }
    const QString& getLabel() const { return label_; }

public slots:
    void accept() override;

private:
    bool finalState_ = false;
    bool startState_ = false;
    QString label_;
    QLineEdit* labelEdit_;
    QCheckBox* startCheck_;
    QCheckBox* finalCheck_;
};

class MakeTransitionDialog : public QDialog {
    Q_OBJECT
public:
    explicit MakeTransitionDialog(QWidget* parent);

    QString getLabel() const;

public slots:
    void epsilon();
    void arrow();
    void space();

private:
    QLineEdit* labelEdit_;
};

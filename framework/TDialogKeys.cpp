// The show-time work of TDialogKeys: an event filter owned by the dialog.
#include "framework/TDialogKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

void selectText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

QPushButton* acceptButtonOf(QDialog* dialog)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                if (auto* push = qobject_cast<QPushButton*>(button))
                    return push;
    return nullptr;
}

class StartInField : public QObject {
public:
    StartInField(QDialog* dialog, QWidget* field, QPushButton* accept)
        : QObject(dialog), dialog_(dialog), field_(field), accept_(accept)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The dialog's own show event comes after its children's, so the
        // button box has made its choice of default by now and this one
        // stands; the window is not active yet, so the focus set here is
        // the one it takes when it becomes active.
        if (watched == dialog_ && event->type() == QEvent::Show) {
            QPushButton* accept = accept_ ? accept_.data() : acceptButtonOf(dialog_);
            if (accept)
                accept->setDefault(true);
            if (field_) {
                field_->setFocus(Qt::OtherFocusReason);
                selectText(field_);
            }
        }
        return false;
    }

private:
    QDialog* dialog_;
    QPointer<QWidget> field_;
    QPointer<QPushButton> accept_;
};

} // namespace

void TDialogKeys::startInField(QDialog* dialog, QWidget* field, QPushButton* accept)
{
    new StartInField(dialog, field, accept);
}

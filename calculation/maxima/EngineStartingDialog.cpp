// The start-up notice: one line of text in a small window.
#include "calculation/maxima/EngineStartingDialog.h"

#include <QLabel>

EngineStartingDialog::EngineStartingDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EngineStartingDialog"));
    resize(244, 56);
    setWindowTitle(tr("Engine Startup"));
    auto* label = new QLabel(tr("Maxima is starting. Please wait..."), this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(20, 20, 341, 16);
}

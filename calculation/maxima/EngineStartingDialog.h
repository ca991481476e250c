// The notice shown, without modality, while Maxima starts and answers its
// start-up commands; the gateway hides it when the engine is ready or failed.
#pragma once

#include <QDialog>

class EngineStartingDialog : public QDialog {
    Q_OBJECT

public:
    explicit EngineStartingDialog(QWidget* parent = nullptr);
};

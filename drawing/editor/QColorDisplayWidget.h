// A colour swatch for the drawing dialogs: it fills whatever cell it is given
// with one colour, so the user sees the line, fill or grid colour chosen.
#pragma once

#include <QColor>
#include <QWidget>

class QColorDisplayWidget : public QWidget {
    Q_OBJECT
public:
    explicit QColorDisplayWidget(QWidget* parent = nullptr);

    void setColor(const QColor& colour);
    const QColor& getColor() const { return colour_; }
    QSize sizeHint() const override { return QSize(40, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_{Qt::black};
};

// Asks the user for a colour over the dialog; an invalid answer (Cancel)
// leaves the colour as it was. True when the colour changed.
bool pickSwatchColor(QWidget* dialog, QColor& colour, QColorDisplayWidget* swatch);

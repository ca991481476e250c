// The pile floater: shows the pile of the last vertex drag and hands the
// presses, drags and releases made on it to the pile in widget pixels. It
// never owns the pile; the drawing hands it a new one or none whenever it
// replaces or deletes its own.
#pragma once

#include <QWidget>

class DDrawingEnvironment;
class DPile;

class QPileDisplayWidget : public QWidget {
    Q_OBJECT
public:
    explicit QPileDisplayWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void displayDrawer(DDrawingEnvironment* drawing);
    void displayPile(DPile* pile);
    void clearDisplay();
    DPile* getPile() const { return pile_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void erase(QPainter* painter);

private:
    DPile* pile_ = nullptr;
    bool pressed_ = false;
};

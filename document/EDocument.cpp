// The stand-in document root: an empty page sized from the magnification, a
// caret at its start that answers no edit command (nothing can be edited yet,
// so every edit action stays disabled), and change propagation to the window.
#include "document/EDocument.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "document/ESelection.h"

#include "document/EGraphics.h"

#include <QPainter>

namespace {

// Height of the empty first line, in fixed points.
constexpr int kLineFixedPoints = 16;

class EHomeCaret : public ESelection {
public:
    explicit EHomeCaret(EDocument* document) : document_(document) {}

    void draw(EGraphics* graphics) const override
    {
        if (isVisible())
            graphics->getPainter()->fillRect(document_->homeCaretRect(), Qt::black);
    }
    QRegion regionForm() const override { return QRegion(document_->homeCaretRect()); }
    bool isExtended() const override { return false; }
    bool containsPoint(const QPoint&) override { return false; }
    bool canExtend() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return {}; }
    // The empty page has nothing to cut, copy, paste or select.
    bool respondsToCommand(int commandId) override { return TEventLocus::respondsToCommand(commandId); }
    TEventHandler* getNextHandler() const override { return document_; }

private:
    EDocument* document_;
};

} // namespace

EDocument::EDocument() = default;

EDocument::~EDocument() = default;

void EDocument::markChanged(bool changed)
{
    needsLayout_ = true;
    if (!changed)
        return;
    modified_ = true;
    if (view_ && view_->getWindow())
        view_->getWindow()->documentWasModified();
}

void EDocument::setMagnification(float magnification)
{
    magnification_ = magnification;
    invalidateLayout();
    markChanged(true);
    if (view_)
        view_->update();
}

void EDocument::computeLayout(EGraphics* graphics)
{
    margin_ = 2 * graphics->spacing();
    const int line = graphics->scaleFixedPoints(kLineFixedPoints, false);
    size_ = QSize(graphics->getRightEdge() - graphics->getLeftEdge(), line + 2 * margin_);
    caretRect_ = QRect(margin_, margin_, qMax(1, graphics->scaleFixedPoints(1, true)), line);
    needsLayout_ = false;
}

void EDocument::draw(EGraphics* graphics, const QRect& update) const
{
    graphics->getPainter()->fillRect(update.intersected(QRect(QPoint(0, 0), size_)), Qt::white);
}

boost::shared_ptr<ESelection> EDocument::getHomeInsertion()
{
    return boost::shared_ptr<ESelection>(new EHomeCaret(this));
}

TTracker* EDocument::reactToMouse(QTarvolinWidget*, const QPoint&, bool, bool) { return nullptr; }

TCursor EDocument::classifyCursor(QTarvolinWidget*, const QPoint&, bool) const { return TCursor::textCursor(); }

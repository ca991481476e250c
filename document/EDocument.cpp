// The stand-in document root: an empty page sized from the magnification, a
// caret at its start that answers no edit command (nothing can be edited yet,
// so every edit action stays disabled), and change propagation to the window.
#include "document/EDocument.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "document/ESelection.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// Page geometry of the empty document, in points, before magnification.
constexpr double kPrintableWidth = 504.0;
constexpr double kMarginPoints = 12.0;
constexpr double kLinePoints = 18.0;

class EHomeCaret : public ESelection {
public:
    explicit EHomeCaret(EDocument* document) : document_(document) {}

    void draw(EGraphics*) const override {}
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

void EDocument::computeLayout(const QPaintDevice* device)
{
    const double dpi = device ? device->logicalDpiX() : 96.0;
    const double scale = dpi / 72.0 * magnification_;
    margin_ = int(kMarginPoints * scale + 0.5);
    const int width = int(kPrintableWidth * scale + 0.5) + 2 * margin_;
    const int line = int(kLinePoints * scale + 0.5);
    size_ = QSize(width, line + 2 * margin_);
    caretRect_ = QRect(margin_, margin_, 1, line);
    needsLayout_ = false;
}

void EDocument::draw(QPainter* painter, const QRect& update) const
{
    painter->fillRect(update.intersected(QRect(QPoint(0, 0), size_)), Qt::white);
}

boost::shared_ptr<ESelection> EDocument::getHomeInsertion()
{
    return boost::shared_ptr<ESelection>(new EHomeCaret(this));
}

TTracker* EDocument::reactToMouse(QTarvolinWidget*, const QPoint&, bool, bool) { return nullptr; }

TCursor EDocument::classifyCursor(QTarvolinWidget*, const QPoint&, bool) const { return TCursor::textCursor(); }

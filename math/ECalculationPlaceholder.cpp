// The placeholder's message is a component list the caret never enters; it is
// not reported as a slot, so size levels do not reach it either.
#include "math/ECalculationPlaceholder.h"
#include "math/MScriptForms.h"

#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EStandIns.h"
#include "document/ETeXWriter.h"
#include "document/ETextContainer.h"
#include "document/TextStream.h"
#include "framework/TView.h"
#include "math/MSlot.h"

namespace {
ECalculationPlaceholder::ResultCommandMaker& resultCommandMaker()
{
    static ECalculationPlaceholder::ResultCommandMaker maker;
    return maker;
}
} // namespace

void ECalculationPlaceholder::setResultCommandMaker(ResultCommandMaker maker)
{
    resultCommandMaker() = std::move(maker);
}

void ECalculationPlaceholder::Handle::calculationDone(ScriptNode* result) const
{
    if (ECalculationPlaceholder* p = get())
        p->calculationDone(result);
}

void ECalculationPlaceholder::Handle::calculationCanceled() const
{
    if (ECalculationPlaceholder* p = get())
        p->calculationCanceled();
}

void ECalculationPlaceholder::Handle::calculationFailed(const QString& message) const
{
    if (ECalculationPlaceholder* p = get())
        p->calculationFailed(message);
}

ECalculationPlaceholder::ECalculationPlaceholder(TView* owner)
    : view_(owner), working_(true), link_(std::make_shared<ECalculationPlaceholder*>(this))
{
    setMessage(QStringLiteral("Working..."));
    // Its answer takes its place through no undo step: the carets and ranges
    // the steps keep beside it move with it then.
    EStandIns::add(this);
}

ECalculationPlaceholder::ECalculationPlaceholder() : link_(std::make_shared<ECalculationPlaceholder*>(this))
{
    setMessage(QStringLiteral("Canceled"));
}

ECalculationPlaceholder::~ECalculationPlaceholder()
{
    EStandIns::remove(this);
    *link_ = nullptr;
    delete messageList_;
}

void ECalculationPlaceholder::setMessage(QString const& text)
{
    delete messageList_;
    messageList_ = MSlot::adopt(new ECompList(text), this, kGrayFrameBox);
}

QString ECalculationPlaceholder::message() const
{
    return messageList_->stringForm();
}

EElement* ECalculationPlaceholder::clone(TResolver*)
{
    auto* copy = new ECalculationPlaceholder();
    copy->view_ = view_;
    return copy;
}

void ECalculationPlaceholder::writeToText(TextStream* out) const
{
    out->writeString("Calculation");
}

void ECalculationPlaceholder::exportToTeX(ETeXWriter* out) const
{
    out->writeString("Calculation");
}

void ECalculationPlaceholder::invalidateLayout()
{
    messageList_->invalidateLayout();
    changed_ = true;
}

void ECalculationPlaceholder::calculationDone(ScriptNode* result)
{
    auto* parent = dynamic_cast<ETextContainer*>(getParent());
    if (!parent || !working_ || !view_ || !resultCommandMaker())
        return;
    int i = parent->indexOf(this);
    if (i < 0)
        return;
    // A placeholder only lives as long as its document (or the undo stack
    // beside it), so the document's view is alive whenever this runs.
    EDocument* document = parent->getDocument();
    TView* target = document ? document->getView() : nullptr;
    if (!target)
        return;
    working_ = false;
    if (TTarvolinCommand* command = resultCommandMaker()(parent->rangeToSelection(i, i + 1), result))
        target->postCommand(command);
}

void ECalculationPlaceholder::calculationCanceled()
{
    if (!working_)
        return;
    working_ = false;
    failureHandler_ = nullptr;
    EStandIns::remove(this);
    showMessage(QStringLiteral("Canceled"));
}

void ECalculationPlaceholder::calculationFailed(const QString& text)
{
    if (!working_)
        return;
    working_ = false;
    EStandIns::remove(this);
    FailureHandler handler = std::move(failureHandler_);
    failureHandler_ = nullptr;
    if (handler && handler(this, text))
        return;
    showMessage(text);
}

void ECalculationPlaceholder::showMessage(const QString& text)
{
    setMessage(text);
    markChanged(true);
    // Nothing else repaints: the outcome arrives on its own, not after an
    // edit of the user's.
    EDocument* document = getDocument();
    if (TView* view = document ? document->getView() : nullptr)
        view->invalidate();
}

void ECalculationPlaceholder::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    messageList_->computeLayout(g);
    coreAscent_ = messageList_->getAscent();
    coreDescent_ = messageList_->getDescent();
    coreWidth_ = messageList_->getWidth();
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void ECalculationPlaceholder::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    messageList_->setBasepoint(basepoint_);
}

void ECalculationPlaceholder::draw(EGraphics* g)
{
    messageList_->draw(g);
}

ScriptObject* ECalculationPlaceholder::getScriptForm(ScriptPosition* position)
{
    return MScriptForms::unknown(position);
}

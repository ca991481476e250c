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

#include <algorithm>

namespace {
ECalculationPlaceholder::ResultCommandMaker& resultCommandMaker()
{
    static ECalculationPlaceholder::ResultCommandMaker maker;
    return maker;
}

// The placeholders that hold an answer: few, and almost always none.
std::vector<ECalculationPlaceholder*>& holding()
{
    static std::vector<ECalculationPlaceholder*> placeholders;
    return placeholders;
}

void dropHolding(ECalculationPlaceholder* placeholder)
{
    std::vector<ECalculationPlaceholder*>& all = holding();
    all.erase(std::remove(all.begin(), all.end(), placeholder), all.end());
}
} // namespace

void ECalculationPlaceholder::setResultCommandMaker(ResultCommandMaker maker)
{
    resultCommandMaker() = std::move(maker);
}

bool ECalculationPlaceholder::Handle::calculationDone(ScriptNode* result) const
{
    ECalculationPlaceholder* p = get();
    return p && p->calculationDone(result);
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
    dropHolding(this);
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

bool ECalculationPlaceholder::calculationDone(ScriptNode* result)
{
    auto* parent = dynamic_cast<ETextContainer*>(getParent());
    if (!parent || !working_ || !view_ || !resultCommandMaker())
        return false;
    int i = parent->indexOf(this);
    if (i < 0)
        return false;
    // A placeholder only lives as long as its document (or the undo stack
    // beside it), so the document's view is alive whenever this runs.
    EDocument* document = parent->getDocument();
    TView* target = document ? document->getView() : nullptr;
    if (!target)
        return false;
    working_ = false;
    if (TTarvolinCommand* command = resultCommandMaker()(parent->rangeToSelection(i, i + 1), result))
        target->postArrival(command);
    return true;
}

void ECalculationPlaceholder::holdAnswer(ECompList* answer)
{
    if (!working_) {
        delete answer;
        return;
    }
    working_ = false;
    failureHandler_ = nullptr;
    delete messageList_;
    messageList_ = MSlot::adopt(answer, this, kGrayFrameBox);
    holdsAnswer_ = true;
    holding().push_back(this);
    // It stays a stand-in: the carets and ranges noted beside it when it is
    // back move on by the answer that takes its place.
    markChanged(true);
}

std::vector<ETextComp*> ECalculationPlaceholder::takeHeldAnswer()
{
    std::vector<ETextComp*> answer;
    if (!holdsAnswer_)
        return answer;
    while (messageList_->getCount() > 0)
        answer.push_back(messageList_->removeElement(0));
    holdsAnswer_ = false;
    dropHolding(this);
    return answer;
}

void ECalculationPlaceholder::layInHeldAnswers(EDocument* document)
{
    if (holding().empty() || !document || !document->getView() || !resultCommandMaker())
        return;
    // Each answer laid in takes its placeholder off the list.
    const std::vector<ECalculationPlaceholder*> held = holding();
    for (ECalculationPlaceholder* placeholder : held) {
        const std::vector<ECalculationPlaceholder*>& now = holding();
        if (std::find(now.begin(), now.end(), placeholder) == now.end())
            continue;
        auto* parent = dynamic_cast<ETextContainer*>(placeholder->getParent());
        const int i = parent ? parent->indexOf(placeholder) : -1;
        if (i < 0 || parent->getDocument() != document)
            continue;
        if (TTarvolinCommand* command = resultCommandMaker()(parent->rangeToSelection(i, i + 1), nullptr))
            document->getView()->postArrival(command);
    }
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

// The stand-in for a pending calculation's result: it reads "Working..." until
// the result replaces it, or "Canceled" when the calculation is cancelled. A
// failed calculation gives its placeholder back to whoever placed it, who
// takes it away and says why; one nobody takes away shows the failure's text.
// The calculation reaches it only through a Handle, which goes dead when the
// placeholder is deleted. A placeholder out of the document when its result
// comes (deleted and kept for undo, or its step undone) holds the answer, and
// lays it in where it stands once an Undo or Redo has brought it back.
#pragma once

#include "math/MSlot.h"

#include "document/EStructComp.h"

#include <functional>
#include <memory>
#include <vector>

class ECompList;
class EDocument;
class TView;
class ScriptNode;

class ECalculationPlaceholder : public EStructComp {
public:
    // The command that lays a result into the document in place of a range
    // (the calculation core installs it).
    using ResultCommandMaker =
        std::function<TTarvolinCommand*(boost::shared_ptr<EEditorSelection> range, ScriptNode* result)>;
    static void setResultCommandMaker(ResultCommandMaker maker);
    // Called once, on the GUI thread, when the calculation fails; answers
    // whether it took the placeholder out of its paragraph. It must not
    // delete the placeholder, which is still running.
    using FailureHandler = std::function<bool(ECalculationPlaceholder* placeholder, const QString& message)>;

    // What a calculation keeps of its placeholder: calls that arrive after the
    // placeholder was deleted do nothing.
    class Handle {
    public:
        Handle() = default;
        bool isAlive() const { return link_ && *link_; }
        ECalculationPlaceholder* get() const { return link_ ? *link_ : nullptr; }
        bool calculationDone(ScriptNode* result) const;
        void calculationCanceled() const;
        void calculationFailed(const QString& message) const;

    private:
        friend class ECalculationPlaceholder;
        explicit Handle(std::shared_ptr<ECalculationPlaceholder*> link) : link_(std::move(link)) {}
        std::shared_ptr<ECalculationPlaceholder*> link_;
    };

    explicit ECalculationPlaceholder(TView* view);
    // No view and no calculation behind it: it reads "Canceled".
    ECalculationPlaceholder();
    ~ECalculationPlaceholder() override;

    // A copy has no calculation that could ever report to it, so it reads
    // "Canceled" rather than "Working..." forever.
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagCalc; }
    void writeTo(TOutStream*) override {}
    void readFrom(TInStream*) override {}
    void readFromLegacy(TLegacyInStream*) override {}
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    int getLexemeCode() const override { return 0; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    void setDownSize(short) override {}
    void invalidateLayout() override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    // The view that started the calculation; the result goes to whichever view
    // shows the placeholder's document when it arrives.
    TView* getView() const { return view_; }
    Handle handle() const { return Handle(link_); }
    QString message() const;
    bool isWorking() const { return working_; }

    // The outcomes arrive on the GUI thread. A result goes to the document
    // through the result command, which takes it over; false when the
    // placeholder is not in a shown document now (its insertion undone, or
    // deleted by the user and kept for undo), and then nothing is done with
    // the result.
    bool calculationDone(ScriptNode* result);
    // Cancelled, the placeholder reads "Canceled" wherever it is.
    void calculationCanceled();
    // The answer of a calculation that ended while the placeholder was out of
    // the document, built then (its tree lives only as long as the engine's
    // arena): the placeholder shows it as its message and takes it in place
    // when it is back in its document. Takes over the list.
    void holdAnswer(ECompList* answer);
    // The held answer's components, for the result command that puts them in
    // the placeholder's place; empty when it holds none.
    std::vector<ETextComp*> takeHeldAnswer();
    // Lays in the answers that placeholders of the document hold and that
    // stand in it again, each through the result command (with no result),
    // outside the undo history as any answer. The view calls it after each
    // step done, undone or redone.
    static void layInHeldAnswers(EDocument* document);
    // The calculation ended in an error: the failure handler takes the
    // placeholder away, or else the error's text replaces "Working...".
    void calculationFailed(const QString& message);
    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

private:
    void setMessage(QString const& text);
    // The text in place of "Working...", laid out and painted anew.
    void showMessage(QString const& text);

    TView* view_ = nullptr; // never dereferenced: it may be gone by the time a result arrives
    ECompList* messageList_ = nullptr;
    bool working_ = false;
    bool holdsAnswer_ = false;
    FailureHandler failureHandler_;
    std::shared_ptr<ECalculationPlaceholder*> link_;
    MSlot::LayoutStamp layoutStamp_;
};

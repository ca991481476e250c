// Storage and computation of 2-D plots. The stored body holds the scale, the
// six range texts, the picture and the lists.
#include "features/E2dPlotter.h"

#include "features/PlotOptionsDialog.h"
#include "features/PlotRanges.h"

#include "calculation/GGateway.h"
#include "document/ECompList.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QCoreApplication>
#include <QPointer>

E2dPlotter::E2dPlotter() : EPlotter(QPixmap(), 90.0f)
{
    picture_ = getDefaultPixmap();
}

E2dPlotter::E2dPlotter(int lists) : E2dPlotter()
{
    for (int i = 0; i < lists; ++i)
        addExpression(new ECompList());
}

E2dPlotter::E2dPlotter(const E2dPlotSettings& settings, const QPixmap& picture, float scale)
    : EPlotter(picture, scale), settings_(settings)
{}

EElement* E2dPlotter::clone(TResolver* resolver)
{
    auto* copy = new E2dPlotter(settings_, picture_, scale_);
    cloneListsInto(copy, resolver);
    return copy;
}

void E2dPlotter::writeTo(TOutStream* out)
{
    out->writeFloat(scale_);
    for (const QString* s : {&settings_.xVar, &settings_.yVar, &settings_.xMin, &settings_.xMax,
                             &settings_.yMin, &settings_.yMax})
        out->writeQString(*s);
    out->writePixmap(picture_);
    writeLists(out);
}

void E2dPlotter::readFrom(TInStream* in)
{
    readScale(in);
    for (QString* s : {&settings_.xVar, &settings_.yVar, &settings_.xMin, &settings_.xMax, &settings_.yMin,
                       &settings_.yMax})
        *s = in->readQString();
    picture_ = in->readPixmap();
    readLists(in);
}

void E2dPlotter::readFromLegacy(TLegacyInStream* in)
{
    // No scale and no picture: the plot keeps its defaults until computed.
    readLegacyAxis(in, &settings_.xVar, &settings_.xMin, &settings_.xMax);
    readLegacyAxis(in, &settings_.yVar, &settings_.yMin, &settings_.yMax);
    readLegacyLists(in);
}

bool E2dPlotter::replot()
{
    if (!GGateway::getInstance())
        return false;
    if (!PlotRanges::drawable(settings_, refused_) && !mendRanges())
        return false;
    // The dialog's event loop may have stopped the engine or replaced it.
    GGateway* gateway = GGateway::getInstance();
    if (!gateway)
        return false;
    ScriptList* expressions = parsedExpressions();
    if (!expressions)
        return false;
    gateway->do2dPlot(this, &settings_, expressions);
    return true;
}

bool E2dPlotter::doPlotOptions()
{
    // Not on the stack: the window that parents it may close while it runs,
    // taking the dialog and this plot with it.
    // A plot asks while a range it needs is empty: shown again after an OK
    // that left it empty, the dialog says why.
    const bool rangeMissing = settings_.xMin.isEmpty() || settings_.xMax.isEmpty();
    const QString message = rangeMissing && rangeLeftEmpty_ ? QCoreApplication::translate(
                                "EPlotter", "The horizontal minimum and maximum are needed to plot.")
                                                            : QString();
    QPointer<Plot2dOptionsDialog> dialog =
        new Plot2dOptionsDialog(&settings_, dialogParent(), message, refused_);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return false;
    delete dialog;
    rangeLeftEmpty_ = accepted && (settings_.xMin.isEmpty() || settings_.xMax.isEmpty());
    return accepted;
}

QPixmap E2dPlotter::getDefaultPixmap() const
{
    return QPixmap(QStringLiteral(":/images/empty2dPlot.png"));
}

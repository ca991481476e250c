// Storage and computation of 3-D plots. The stored body holds the scale, the
// nine range texts, the picture and the lists.
#include "features/E3dPlotter.h"

#include "features/PlotOptionsDialog.h"
#include "features/PlotRanges.h"

#include "calculation/GGateway.h"
#include "document/ECompList.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QCoreApplication>
#include <QPointer>

E3dPlotter::E3dPlotter() : EPlotter(QPixmap(), 90.0f)
{
    picture_ = getDefaultPixmap();
}

E3dPlotter::E3dPlotter(int lists) : E3dPlotter()
{
    for (int i = 0; i < lists; ++i)
        addExpression(new ECompList());
}

E3dPlotter::E3dPlotter(const E3dPlotSettings& settings, const QPixmap& picture, float scale)
    : EPlotter(picture, scale), settings_(settings)
{}

EElement* E3dPlotter::clone(TResolver* resolver)
{
    auto* copy = new E3dPlotter(settings_, picture_, scale_);
    cloneListsInto(copy, resolver);
    return copy;
}

void E3dPlotter::writeTo(TOutStream* out)
{
    out->writeFloat(scale_);
    for (const QString* s :
         {&settings_.xVar, &settings_.yVar, &settings_.zVar, &settings_.xMin, &settings_.xMax,
          &settings_.yMin, &settings_.yMax, &settings_.zMin, &settings_.zMax})
        out->writeQString(*s);
    out->writePixmap(picture_);
    writeLists(out);
}

void E3dPlotter::readFrom(TInStream* in)
{
    readScale(in);
    for (QString* s : {&settings_.xVar, &settings_.yVar, &settings_.zVar, &settings_.xMin, &settings_.xMax,
                       &settings_.yMin, &settings_.yMax, &settings_.zMin, &settings_.zMax})
        *s = in->readQString();
    picture_ = in->readPixmap();
    readLists(in);
}

void E3dPlotter::readFromLegacy(TLegacyInStream* in)
{
    // No scale and no picture: the plot keeps its defaults until computed.
    readLegacyAxis(in, &settings_.xVar, &settings_.xMin, &settings_.xMax);
    readLegacyAxis(in, &settings_.yVar, &settings_.yMin, &settings_.yMax);
    readLegacyAxis(in, &settings_.zVar, &settings_.zMin, &settings_.zMax);
    readLegacyLists(in);
}

bool E3dPlotter::replot()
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
    gateway->do3dPlot(this, &settings_, expressions);
    return true;
}

bool E3dPlotter::doPlotOptions()
{
    // Not on the stack: the window that parents it may close while it runs,
    // taking the dialog and this plot with it.
    // A plot asks while a range it needs is empty: shown again after an OK
    // that left it empty, the dialog says why.
    const bool rangeMissing = settings_.xMin.isEmpty() || settings_.xMax.isEmpty() || settings_.yMin.isEmpty()
                              || settings_.yMax.isEmpty();
    const QString message =
        rangeMissing && rangeLeftEmpty_
            ? QCoreApplication::translate("EPlotter", "The ranges of axes one and two are needed to plot.")
            : QString();
    QPointer<Plot3dOptionsDialog> dialog =
        new Plot3dOptionsDialog(&settings_, dialogParent(), message, refused_);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return false;
    delete dialog;
    rangeLeftEmpty_ = accepted
                      && (settings_.xMin.isEmpty() || settings_.xMax.isEmpty() || settings_.yMin.isEmpty()
                          || settings_.yMax.isEmpty());
    return accepted;
}

QPixmap E3dPlotter::getDefaultPixmap() const
{
    return QPixmap(QStringLiteral(":/images/empty3dPlot.png"));
}

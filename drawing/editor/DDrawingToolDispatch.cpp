// Tool dispatch and the drawing menu's dialogs. These bodies are the least
// that keeps the drawing usable until the tools and dialogs land.
#include "drawing/editor/DDrawingEnvironment.h"

#include "drawing/editor/DFactory.h"

#include <QMessageBox>
#include <QString>

TTarvolinCommand* DDrawingEnvironment::createElement(int id)
{
    DFactory* factory = getFactory(id);
    if (!factory)
        return nullptr;
    if (factory->accepts(selectedShapes_.get(), graphics_))
        return factory->generate(selectedShapes_.get(), this, getCenterPoint());
    showErrorMessage(factory->complain());
    return nullptr;
}

void DDrawingEnvironment::showErrorMessage(const std::string& text)
{
    QMessageBox box;
    box.setText(QString::fromLatin1(text.c_str()));
    box.exec();
}

DPoint DDrawingEnvironment::getCenterPoint() const
{
    return graphics_.getCenterPoint();
}

TTarvolinCommand* DDrawingEnvironment::handleNewPlot(TView*, ECompList*)
{
    return nullptr;
}

void DDrawingEnvironment::handlePropertiesDialog() {}

void DDrawingEnvironment::handleColorDialog() {}

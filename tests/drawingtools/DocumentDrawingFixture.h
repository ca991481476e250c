// A drawing inserted into a shown document from the Element menu, laid out,
// with every drawing tool registered: presses reach it through the document
// as the window hands them on, and its commands run on the view's stack.
#pragma once

#include "document/EParagraph.h"
#include "drawing/editor/DDrawingCommands.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingTools.h"
#include "drawing/editor/DrawingSelection.h"
#include "drawing/model/DCurve.h"
#include "framework/TCommandIds.h"
#include "math/MConstructs.h"
#include "tests/document/DocModelSupport.h"
#include "tests/edit/DrawingViewSupport.h"

#include <memory>

class DocumentDrawingFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        docmodel::startModel();
        DCurve::initDCurve();
        DDrawingEnvironment::registerMaker();
        DDrawingCommands::registerTable();
        MConstructs::registerMakers();
        static bool tools = false;
        if (!tools) {
            DDrawingTools::registerAll();
            DDrawingEnvironment::init();
            tools = true;
        }
        view = std::make_unique<ScenarioView>(std::make_unique<EDocument>());
        paragraph = static_cast<EParagraph*>(view->getDocument()->getFlow()->getElement(0));
        view->setSelection(paragraph->positionToInsertion(0), true);
        view->command(CommandId::Drawing);
        drawing = dynamic_cast<DDrawingEnvironment*>(paragraph->getComponent(0));
        ASSERT_NE(drawing, nullptr);
        layOut();
        frame = drawing->getCoreLocation();
        // A press inside makes the drawing current, as the first click does.
        view->click(frame.topLeft() + QPoint(5, 5));
        ASSERT_TRUE(drawingSelection());
    }
    void TearDown() override { view.reset(); }

    // Lays the document out again, as the window does before it paints, so
    // labels and the drawing's area are where a press finds them.
    void layOut()
    {
        docmodel::layOut(view->getDocument());
        drawing->pictureForm();
    }
    DPoint model(const QPoint& p) const { return drawing->getDrawingGraphics().logicalToModel(p); }
    QPoint logical(const DPoint& m) const { return drawing->getDrawingGraphics().modelToLogical(m); }
    boost::shared_ptr<DrawingSelection> drawingSelection() const
    {
        return boost::dynamic_pointer_cast<DrawingSelection>(view->getSelection());
    }

    std::unique_ptr<ScenarioView> view;
    EParagraph* paragraph = nullptr;
    DDrawingEnvironment* drawing = nullptr;
    QRect frame;
};

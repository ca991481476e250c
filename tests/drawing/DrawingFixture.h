// A drawing built through the model for the drawing tests: vertices and
// segments added as top-level shapes, holders added and registered, and the
// drag and static solvers run on it.
#pragma once

#include "document/EInlineModel.h"
#include "document/MissingMarker.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"

#include <gtest/gtest.h>
#include <memory>

class DrawingFixture : public ::testing::Test {
protected:
    // Styles and element makers, for label math and stored drawings.
    static void SetUpTestSuite()
    {
        EInlineModel::startUp();
        MissingMarker::registerMaker();
        DCurve::initDCurve();
        DDrawingEnvironment::registerMaker();
    }

    DVertex* vertex(double x, double y)
    {
        auto* v = new DVertex(x, y);
        drawing->addShape(v);
        return v;
    }
    // A segment between two new vertices; its ends are owned by it.
    DSegment* segment(double x1, double y1, double x2, double y2)
    {
        auto* s = new DSegment(new DVertex(x1, y1), new DVertex(x2, y2));
        drawing->addShape(s);
        return s;
    }
    // Parses every label again; the set of variables it answers is dropped.
    static void resolve(DDrawingEnvironment* d)
    {
        std::unique_ptr<DSet<DVariable*>> marked(d->resolveLabels());
    }

    template <class H>
    H* hold(H* holder)
    {
        drawing->addConstraintHolder(holder);
        return holder;
    }

    std::unique_ptr<DDrawingEnvironment> drawing = std::make_unique<DDrawingEnvironment>();
};

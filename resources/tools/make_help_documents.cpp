// Writes the Help menu's two documents, "Read Me First.tvdc" (a short tour)
// and "Gallery.tvdc" (one example of every construct and feature, with two
// slides), through the document model and the document file writer, so they
// always open in the program that was built with them. Both are laid out for
// the width of the window the program opens with.
// Usage: make_help_documents <folder>
#include "app/TDocumentFile.h"
#include "app/TResources.h"
#include "app/TStartup.h"
#include "document/ECompList.h"
#include "document/EComponentGroup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/ETextFlow.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DStateFactories.h"
#include "drawing/editor/DTransitionTracker.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertex.h"
#include "export/EWebExportPrefs.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/EHTMLSection.h"
#include "features/ELink.h"
#include "features/EPictureHolder.h"
#include "features/EQuery.h"
#include "features/ERecordingEntry.h"
#include "features/ERecordingSection.h"
#include "features/ESlideShow.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MMatrix.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// A slot of math typed as text.
ECompList* mathList(const QString& text)
{
    // The slot comes from a plain new. Callers hand it to a component's constructor, or, for the
    // integrand in writeGallery, add to it first.
    return new ECompList(text);
}

// The one component of a one-character math text.
ETextComp* mathChar(const QString& text)
{
    // The list dies when the call ends, so the component is taken out of it, not just looked up.
    // Only the first one is taken: a text that makes several components would lose the others with
    // the list, so longer texts go through mathList instead.
    ECompList list(text);
    return list.takeComponent(0);
}

// Appends the components of a math text to a slot.
void appendMath(ECompList* slot, const QString& text)
{
    ECompList made(text);
    // Index 0 each time, because every take removes the front component and the next one moves up.
    // The loop ends when the emptied list gives a null pointer.
    while (ETextComp* c = made.takeComponent(0))
        slot->appendElement(c);
}

// The page width, in points, of both documents: narrower than the default
// page of 504 points, so that at the default magnification they fit the
// window the program opens with even on a screen too narrow for a default
// page (800 pixels at 100 dots per inch), where that window is as wide as
// the screen.
constexpr int kHelpPageWidth = 456;

// Gathers one document in reading order: paragraphs and blocks go to the end of its flow, and
// slides are cut from that flow by position, so the order of calls is the order on the page.
// save() comes last and writes the document and slides together.
class Builder {
public:
    // The flow has to exist before the document that receives it, so it starts with a null parent
    // and is given the document as its parent in the body.
    Builder() : document_(new EDocument(helpPrefs(), new ETextFlow(nullptr, 100.0f)))
    {
        document_->getFlow()->setParent(document_.get());
    }

    // Static because the constructor calls it in its initialiser list, before any member exists.
    // Only the page width is set; the other preferences stay as they are constructed.
    static EDocumentPrefs helpPrefs()
    {
        EDocumentPrefs prefs;
        prefs.setPrintingPageWidth(kHelpPageWidth);
        return prefs;
    }

    // Puts the paragraph in the flow first and fills it afterwards. The returned pointer lets a
    // caller go on adding components to it, as the reference, picture, query and link paragraphs
    // do. Without text nothing is appended, which is how math() and display() start from a bare
    // paragraph.
    EParagraph* add(EParFormat::ParKind kind, const QString& text = QString())
    {
        auto* p = new EParagraph(kind);
        document_->getFlow()->appendElement(p);
        if (!text.isEmpty())
            p->appendPlainText(text);
        return p;
    }
    // Differs from add() with a text in that the characters go in through appendMathText, so
    // "a+b=c" becomes mathematics and not plain text.
    EParagraph* math(EParFormat::ParKind kind, const QString& text)
    {
        EParagraph* p = add(kind);
        p->appendMathText(text);
        return p;
    }
    // A displayed paragraph of the components in order.
    EParagraph* display(std::initializer_list<ETextComp*> components)
    {
        EParagraph* p = add(EParFormat::kDisplayed);
        for (ETextComp* c : components)
            p->appendComponent(c);
        return p;
    }
    // For blocks that are not paragraphs, here the HTML section and the recording. slide() passes
    // over them.
    void block(EDocBlock* b) { document_->getFlow()->appendElement(b); }
    // A slide of the paragraphs added since the last call.
    void slide()
    {
        // Walks the blocks from slideStart_ to the end of the flow. With slideStart_ at 40 and a
        // heading and a formula added since, blocks 40 and 41 go on the slide and the mark moves
        // to 42.
        ESlide* s = slides_.addEmptySlide();
        const std::vector<EDocBlock*>& blocks = document_->getFlow()->getBlocks();
        // The slide is given paragraph IDs, not the paragraphs, so they stay in the document's
        // flow and the slide only refers to them. The isParagraph test is what makes the cast
        // valid.
        for (size_t i = slideStart_; i < blocks.size(); ++i)
            if (blocks[i]->isParagraph())
                s->appendID(uint32_t(static_cast<EParagraph*>(blocks[i])->makeParagraphID()));
        // The mark moves past the skipped blocks too, so the next slide begins with whatever is
        // added after this call.
        slideStart_ = blocks.size();
    }
    // Needed before the first slide's paragraphs are added: slideStart_ begins at 0, and without
    // this call the first slide would take in every paragraph from the title on.
    void startSlides() { slideStart_ = document_->getFlow()->getBlocks().size(); }

    // Writes with default web export preferences. On failure the writer's reason goes to stderr
    // beside the path, and false travels back through writeReadMe or writeGallery to main's exit
    // code.
    bool save(const QString& path)
    {
        EWebExportPrefs web;
        QString reason;
        if (TDocumentFile::save(path, document_.get(), slides_, web, &reason))
            return true;
        std::fprintf(stderr, "make_help_documents: %s: %s\n", qPrintable(path), qPrintable(reason));
        return false;
    }

private:
    std::unique_ptr<EDocument> document_;
    ESlideShow slides_;
    size_t slideStart_ = 0;
};

using K = EParFormat;

// Adds the tour from top to bottom and saves it. It makes no slides, so the slide show saved with
// it is empty.
bool writeReadMe(const QString& path)
{
    // Menu commands are named as "Menu > Command" (the menu bar's own words,
    // without the "..." of a command that opens a dialog), so that a test can
    // check every one of them against the window's menus.
    Builder b;
    b.add(K::kTitle, QStringLiteral("Read Me First"));
    b.add(K::kText,
          QStringLiteral("Tarvolin is an editor for documents that mix text with mathematics laid out "
                         "as it is printed. This short tour names what to try first; Help > Sample "
                         "Documents opens the Gallery, which shows one example of each feature."));
    b.add(K::kSection, QStringLiteral("Typing"));
    // A new document's one paragraph is a displayed formula, so a title typed
    // at once would come out as centred italic mathematics.
    b.add(K::kText,
          QStringLiteral("A new document starts with a displayed formula: what you type there is "
                         "mathematics, centred and in italics. To type text, make the paragraph a text "
                         "paragraph first with Format > Paragraph (Ctrl+F3); Format > Title makes it the "
                         "document's title."));
    b.add(K::kText,
          QStringLiteral("Return starts a new paragraph: a text paragraph after a title, section or "
                         "heading, else one of the same kind. The other paragraph kinds (section, "
                         "heading, lists, numbered equations, source code) are chosen in the Format menu "
                         "as well, for example Format > Numbered Equation; Format > Plain Equation "
                         "(Ctrl+F4) makes a paragraph a displayed formula again."));
    b.add(K::kSection, QStringLiteral("Mathematics"));
    b.add(K::kText,
          QStringLiteral("The toolbar and the Element menu insert fractions, exponents, radicals, "
                         "integrals, sums, matrices and more, for example Element > Fraction; each is "
                         "edited in place. View > Show Symbols opens the palette of special characters."));
    // A student types '*' for a product, as on a calculator, and "**" for a
    // power: the tour says first how the program writes both.
    b.add(K::kText,
          QString::fromUtf8("A product is written with its factors side by side, as on paper: 2x, x sin(x); "
                            "between two numbers, with a middle dot from the palette (2\u00B73). A power is "
                            "written with ^ (x^2) or with Element > Exponent. A * is not read: x*sin(x) is a "
                            "syntax error, and the status bar names the * and where it stands."));
    b.math(K::kDisplayed, QStringLiteral("a+b=c"));
    b.add(K::kSection, QStringLiteral("Calculation"));
    b.add(K::kItemized,
          QStringLiteral("Choose an engine in Calculation > Engine, then Calculation > Start Engine."));
    b.add(K::kItemized, QStringLiteral("Select part of an equation: the status bar offers a rule."));
    b.add(K::kItemized,
          QStringLiteral("Shift+Return applies the first rule; the context menu lists the others."));
    // Round brackets after a name the program does not know read as a
    // product, so a reader trying an engine function that way gets a wrong
    // answer and no hint why.
    b.add(K::kItemized,
          QStringLiteral("To call an engine function by its name, put its arguments in square brackets: "
                         "taylor[sin(x), x, 0, 5] asks the engine for the Taylor polynomial of sin(x). "
                         "Round brackets after a name the program does not know read as a product: "
                         "taylor(x) is taylor times x."));
    // The arrow's escape stands in a narrow literal, so it is stored as bytes; fromUtf8 turns them
    // back into one character as long as the compiler encodes such literals as UTF-8.
    b.add(K::kItemized,
          QString::fromUtf8("A limit's arrow (\u2192) is on the palette of special characters: View > Show "
                            "Symbols, then the right arrow button. Element > Limit puts the caret in the "
                            "limit's lower slot; type x, the arrow and 0 there, then press Tab and type what "
                            "the limit is taken of."));
    b.add(K::kSection, QStringLiteral("Drawings, plots and slides"));
    b.add(K::kText,
          QStringLiteral("Element > Drawing inserts a drawing whose shapes stay tied by constraints "
                         "while you drag. Element > 2d Plot draws an expression through the engine. "
                         "Any paragraphs can be shown as slides: select them and choose Slides > New "
                         "Slide, then Slides > Start Slide Show; the arrow keys step and Escape ends "
                         "the show."));
    b.add(K::kSection, QStringLiteral("Printing and export"));
    b.add(K::kText,
          QStringLiteral("File > Page Setup sets the margins, the page numbering and the font size; "
                         "File > Print prints the document with page numbers, or writes it to a PDF "
                         "file. File > Export > LaTeX and File > Export > HTML write the document "
                         "for other programs."));
    return b.save(path);
}

// A recording of one step: x + 3 = 5 solved for x, played back as recorded.
ERecordingSection* recording()
{
    auto* section = new ERecordingSection;
    // Comes before the flow's element 0 is fetched, which is cast to a paragraph without a check.
    // The equation typed there is the one the recorded step starts from.
    section->initialState();
    static_cast<EParagraph*>(section->getOwnFlow()->getElement(0))->appendMathText(QStringLiteral("x+3=5"));
    // The same equation again as an expression tree: a "=" comparison of the sum x + 3 with 5.
    // Nothing here deletes the nodes; they belong to the registry main sets up, so this function
    // has to run while main's ScriptNodeStoreScope is alive.
    auto* step = new ScriptComparisonObject("=",
                                            new ScriptSumObject(std::vector<ScriptNode*>{
                                                new ScriptSymbolObject("x"), new ScriptNumberObject("3")}),
                                            new ScriptNumberObject("5"));
    section->recordComputation(kRecordEvaluate, QStringLiteral("Solve for x"), step, nullptr);
    // The result is written by hand, with no engine asked: x + 3 = 5 gives x = 5 - 3 = 2. A change
    // to the equation has to be made in the typed text, in the step and here.
    section->recordResult(
        new ScriptComparisonObject("=", new ScriptSymbolObject("x"), new ScriptNumberObject("2")));
    section->toggleRecording();
    return section;
}

// A picture for a plot element, drawn here from the plotted function the
// way the engine's plot looks (axes through the origin, one curve), so the
// Gallery shows its plots without an engine at build time.
QPixmap plot2dPicture()
{
    // Returns a QPixmap, which Qt allows only once the application object exists, so main creates
    // that before any document is built.
    const int w = 360, h = 220;
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill has to come before anything is drawn.
    image.fill(Qt::white);
    // Declared after the image so that it is destroyed first: a paint device must outlive the
    // painter working on it.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The x range matches the "-6" and "6" given to the plot's settings in writeGallery. The y
    // range leaves 0.2 above and below the sine's extremes of 1 and -1, so the curve does not
    // touch the edge.
    const double xMin = -6, xMax = 6, yMin = -1.2, yMax = 1.2;
    // Maps plot coordinates to pixels, with y turned round because pixel rows count downwards.
    // (-6, 1.2) lands on (0, 0), the origin on (179.5, 109.5), and the crest height y = 1 on row
    // 0.2 / 2.4 * 219 = 18.25.
    auto at = [&](double x, double y) {
        return QPointF((x - xMin) / (xMax - xMin) * (w - 1), (yMax - y) / (yMax - yMin) * (h - 1));
    };
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawLine(at(xMin, 0), at(xMax, 0));
    painter.drawLine(at(0, yMin), at(0, yMax));
    QPainterPath curve;
    // 240 segments, each 12 / 240 = 0.05 wide in x, or about 1.5 pixels. x is worked out from i
    // and not summed up, so rounding does not build up and the last point is at 6.
    for (int i = 0; i <= 240; ++i) {
        const double x = xMin + (xMax - xMin) * i / 240;
        // Without the moveTo the path would begin with a line from the picture's top left corner,
        // where an empty QPainterPath starts.
        if (i == 0)
            curve.moveTo(at(x, std::sin(x)));
        else
            curve.lineTo(at(x, std::sin(x)));
    }
    painter.setPen(QPen(QColor(0x20, 0x40, 0xc0), 2));
    painter.drawPath(curve);
    return QPixmap::fromImage(image);
}

// A wire frame of z = sin(x) cos(y) seen from above one corner.
QPixmap plot3dPicture()
{
    const int w = 360, h = 260;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Projects a point of the surface: x - y runs sideways, x + y runs down the picture and z
    // lifts the point. (0, 0) has z = 0 and lands on the centre, (180, 130); (3, 3) has z of about
    // -0.14 and lands near (180, 203). Sideways the grid spans 26 * 6 = 156 pixels either way,
    // from 24 to 336 of the 360.
    auto at = [&](double x, double y) {
        const double z = std::sin(x) * std::cos(y);
        return QPointF(w / 2 + 26 * (x - y), h / 2 + 11 * (x + y) - 48 * z);
    };
    painter.setPen(QPen(QColor(0x20, 0x40, 0xc0), 1));
    // 24 steps of 6 / 24 = 0.25 from -3 to 3, the same range as the 3-d plot's settings in
    // writeGallery. That makes 25 lines each way with 25 points on each.
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        const double u = -3 + 6.0 * i / n;
        QPolygonF row, column;
        for (int j = 0; j <= n; ++j) {
            const double v = -3 + 6.0 * j / n;
            // One inner pass collects two lines: row holds x at u while y runs, and column swaps
            // the arguments to hold y at u while x runs.
            row << at(u, v);
            column << at(v, u);
        }
        painter.drawPolyline(row);
        painter.drawPolyline(column);
    }
    return QPixmap::fromImage(image);
}

// Rows of a grid from texts, one per cell, column by column.
template <class Grid>
Grid* filled(Grid* grid, const std::vector<QString>& cells)
{
    size_t next = 0;
    // Texts are used up across a row before the next row begins: "a", "b", "c", "d" in a 2 by 2
    // grid give a b above c d. getList takes the column first and the row second. Too few texts
    // leave the last cells as they were, and surplus texts are ignored.
    for (int r = 0; r < grid->getRowCount(); ++r)
        for (int c = 0; c < grid->getColumnCount() && next < cells.size(); ++c)
            appendMath(grid->getList(c, r), cells[next++]);
    // Handing the grid back lets a call stand directly in the component list of display().
    return grid;
}

// A triangle with a fixed angle, a circle with a fixed radius and the plot
// y = a x x of a drawing variable, over a grid and axes.
DDrawingEnvironment* constrainedDrawing()
{
    auto* drawing = new DDrawingEnvironment;
    drawing->setShowGrid(true);
    drawing->setShowAxes(true);
    auto* triangle = new DTriangle(new DVertex(1, 0), new DVertex(4, 0), new DVertex(2, 2.5));
    drawing->addShape(triangle);
    // Built from the triangle's own vertices, as the radius constraint below is built from the
    // circle's own centre and radius, so each constraint is tied to its shape. The holder is added
    // to the drawing before its label is generated.
    auto* angle = new DAngleCH(triangle->getVertex(1), triangle->getVertex(0), triangle->getVertex(2));
    drawing->addConstraintHolder(angle);
    angle->generateLabel(drawing);
    auto* circle = new DCircle(new DVertex(-4, 2), new DVariable(1.5, false));
    drawing->addShape(circle);
    auto* radius = new DRadiusCH(circle->getCentre(), circle->getRadius(), true, nullptr);
    drawing->addConstraintHolder(radius);
    radius->generateLabel(drawing);
    // The name has to be the one used in the plot's formula. With a = 0.5 the plot is y = 0.5 x x,
    // so x = 2 gives y = 2. The value is set before the plot is made and its evaluator updated.
    drawing->getNamedVariable(QStringLiteral("a"))->setValue(0.5);
    auto* plot = new DPlot(new DPlotLabel(new ECompList(QStringLiteral("y=a x x"))), true);
    drawing->addShape(plot);
    plot->updateEvaluator();
    return drawing;
}

// Two states made as the state tool makes them, a start state and a final
// one, and a transition between them made as the transition tool makes it.
DDrawingEnvironment* stateDiagram()
{
    auto* drawing = new DDrawingEnvironment;
    drawing->setSize(400, 160);
    drawing->getDrawingGraphics().setView(DPoint(-5, 2), 0.025);
    // Each tuple is a centre's x, a name and the start flag. The final flag passed below is the
    // opposite of the start flag, so q0 at -2.5 is the start state and q1 at 2.5 the final one.
    for (const auto& [x, name, start] :
         {std::make_tuple(-2.5, "q0", true), std::make_tuple(2.5, "q1", false)}) {
        // makeState gives a command, and redo() carries it out on the drawing. The command goes at
        // the end of each pass while its state stays, so no undo history is kept. The transition
        // below is made the same way.
        std::unique_ptr<TTarvolinCommand> make(
            DFState::makeState(drawing, DPoint(x, 0), QString::fromLatin1(name), start, !start));
        make->redo();
    }
    // The states are found again by position, so these points have to agree with the centres used
    // in the loop above.
    DCircle* from = drawing->getCircleUnder(DPoint(-2.5, 0));
    DCircle* to = drawing->getCircleUnder(DPoint(2.5, 0));
    // If either state is not found, the drawing is returned without a transition. The check stands
    // before the curve is made, so no unused curve is left behind.
    if (!from || !to)
        return drawing;
    // The points mirror each other about x = 0. The first two lie 0.4 across and 0.3 up from the
    // state centres, a distance of 0.5 (0.16 + 0.09 = 0.25); the other two are higher, at 1.4,
    // which arches the curve.
    auto* curve =
        new DCurve(new DVertex(-2.1, 0.3), new DVertex(2.1, 0.3), new DVertex(-1, 1.4), new DVertex(1, 1.4));
    // The properties and the line properties inside them are local copies, so the arrow head
    // reaches the curve only after both have been set back, the inner one first.
    DDrawingProperties properties = curve->getDrawingProperties();
    DLineProperties line = properties.getLineProperties();
    line.setRightHead(true);
    properties.setLineProperties(line);
    curve->setDrawingProperties(properties);
    curve->hideConstraints();
    std::unique_ptr<TTarvolinCommand> transition(
        new DAddTransitionAction(drawing, from, to, curve, QStringLiteral("a")));
    transition->redo();
    return drawing;
}

// Adds each section in the order it is read, with the two slides cut from the end of the document.
// The drawn pictures need the application object, the program's picture needs the resources and
// the recording needs the node registry, all of which main sets up first.
bool writeGallery(const QString& path)
{
    Builder b;
    b.add(K::kTitle, QStringLiteral("Gallery"));
    b.add(K::kText,
          QStringLiteral("One example of each feature. Slides > Start Slide Show shows the two slides this "
                         "document carries."));

    b.add(K::kSection, QStringLiteral("Paragraph kinds"));
    b.add(K::kHeading, QStringLiteral("A heading"));
    b.add(K::kText, QStringLiteral("A paragraph of text. Its kind, and the style of selected words, are "
                                   "chosen in the Format menu."));
    b.add(K::kEnumeration, QStringLiteral("An enumerated item"));
    b.add(K::kSubEnumeration, QStringLiteral("A nested item"));
    b.add(K::kItemized, QStringLiteral("A bulleted item"));
    b.add(K::kSubItemized, QStringLiteral("A nested bullet"));
    b.add(K::kCode, QStringLiteral("code keeps its spacing"));

    b.add(K::kSection, QStringLiteral("Mathematics"));
    b.add(K::kText, QStringLiteral("Fractions, exponents, subscripts and radicals:"));
    // Reads x squared + (a+b)/c = the cube root of x+1, minus the root of y, plus a with subscript
    // ij. The second SquareRoot passes a null pointer for the slot that the first fills with 3.
    b.display({mathChar(QStringLiteral("x")), new Exponent(mathList(QStringLiteral("2"))),
               mathChar(QStringLiteral("+")),
               new Fraction(mathList(QStringLiteral("a+b")), mathList(QStringLiteral("c"))),
               mathChar(QStringLiteral("=")),
               new SquareRoot(mathList(QStringLiteral("x+1")), mathList(QStringLiteral("3"))),
               mathChar(QStringLiteral("-")), new SquareRoot(mathList(QStringLiteral("y")), nullptr),
               mathChar(QStringLiteral("+")), mathChar(QStringLiteral("a")),
               new Subscript(mathList(QStringLiteral("ij")))});
    b.add(K::kText, QStringLiteral("Accents, primes and bars:"));
    // 0x21C0 is the rightwards harpoon set over v. 0x2032 and 0x2033 are the prime and the double
    // prime, so the two marks on g are one marker holding one character.
    b.display({new Overscript(mathList(QStringLiteral("v")), QChar(0x21C0)), mathChar(QStringLiteral(",")),
               mathChar(QStringLiteral("f")), new PrimeMarker(QChar(0x2032)), mathChar(QStringLiteral(",")),
               mathChar(QStringLiteral("g")), new PrimeMarker(QChar(0x2033)), mathChar(QStringLiteral(",")),
               new Overbar(mathList(QStringLiteral("z")))});
    b.add(K::kText, QStringLiteral("Total and partial derivatives:"));
    auto* partial =
        new PartialDerivative(mathList(QStringLiteral("f")),
                              new PartialDelta(mathList(QStringLiteral("x")), mathList(QStringLiteral("2"))));
    b.display(
        {new TotalDerivative(mathList(QStringLiteral("g")),
                             new TotalDelta(mathList(QStringLiteral("t")), mathList(QStringLiteral("2")))),
         mathChar(QStringLiteral("=")), partial});
    b.add(K::kText, QStringLiteral("Integrals, sums, products and limits:"));
    // Made in two steps because the exponent is a component of its own and cannot come from the
    // typed text: first x, then the 2 raised after it.
    auto* integrand = mathList(QStringLiteral("x"));
    integrand->appendElement(new Exponent(mathList(QStringLiteral("2"))));
    // The upper limit is passed before the lower one: 1 then 0, n then i=1, k then j=1. The
    // integral holds its integrand, while the sum, product and limit are followed by what they
    // apply to as separate components.
    b.display({new Integral(integrand, mathList(QStringLiteral("x")), mathList(QStringLiteral("1")),
                            mathList(QStringLiteral("0"))),
               mathChar(QStringLiteral("+")),
               new Summation(mathList(QStringLiteral("n")), mathList(QStringLiteral("i=1"))),
               mathChar(QStringLiteral("i")), mathChar(QStringLiteral("+")),
               new Product(mathList(QStringLiteral("k")), mathList(QStringLiteral("j=1"))),
               mathChar(QStringLiteral("j")), mathChar(QStringLiteral("+")),
               new Limit(mathList(QString::fromUtf8("x\u21920"))),
               new Fraction(mathList(QStringLiteral("sin x")), mathList(QStringLiteral("x")))});
    b.add(K::kText, QStringLiteral("Brackets that grow with what they hold, and an absolute value:"));
    b.display(
        {new ParenthesisGroup(new Fraction(mathList(QStringLiteral("1")), mathList(QStringLiteral("n")))),
         mathChar(QStringLiteral("+")), new AbsoluteValueGroup(mathList(QStringLiteral("x-1")))});
    b.add(K::kText, QStringLiteral("A matrix, an equation set and a split definition:"));
    // filled() goes along the rows, so the split definition's texts alternate between a value and
    // its condition: x for x>0, then 0 for x<=0.
    b.display({filled(new MMatrix(2, 2),
                      {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
               mathChar(QStringLiteral(",")),
               filled(new EqnSet(2), {QStringLiteral("x+y=1"), QStringLiteral("x-y=3")}),
               mathChar(QStringLiteral(",")),
               filled(new SplitFunction(2), {QStringLiteral("x"), QStringLiteral("x>0"), QStringLiteral("0"),
                                             QStringLiteral("x<=0")})});
    b.add(K::kText, QStringLiteral("A table and a 2-d table of a[i, j]:"));
    // In the 2-d table i and j both run from 1 to 2 and the cells are their products: 1, 2, 2, 4.
    b.display({filled(new Table(2, 2),
                      {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("1"), QStringLiteral("2")}),
               mathChar(QStringLiteral(",")),
               filled(new TwoDTable(QStringLiteral("a"), QStringLiteral("i"), 1, 2, QStringLiteral("j"), 1, 2,
                                    QString()),
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("4")})});

    b.add(K::kSection, QStringLiteral("Numbered equations"));
    // Kept so that the reference below can be made from this equation and not from the one after
    // it.
    EParagraph* first = b.math(K::kEquation, QStringLiteral("a+b=c"));
    b.math(K::kEquation, QStringLiteral("c-b=a"));
    EParagraph* reference = b.add(K::kText, QStringLiteral("Equation "));
    // The sentence is put together from three pieces so that the reference sits between the words.
    // Should the equation have no reference, the words are still written without it.
    if (first->getReference())
        reference->appendComponent(first->getReference()->makeReference());
    reference->appendPlainText(QStringLiteral(" is numbered; this reference follows its number."));

    b.add(K::kSection, QStringLiteral("Drawings"));
    b.add(K::kText, QStringLiteral("A drawing whose constraints hold while points are dragged: the angle "
                                   "and the radius keep their values, the plot follows the variable a."));
    b.add(K::kDisplayed)->appendComponent(constrainedDrawing());
    b.add(K::kText, QStringLiteral("A state diagram: a start state, a final state and a transition."));
    b.add(K::kDisplayed)->appendComponent(stateDiagram());

    b.add(K::kSection, QStringLiteral("Plots"));
    b.add(K::kText, QStringLiteral("A 2-d plot and a 3-d plot; Plot > Compute Plot draws them again "
                                   "through the engine."));
    // The ranges are texts, like what a user would type. Variable, range and expression have to
    // agree with what plot2dPicture draws, since the picture is not computed from them; the same
    // holds for the 3-d plot and plot3dPicture.
    E2dPlotSettings plane;
    plane.xVar = QStringLiteral("x");
    plane.xMin = QStringLiteral("-6");
    plane.xMax = QStringLiteral("6");
    auto* curve = new E2dPlotter(plane, plot2dPicture(), 60.0f);
    curve->addExpression(new ECompList(QStringLiteral("sin(x)")));
    b.add(K::kText)->appendComponent(curve);
    E3dPlotSettings space;
    space.xVar = QStringLiteral("x");
    space.yVar = QStringLiteral("y");
    space.xMin = space.yMin = QStringLiteral("-3");
    space.xMax = space.yMax = QStringLiteral("3");
    auto* surface = new E3dPlotter(space, plot3dPicture(), 60.0f);
    surface->addExpression(new ECompList(QStringLiteral("sin(x) cos(y)")));
    b.add(K::kText)->appendComponent(surface);

    b.add(K::kSection, QStringLiteral("Pictures, queries, links and HTML"));
    EParagraph* picture = b.add(K::kText, QStringLiteral("A picture: "));
    // The leading colon makes this a Qt resource path, so initTarvolinResources must have run; a
    // picture that cannot be loaded gives an empty pixmap and no error.
    picture->appendComponent(new EPictureHolder(QPixmap(QStringLiteral(":images/Tarvolin.png")), 0.0f));
    EParagraph* query = b.add(K::kText, QStringLiteral("A query asks the reader for an answer: "));
    query->appendComponent(new EQuery(QStringLiteral("Value of n?")));
    EParagraph* link = b.add(K::kText, QStringLiteral("A link: "));
    link->appendComponent(new ELink(QStringLiteral("the Maxima manual"),
                                    QStringLiteral("https://maxima.sourceforge.io/documentation.html"),
                                    false));
    b.block(
        new EHTMLSection(QStringLiteral("<p>An <b>HTML</b> section, written as it is into a web page.</p>")));

    b.add(K::kSection, QStringLiteral("Recordings"));
    b.add(K::kText, QStringLiteral("A recording keeps the steps of a calculation to play them back."));
    b.block(recording());

    b.add(K::kSection, QStringLiteral("Slides"));
    // Called after the section's title is added, which keeps that title off the first slide.
    b.startSlides();
    b.add(K::kHeading, QStringLiteral("A fraction"));
    b.display({new Fraction(mathList(QStringLiteral("x+1")), mathList(QStringLiteral("2")))});
    b.slide();
    b.add(K::kHeading, QStringLiteral("An exponent and an equation"));
    // The e goes in as math text and the exponent is appended after it, so the numbered equation
    // reads e to the power x.
    EParagraph* power = b.math(K::kEquation, QStringLiteral("e"));
    power->appendComponent(new Exponent(mathList(QStringLiteral("x"))));
    // Closes the second slide with its heading and equation. The paragraph added next is on no
    // slide, because no further call follows it.
    b.slide();
    b.add(K::kText,
          QStringLiteral("The two examples above are the slides of this document: Slides > "
                         "Organize Slides shows them as pictures that can be reordered or deleted."));
    return b.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is made, which reads it while choosing its platform.
    // The offscreen platform lets the program run without a display; a value that is already set
    // and not empty is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Checked after the QApplication is made, because that takes Qt's own options out of argc and
    // argv. What is left must be the program name and the folder. Wrong usage exits with 2, any
    // later failure with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_help_documents <folder>\n");
        return 2;
    }
    // These three calls come before either document is built, since both depend on the program's
    // element classes and the Gallery loads a picture from the resources.
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    initTarvolinResources();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders as well, and succeeds when the folder is already there.
    if (!QDir().mkpath(folder.absolutePath()))
        return 1;
    // Expression trees (the recording's) are built into a registry of this
    // run's own, deleted once both documents are written.
    ScriptNodeRegistry nodes;
    // Declared after the registry, so it ends before the registry is destroyed.
    ScriptNodeStoreScope scope(&nodes);
    // The && stops at the first failure: if the tour cannot be written, the Gallery is not tried.
    const bool ok = writeReadMe(folder.filePath(QStringLiteral("Read Me First.tvdc")))
                    && writeGallery(folder.filePath(QStringLiteral("Gallery.tvdc")));
    // Both Builders, and the documents they own, are gone by now, and the scope is still in force.
    ScriptNode::deleteAll();
    return ok ? 0 : 1;
}

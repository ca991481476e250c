// The Drawing menu in its order, then the tools in the order of the dock's
// grid (four to a line). Id 952 has no action.
#include "drawing/editor/DDrawingCommands.h"

#include "drawing/editor/DDrawingClipData.h"
#include "framework/TClipping.h"
#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"

#include <QtGlobal>

namespace {

using Row = TCommandDescriptor;

// The same pointer names the menu in every item row and separator and titles the menu that
// registerTable declares, so changing the text here changes it in all of them. QT_TRANSLATE_NOOP
// only marks the string for Qt's translation tools and yields it untranslated; the lookup has to
// happen later, under the context QTarvolinWindow.
const char* const kDrawing = QT_TRANSLATE_NOOP("QTarvolinWindow", "&Drawing");

// Builds a row that lives in the Drawing menu only: no icon is passed and no dock is set. The text
// must arrive already marked for translation, because a plain parameter is invisible to Qt's
// string extraction; that is why each call wraps its own literal.
Row item(int id, const char* text)
{
    // The ampersand inside a text marks the keyboard mnemonic by Qt's convention, as in "Drawing
    // &Properties", where P is the key.
    return Row::action(id, kDrawing, text);
}

// Builds a row for the tools dock. It is the counterpart of item: both end in Row::action with an
// id and a text, but a tool names no menu and brings an icon.
Row tool(int id, const char* text, const char* icon)
{
    // The null in second place keeps the tool out of the Drawing menu, and at() then puts the row
    // in the dock. The icon is a Qt resource path, as the leading ":/" shows, so the image has to
    // be compiled into the program's resources under that name.
    return Row::action(id, nullptr, text, nullptr, icon).at(Row::kToolsDock);
}

} // namespace

// Does two registrations in one call: the maker for the clipboard payload tagged gTagDraw, then
// the command rows. DCAPasteCommand converts the clipboard to that same tag, so both sides must
// keep using it.
void DDrawingCommands::registerTable()
{
    // A drawing cut or copied travels on the clipboard as a drawing of its own.
    TClipping::registerPayload(gTagDraw, &DDrawingClipData::make);
    // The position of a row is meaningful. Separators split the menu items into groups of two,
    // two, four and one. The 28 tools fill seven lines of four, so a tool inserted in the middle
    // shifts every later one: MakeVertex is the fifth tool and therefore opens the second line. A
    // new tool that should disturb nothing goes at the end.
    TCommandTable::registerTable(
        "drawing", {{kDrawing, 700}},
        {

            item(CommandId::DrawingProperties, QT_TRANSLATE_NOOP("QTarvolinWindow", "Drawing &Properties")),
            item(CommandId::DrawingColor, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Color")),
            Row::separator(kDrawing),
            item(CommandId::BringToFront, QT_TRANSLATE_NOOP("QTarvolinWindow", "Bring to &Front")),
            item(CommandId::SendToBack, QT_TRANSLATE_NOOP("QTarvolinWindow", "Send to &Back")),
            Row::separator(kDrawing),
            item(CommandId::HideConstraints, QT_TRANSLATE_NOOP("QTarvolinWindow", "Hide Constraints")),
            item(CommandId::ShowConstraints, QT_TRANSLATE_NOOP("QTarvolinWindow", "Show Constraints")),
            item(CommandId::HideVertices, QT_TRANSLATE_NOOP("QTarvolinWindow", "Hide Vertices")),
            item(CommandId::ShowVertices, QT_TRANSLATE_NOOP("QTarvolinWindow", "Show Vertices")),
            Row::separator(kDrawing),
            item(CommandId::ValidateLabels, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Validate Labels")),

            tool(CommandId::SelectionTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Selection tool"),
                 ":/images/arrowIcon.png"),
            tool(CommandId::PencilTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Pencil tool"),
                 ":/images/pencilIcon.png"),
            tool(CommandId::HandTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Hand tool"),
                 ":/images/handIcon.png"),
            tool(CommandId::MagnifyTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Magnify tool"),
                 ":/images/magnifyIcon.png"),
            tool(CommandId::MakeVertex, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Vertex"),
                 ":/images/vertexIcon.png"),
            tool(CommandId::MakeSegment, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Segment"),
                 ":/images/segmentIcon.png"),
            tool(CommandId::MakeCircle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Circle"),
                 ":/images/circleIcon.png"),
            tool(CommandId::MakeTriangle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Triangle"),
                 ":/images/triangleIcon.png"),
            tool(CommandId::MakeSquare, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Square"),
                 ":/images/squareIcon.png"),
            tool(CommandId::MakeCurve, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Curve"),
                 ":/images/curveIcon.png"),
            tool(CommandId::MakePlot, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Plot"),
                 ":/images/plotIcon.png"),
            tool(CommandId::MakeLabel, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Label"),
                 ":/images/labelIcon.png"),
            tool(CommandId::MakeParallel, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Parallel"),
                 ":/images/parallelIcon.png"),
            tool(CommandId::MakeRightAngle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Right Angle"),
                 ":/images/rightAngleIcon.png"),
            tool(CommandId::FixAngle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Angle"),
                 ":/images/angleIcon.png"),
            tool(CommandId::FixDistance, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Distance"),
                 ":/images/distanceIcon.png"),
            tool(CommandId::FixMidpoint, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Midpoint"),
                 ":/images/midpointIcon.png"),
            tool(CommandId::EqualLength, QT_TRANSLATE_NOOP("QTarvolinWindow", "Equal Length"),
                 ":/images/equalLengthIcon.png"),
            tool(CommandId::FixVertex, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Vertex"),
                 ":/images/fixedIcon.png"),
            tool(CommandId::FixArc, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Arc"), ":/images/arcIcon.png"),
            tool(CommandId::ForceHorizontal, QT_TRANSLATE_NOOP("QTarvolinWindow", "Force Horizontal"),
                 ":/images/horizontalIcon.png"),
            tool(CommandId::ForceVertical, QT_TRANSLATE_NOOP("QTarvolinWindow", "Force Vertical"),
                 ":/images/verticalIcon.png"),
            tool(CommandId::FixSlope, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Slope"),
                 ":/images/slopeIcon.png"),
            tool(CommandId::ForceTangent, QT_TRANSLATE_NOOP("QTarvolinWindow", "Force Tangent"),
                 ":/images/tangentIcon.png"),
            tool(CommandId::MakeState, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make State"),
                 ":/images/stateIcon.png"),
            tool(CommandId::TransitionTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Transition tool"),
                 ":/images/transitionIcon.png"),
            tool(CommandId::LockStates, QT_TRANSLATE_NOOP("QTarvolinWindow", "Lock states"),
                 ":/images/lockIcon.png"),
            tool(CommandId::UnlockStates, QT_TRANSLATE_NOOP("QTarvolinWindow", "Unlock states"),
                 ":/images/unlockIcon.png"),
        });
}

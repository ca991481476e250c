// Draws the program's pictures once: the window icon, the toolbar and drawing
// tool icons (white background, which the program masks out) and the 16x16
// one-bit cursor pictures with their masks. Run by make_images.sh; the output
// is committed under resources/images, so the build never runs this.
#include <QBitmap>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The output folder, shared by the drawing functions. main must set it before the first of them
// runs, because save() and recordingIcon() build their paths from it.
QString gOut;

const QColor kInk(30, 30, 30);
const QColor kAccent(40, 90, 170);

// Writes one finished picture into the output folder. QImage picks the file format from the suffix
// of the name, so ".png" and ".bmp" in the callers decide it. A failed write is reported on stderr
// and the run goes on with the next picture.
void save(const QImage& image, const char* name)
{
    const QString path = gOut + "/" + name;
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Icons are drawn at 34x34 and used at 17x17 by the toolbar.
void icon(const char* name, const std::function<void(QPainter&)>& draw)
{
    // RGB32 keeps no transparency, so antialiased edges blend into the white background and stay
    // opaque. make_icon_pixels clears just the pixels that are exactly 0xffffffff; an edge pixel
    // of 0xfffefefe stays.
    QImage image(34, 34, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background has to be filled before the first
    // stroke.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen each drawing function starts with; there is no brush yet, so shapes come out as
    // outlines unless the function sets one. The width of 2.4 becomes about 1.2 once the toolbar
    // halves the picture.
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    // Painting ends before the image is handed on to be saved.
    p.end();
    save(image, name);
}

// Centres a string in the box. It does not save the painter's state: the font stays changed and
// the pen afterwards is the standard one of icon(), so a caller with a pen of its own has to set
// it again after this call.
void text(QPainter& p, const QRectF& box, const QString& s, int size, bool italic = true,
          const QColor& colour = kInk)
{
    // If this family is not installed, Qt substitutes another one, so the shapes of the letters
    // depend on the machine that draws them.
    QFont font("DejaVu Serif");
    // Sized in pixels, not points, so that the result does not vary with the screen's resolution.
    font.setPixelSize(size);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, s);
    // Must match the pen set in icon(), or strokes drawn after a text would differ from those
    // drawn before it.
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Draws a tinted box with an accent outline and leaves the caller's pen and brush as they were.
// Half the pen's width falls outside the rectangle: QRectF(10, 3, 14, 10) covers x from 9.2 to
// 24.8.
void slot(QPainter& p, const QRectF& r)
{
    p.save();
    p.setPen(QPen(kAccent, 1.6));
    // A light tint, not pure white, so that the inside of the box stays opaque when white is made
    // transparent.
    p.setBrush(QColor(220, 230, 248));
    p.drawRect(r);
    p.restore();
}

// A filled disc around c. Without an outline it is exactly 2r wide, 6 for the default radius, and
// the caller's pen and brush are restored.
void dot(QPainter& p, QPointF c, double r = 3.0)
{
    p.save();
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, r, r);
    p.restore();
}

// Each icon() call draws and writes one file by itself with a fresh painter, so the entries can be
// reordered and a pen changed in one does not reach the next. Coordinates lie in the 34x34 square.
// The names must end in "Icon.png", as make_icon_pixels adds the toolbar-sized copy for that
// ending alone.
void mathIcons()
{
    icon("fractionIcon.png", [](QPainter& p) {
        slot(p, QRectF(10, 3, 14, 10));
        // The bar lies on the middle line y = 17, with both boxes 4 away from it: the upper ends
        // at 13, the lower starts at 21.
        p.drawLine(QPointF(5, 17), QPointF(29, 17));
        slot(p, QRectF(10, 21, 14, 10));
    });
    icon("exponentIcon.png", [](QPainter& p) {
        slot(p, QRectF(3, 13, 16, 17));
        slot(p, QRectF(21, 3, 10, 10));
    });
    icon("subscriptIcon.png", [](QPainter& p) {
        slot(p, QRectF(3, 4, 16, 17));
        slot(p, QRectF(21, 21, 10, 10));
    });
    icon("radicalIcon.png", [](QPainter& p) {
        p.drawPolyline(
            QPolygonF({QPointF(3, 19), QPointF(7, 17), QPointF(11, 30), QPointF(16, 4), QPointF(32, 4)}));
        slot(p, QRectF(17, 10, 13, 17));
    });
    icon("overscriptIcon.png", [](QPainter& p) {
        slot(p, QRectF(11, 3, 12, 8));
        slot(p, QRectF(6, 14, 22, 17));
    });
    icon("derivativeIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "d/dx", 12); });
    // The escapes reach QString through its char constructor, which reads UTF-8, so the compiler
    // has to encode narrow strings as UTF-8.
    icon("primeIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "f\u2032", 22); });
    icon("doublePrimeIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "f\u2033", 22); });
    icon("partialDerivativeIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "\u2202", 26); });
    icon("integralIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "\u222B", 30, false); });
    icon("summationIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "\u03A3", 26, false); });
    icon("limitIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "lim", 14, false); });
    icon("matrixIcon.png", [](QPainter& p) {
        p.drawPolyline(QPolygonF({QPointF(7, 3), QPointF(3, 3), QPointF(3, 31), QPointF(7, 31)}));
        p.drawPolyline(QPolygonF({QPointF(27, 3), QPointF(31, 3), QPointF(31, 31), QPointF(27, 31)}));
        // Cells of 8 at a step of 11, which leaves gaps of 3: the columns run from 7 to 15 and
        // from 18 to 26, between the brackets at 3 and 31.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                slot(p, QRectF(7 + c * 11, 7 + r * 11, 8, 8));
    });
    icon("tableIcon.png", [](QPainter& p) {
        // Rows start at 3, 13 and 23 and the last ends at 31; columns start at 4 and 18 and end at
        // 16 and 30.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                slot(p, QRectF(4 + c * 14, 3 + r * 10, 12, 8));
    });
    icon("twoDTableIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(3, 11), QPointF(31, 11));
        p.drawLine(QPointF(11, 3), QPointF(11, 31));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                slot(p, QRectF(14 + c * 9, 14 + r * 9, 7, 7));
    });
    icon("equationSetIcon.png", [](QPainter& p) {
        // A brace made of straight pieces. Its point at y = 17 falls midway between the two boxes,
        // which end at 14 and start at 20.
        p.drawPolyline(QPolygonF({QPointF(9, 3), QPointF(6, 5), QPointF(6, 15), QPointF(3, 17),
                                  QPointF(6, 19), QPointF(6, 29), QPointF(9, 31)}));
        slot(p, QRectF(12, 5, 19, 9));
        slot(p, QRectF(12, 20, 19, 9));
    });
    icon("splitDefinitionIcon.png", [](QPainter& p) {
        slot(p, QRectF(2, 12, 8, 10));
        p.drawPolyline(QPolygonF({QPointF(16, 3), QPointF(13, 5), QPointF(13, 15), QPointF(11, 17),
                                  QPointF(13, 19), QPointF(13, 29), QPointF(16, 31)}));
        slot(p, QRectF(18, 5, 13, 9));
        slot(p, QRectF(18, 20, 13, 9));
    });
    icon("groupIcon.png", [](QPainter& p) {
        QPainterPath left, right;
        left.moveTo(10, 3);
        // A quadratic curve goes half the way to its control point: with ends at x = 10 and the
        // control at 2, the bracket bulges to x = 6. The right one mirrors it and reaches 28.
        left.quadTo(2, 17, 10, 31);
        right.moveTo(24, 3);
        right.quadTo(32, 17, 24, 31);
        p.drawPath(left);
        p.drawPath(right);
        slot(p, QRectF(11, 10, 12, 14));
    });
    icon("absoluteValueIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(7, 3), QPointF(7, 31));
        p.drawLine(QPointF(27, 3), QPointF(27, 31));
        slot(p, QRectF(11, 10, 12, 14));
    });
    icon("plotIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(4, 30), QPointF(31, 30));
        p.drawLine(QPointF(4, 30), QPointF(4, 3));
        QPainterPath curve;
        curve.moveTo(5, 26);
        // The second control point lies below the picture at y = 40, but it only pulls the curve,
        // which stays inside: halfway along it is at y = 19.
        curve.cubicTo(12, 0, 20, 40, 30, 6);
        p.setPen(QPen(kAccent, 2.4));
        p.drawPath(curve);
    });
    icon("plot3dIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(12, 22), QPointF(12, 3));
        p.drawLine(QPointF(12, 22), QPointF(31, 22));
        p.drawLine(QPointF(12, 22), QPointF(3, 31));
        p.setPen(QPen(kAccent, 2.2));
        QPainterPath surface;
        surface.moveTo(8, 18);
        surface.cubicTo(14, 6, 22, 18, 30, 10);
        p.drawPath(surface);
    });
    icon("linkIcon.png", [](QPainter& p) {
        // The two links overlap from x = 15 to 19. Neither is filled, so both outlines show there.
        p.drawRoundedRect(QRectF(3, 12, 16, 10), 5, 5);
        p.drawRoundedRect(QRectF(15, 12, 16, 10), 5, 5);
    });
    icon("drawingIcon.png", [](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(5, 29), QPointF(17, 5), QPointF(29, 29)}));
        // Drawn after the triangle so that the dots cover its corners.
        dot(p, QPointF(5, 29));
        dot(p, QPointF(17, 5));
        dot(p, QPointF(29, 29));
    });
    icon("queryIcon.png", [](QPainter& p) { text(p, QRectF(0, 0, 34, 34), "?", 26, false, kAccent); });
}

void toolIcons()
{
    icon("arrowIcon.png", [](QPainter& p) {
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(8, 27), QPointF(14, 21), QPointF(19, 31),
                                 QPointF(23, 29), QPointF(18, 19), QPointF(26, 19)}));
    });
    icon("pencilIcon.png", [](QPainter& p) {
        p.drawPolygon(
            QPolygonF({QPointF(4, 30), QPointF(7, 21), QPointF(25, 3), QPointF(31, 9), QPointF(13, 27)}));
        p.drawLine(QPointF(7, 21), QPointF(13, 27));
    });
    icon("handIcon.png", [](QPainter& p) {
        p.drawRoundedRect(QRectF(8, 14, 18, 16), 5, 5);
        // Four fingers at x = 10, 14.5, 19 and 23.5; i % 3 staggers their tips to y = 5, 6, 7 and
        // 5.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(10 + i * 4.5, 14), QPointF(10 + i * 4.5, 5 + (i % 3)));
        p.drawLine(QPointF(8, 20), QPointF(3, 14));
    });
    icon("magnifyIcon.png", [](QPainter& p) {
        p.drawEllipse(QPointF(13, 13), 9, 9);
        p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
        // The rim crosses the diagonal at about 13 + 9 * 0.707 = 19.4, so a handle starting at 20
        // meets it without entering the lens.
        p.drawLine(QPointF(20, 20), QPointF(30, 30));
    });
    icon("vertexIcon.png", [](QPainter& p) { dot(p, QPointF(17, 17), 5); });
    icon("segmentIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(5, 28), QPointF(29, 6));
        dot(p, QPointF(5, 28));
        dot(p, QPointF(29, 6));
    });
    icon("circleIcon.png", [](QPainter& p) {
        p.drawEllipse(QPointF(17, 17), 12, 12);
        dot(p, QPointF(17, 17));
    });
    icon("triangleIcon.png", [](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(4, 29), QPointF(17, 5), QPointF(30, 29)}));
    });
    icon("squareIcon.png", [](QPainter& p) { p.drawRect(QRectF(6, 6, 22, 22)); });
    icon("curveIcon.png", [](QPainter& p) {
        QPainterPath path;
        path.moveTo(4, 28);
        path.cubicTo(8, 2, 26, 32, 30, 6);
        p.drawPath(path);
    });
    icon("labelIcon.png", [](QPainter& p) {
        p.drawRect(QRectF(4, 9, 26, 16));
        text(p, QRectF(4, 9, 26, 16), "x", 14);
    });
    icon("parallelIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(4, 22), QPointF(22, 4));
        p.drawLine(QPointF(12, 30), QPointF(30, 12));
    });
    icon("rightAngleIcon.png", [](QPainter& p) {
        p.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(6, 28), QPointF(30, 28)}));
        p.drawPolyline(QPolygonF({QPointF(6, 20), QPointF(14, 20), QPointF(14, 28)}));
    });
    icon("angleIcon.png", [](QPainter& p) {
        p.drawPolyline(QPolygonF({QPointF(30, 6), QPointF(5, 28), QPointF(31, 28)}));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // rectangle is centred on the vertex (5, 28), and 40 degrees nearly reaches the slanted
        // side, which rises 22 over 25, about 41 degrees.
        p.drawArc(QRectF(-7, 16, 24, 24), 0, 40 * 16);
    });
    icon("distanceIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(4, 17), QPointF(30, 17));
        p.drawLine(QPointF(4, 10), QPointF(4, 24));
        p.drawLine(QPointF(30, 10), QPointF(30, 24));
    });
    icon("midpointIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(4, 17), QPointF(30, 17));
        dot(p, QPointF(4, 17));
        dot(p, QPointF(30, 17));
        p.save();
        p.setBrush(kAccent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(17, 17), 4, 4);
        p.restore();
    });
    icon("equalLengthIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(4, 10), QPointF(30, 10));
        p.drawLine(QPointF(4, 24), QPointF(30, 24));
        p.drawLine(QPointF(17, 6), QPointF(17, 14));
        p.drawLine(QPointF(17, 20), QPointF(17, 28));
    });
    icon("fixedIcon.png", [](QPainter& p) {
        dot(p, QPointF(17, 12), 5);
        p.drawLine(QPointF(17, 17), QPointF(17, 27));
        p.drawLine(QPointF(7, 28), QPointF(27, 28));
    });
    icon("arcIcon.png", [](QPainter& p) {
        // The upper half of a circle of radius 12 around (17, 20), where the dot is put; a change
        // to the rectangle has to move the dot too.
        p.drawArc(QRectF(5, 8, 24, 24), 0, 180 * 16);
        dot(p, QPointF(17, 20));
    });
    icon("horizontalIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(4, 17), QPointF(30, 17));
        dot(p, QPointF(4, 17));
        dot(p, QPointF(30, 17));
    });
    icon("verticalIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(17, 4), QPointF(17, 30));
        dot(p, QPointF(17, 4));
        dot(p, QPointF(17, 30));
    });
    icon("slopeIcon.png", [](QPainter& p) {
        p.drawLine(QPointF(4, 28), QPointF(30, 8));
        p.save();
        p.setPen(QPen(kAccent, 1.6, Qt::DashLine));
        // The dashed sides follow the slanted line, which falls 20 over 26: it passes y = 23.4 at
        // x = 10 and y = 12.6 at x = 24.
        p.drawLine(QPointF(10, 24), QPointF(24, 24));
        p.drawLine(QPointF(24, 24), QPointF(24, 13));
        p.restore();
    });
    icon("tangentIcon.png", [](QPainter& p) {
        p.drawEllipse(QPointF(17, 20), 10, 10);
        // The line touches the circle's top: centre 20 less radius 10 gives y = 10.
        p.drawLine(QPointF(3, 10), QPointF(31, 10));
    });
    icon("stateIcon.png", [](QPainter& p) {
        p.drawEllipse(QPointF(17, 17), 12, 12);
        text(p, QRectF(0, 0, 34, 34), "s", 14);
    });
    icon("transitionIcon.png", [](QPainter& p) {
        QPainterPath path;
        path.moveTo(4, 26);
        path.quadTo(17, 2, 29, 24);
        p.drawPath(path);
        p.drawLine(QPointF(29, 24), QPointF(29, 16));
        p.drawLine(QPointF(29, 24), QPointF(22, 21));
    });
    icon("lockIcon.png", [](QPainter& p) {
        p.drawRect(QRectF(7, 15, 20, 15));
        // The half arc ends at the middle of its rectangle, y = 14, just above the body's top edge
        // at 15.
        p.drawArc(QRectF(10, 4, 14, 20), 0, 180 * 16);
    });
    icon("unlockIcon.png", [](QPainter& p) {
        p.drawRect(QRectF(7, 15, 20, 15));
        // The same shackle moved 6 right and 2 up, so its right leg ends at x = 30, beside the
        // body, which stops at 27.
        p.drawArc(QRectF(16, 2, 14, 20), 0, 180 * 16);
    });
}

// The recording palette's buttons: 36x36 pictures on white, in a folder of
// their own.
void recordingIcon(const char* name, const std::function<void(QPainter&)>& draw)
{
    // Unlike icon(), this starts without a pen, so shapes are plain fills; a picture made of
    // strokes has to set its own pen or nothing shows.
    QImage image(36, 36, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    draw(p);
    p.end();
    // QImage does not create folders when saving, so the subfolder must exist first. mkpath also
    // succeeds if it is already there, which lets each picture repeat the call.
    QDir().mkpath(gOut + "/Recording");
    // The joined string is a temporary that lives until save() returns, so the pointer stays valid
    // for the call.
    save(image, (std::string("Recording/") + name).c_str());
}

void recordingIcons()
{
    const QColor red(200, 40, 40);
    recordingIcon("record.png", [&](QPainter& p) {
        p.setBrush(red);
        p.drawEllipse(QPointF(18, 18), 10, 10);
    });
    recordingIcon("stop.png", [](QPainter& p) {
        p.setBrush(kInk);
        p.drawRect(QRectF(9, 9, 18, 18));
    });
    recordingIcon("play.png", [](QPainter& p) {
        p.setBrush(kAccent);
        p.drawPolygon(QPolygonF({QPointF(11, 7), QPointF(29, 18), QPointF(11, 29)}));
    });
    recordingIcon("forward.png", [](QPainter& p) {
        p.setBrush(kAccent);
        p.drawPolygon(QPolygonF({QPointF(7, 9), QPointF(18, 18), QPointF(7, 27)}));
        p.drawPolygon(QPolygonF({QPointF(18, 9), QPointF(29, 18), QPointF(18, 27)}));
    });
    // The mirror image of forward.png about x = 18: a point at x moves to 36 - x, so 7 becomes 29.
    recordingIcon("backward.png", [](QPainter& p) {
        p.setBrush(kAccent);
        p.drawPolygon(QPolygonF({QPointF(29, 9), QPointF(18, 18), QPointF(29, 27)}));
        p.drawPolygon(QPolygonF({QPointF(18, 9), QPointF(7, 18), QPointF(18, 27)}));
    });
    recordingIcon("comment.png", [](QPainter& p) {
        p.setPen(QPen(kInk, 2.0));
        p.setBrush(QColor(250, 240, 190));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(5, 6, 26, 18), 4, 4);
        // The tail starts on the bubble's bottom edge, 6 + 18 = 24.
        bubble.moveTo(11, 24);
        bubble.lineTo(9, 31);
        bubble.lineTo(17, 24);
        // simplified() joins bubble and tail into one outline. Drawn as they are, the bottom edge
        // would be stroked across the mouth of the tail, from x = 11 to 17.
        p.drawPath(bubble.simplified());
    });
    recordingIcon("clear.png", [](QPainter& p) {
        p.setPen(QPen(kInk, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(26, 26));
        p.drawLine(QPointF(26, 10), QPointF(10, 26));
    });
}

void windowIcon()
{
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 22, 22);
    QFont font("DejaVu Serif");
    font.setPixelSize(84);
    font.setItalic(true);
    p.setFont(font);
    // Near white instead of pure white, so that the sign would stay opaque where pure white is
    // made transparent.
    p.setPen(QColor(250, 250, 250));
    // The box is centred at y = 59 while the blue square's centre is 64, which lifts the sign by 5
    // pixels.
    p.drawText(QRectF(8, 0, 112, 118), Qt::AlignCenter, QString::fromUtf8("\u222B"));
    p.end();
    save(image, "Tarvolin.png");
}

// One-bit cursor pictures: a painted shape is black on white, saved as BMP.
using PixelRule = std::function<bool(int x, int y)>;

// Asks the rule about each of the 256 pixels and paints black where it answers true. In a QCursor
// made from a picture and its mask, black in both shows black, black in the mask alone shows
// white, and black in neither is transparent. So a mask has to cover at least its picture's black
// pixels.
void cursorBitmap(const char* name, const PixelRule& black)
{
    QImage image(16, 16, QImage::Format_Mono);
    // A one-bit image stores indexes into this two-entry table, and setPixel below takes the
    // index, not a colour.
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, black(x, y) ? 1 : 0);
    save(image, name);
}

bool onLens(int x, int y, double r0, double r1)
{
    const double d = std::hypot(x - 5.0, y - 5.0);
    return d >= r0 && d <= r1;
}

// grow widens the shape for the mask: 0 gives a band three pixels wide from 9 on, 1 gives five
// pixels from 8 on. The limit of 15 is the picture's edge and does not grow.
bool onHandle(int x, int y, int grow)
{
    // A thick diagonal from just outside the lens to the lower right corner.
    return x >= 9 - grow && y >= 9 - grow && x <= 15 && y <= 15 && std::abs(x - y) <= 1 + grow;
}

// Like onHandle, grow = 0 gives the pencil itself and 1 the mask with a margin of one pixel. Pixel
// (5, 10) has u = 4 and v = 0 and lies on the centre line; (5, 8) has v = 2 and belongs to the
// mask alone.
bool pencilBody(int x, int y, int grow)
{
    // A band along the diagonal from the tip (1, 14) up to the upper right.
    const int u = x - 1;        // along the pencil, roughly
    // y counts downwards, so 14 - y is the height above the tip. Taking u from it gives 0 on the
    // diagonal and grows in size to either side.
    const int v = (14 - y) - u; // across it
    return u >= -grow && (14 - y) >= -grow && x <= 14 + grow && y >= 1 - grow && std::abs(v) <= 1 + grow;
}

void cursors()
{
    cursorBitmap("pencilCursor.bmp", [](int x, int y) {
        // Leaves out the centre line for x from 4 to 12. The mask still covers those pixels, so
        // the pencil has a white core between black edges, with solid ends.
        const bool edge = pencilBody(x, y, 0) && !(std::abs((14 - y) - (x - 1)) == 0 && x > 3 && x < 13);
        return edge || (x == 1 && y == 14);
    });
    cursorBitmap("pencilCursorMask.bmp", [](int x, int y) { return pencilBody(x, y, 1); });
    // Shared by the magnifier and the shrinker, which differ just in the sign inside. The sign
    // reaches 2 pixels from the centre and so stays clear of the ring, which begins at 3.6.
    const auto lens = [](int x, int y) { return onLens(x, y, 3.6, 5.0) || onHandle(x, y, 0); };
    cursorBitmap("magnifierCursor.bmp", [lens](int x, int y) {
        const bool plus = (y == 5 && x >= 3 && x <= 7) || (x == 5 && y >= 3 && y <= 7);
        return lens(x, y) || plus;
    });
    cursorBitmap("shrinkerCursor.bmp", [lens](int x, int y) {
        const bool minus = y == 5 && x >= 3 && x <= 7;
        return lens(x, y) || minus;
    });
    // A full disc instead of a ring, so that the glass is covered too and shows white. It reaches
    // one pixel beyond the rim, and it covers the shrinker's black pixels as well.
    cursorBitmap("magnifierCursorMask.bmp",
                 [](int x, int y) { return std::hypot(x - 5.0, y - 5.0) <= 6.0 || onHandle(x, y, 1); });
    cursorBitmap("vertBarCursor.bmp", [](int x, int y) { return (x == 6 || x == 9) && y >= 1 && y <= 14; });
    // Fills the space between the two bars, so columns 7 and 8 become a white core. The horizontal
    // pair below is the same with x and y exchanged.
    cursorBitmap("vertBarCursorMask.bmp", [](int x, int y) { return x >= 6 && x <= 9 && y >= 1 && y <= 14; });
    cursorBitmap("horizBarCursor.bmp", [](int x, int y) { return (y == 6 || y == 9) && x >= 1 && x <= 14; });
    cursorBitmap("horizBarCursorMask.bmp",
                 [](int x, int y) { return y >= 6 && y <= 9 && x >= 1 && x <= 14; });
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, so it comes ahead of the drawing.
    // It also removes Qt's own options, such as -platform, from argc and argv, so argv[1] below is
    // the first argument left over.
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go to "images" under the current working directory.
    gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("images");
    // Creates missing parent folders too, and has to precede the first save. The drawing calls
    // after it depend on gOut but not on one another.
    QDir().mkpath(gOut);
    windowIcon();
    mathIcons();
    toolIcons();
    cursors();
    recordingIcons();
    return 0;
}

// Builds the palette's grid of tool buttons. The pictures are drawn from the
// STIX font when the program starts, so no image files need to ship with it; a
// bundled image of the same name still takes precedence.
#include "math/CharacterPalette.h"

#include <QBitmap>
#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QSignalMapper>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

const ushort CharacterPalette::characters[CharacterPalette::characterCount_] = {
    0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE,
    0x03C0, 0x03C1, 0x03C3, 0x03C4, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x0393, 0x0394, 0x0398, 0x039B, 0x039E,
    0x03A0, 0x03A3, 0x03A6, 0x03A8, 0x03A9, 0x2102, 0x2115, 0x211A, 0x211D, 0x2124, 0x2260, 0x2245, 0x2264,
    0x2265, 0x226A, 0x226B, 0x2200, 0x2203, 0x2227, 0x2228, 0x00AC, 0x2261, 0x2208, 0x2286, 0x2229, 0x222A,
    0x2026, 0x22EE, 0x22EF, 0x22F1, 0x2190, 0x2192, 0x21D0, 0x21D2, 0x2194, 0x21D4, 0x2295, 0x2297, 0x2202,
    0x2207, 0x2206, 0x221D, 0x2148, 0x212F, 0x2205, 0x221E, 0x00B1, 0x00B7, 0x00D7, 0x00F7,
};

const char* const CharacterPalette::names[CharacterPalette::characterCount_] = {
    "alpha",
    "beta",
    "gamma",
    "delta",
    "epsilon",
    "zeta",
    "eta",
    "theta",
    "kappa",
    "lambda",
    "mu",
    "nu",
    "xi",
    "pi",
    "rho",
    "sigma",
    "tau",
    "phi",
    "chi",
    "psi",
    "omega",
    "capital_gamma",
    "capital_delta",
    "capital_theta",
    "capital_lambda",
    "capital_xi",
    "capital_pi",
    "capital_sigma",
    "capital_phi",
    "capital_psi",
    "capital_omega",
    "double_struck_capital_c",
    "double_struck_capital_n",
    "double_struck_capital_q",
    "double_struck_capital_r",
    "double_struck_capital_z",
    "not_equal_to",
    "approximately_equal_to",
    "less_than_or_equal_to",
    "greater_than_or_equal_to",
    "much_less_than",
    "much_greater_than",
    "for_all",
    "there_exists",
    "logical_and",
    "logical_or",
    "logical_not",
    "equivalent",
    "element_of",
    "subset_of",
    "intersection",
    "union",
    "ellipsis",
    "vertical_ellipsis",
    "horizontal_ellipsis",
    "diagonal_ellipsis",
    "left_arrow",
    "right_arrow",
    "left_double_arrow",
    "right_double_arrow",
    "left_right_arrow",
    "left_right_double_arrow",
    "circled_plus",
    "circled_times",
    "partial_differential",
    "nabla",
    "increment",
    "proportional_to",
    "complex_i",
    "euler_number",
    "empty_set",
    "infinity",
    "plus_minus",
    "centered_dot",
    "times",
    "divide",
};

namespace {

// Draws the glyph as large as fits the square, centred on its ink rather than
// on its advance, so that arrows and dots sit in the middle of the button.
QPixmap drawGlyph(QChar c, int size)
{
    QPixmap image(size, size);
    image.fill(Qt::white);
    QFont font(QStringLiteral("STIXGeneral"));
    font.setStyleStrategy(QFont::NoAntialias);
    QString text(c);
    int pixels = size;
    QRectF ink;
    for (; pixels > 4; --pixels) {
        font.setPixelSize(pixels);
        ink = QFontMetricsF(font).tightBoundingRect(text);
        if (ink.width() <= size - 2 && ink.height() <= size - 2)
            break;
    }
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QPointF origin((size - ink.width()) / 2 - ink.left(), (size - ink.height()) / 2 - ink.top());
    painter.drawText(origin, text);
    return image;
}

} // namespace

QPixmap CharacterPalette::characterImage(int i)
{
    QPixmap image(QStringLiteral(":images/Characters/%1.png").arg(QString::fromLatin1(names[i])));
    if (image.isNull())
        image = drawGlyph(QChar(characters[i]), imageSize_);
    image.setMask(image.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return image;
}

QString CharacterPalette::tooltip(int i)
{
    return QString::fromLatin1(names[i]).replace(QLatin1Char('_'), QLatin1Char(' '));
}

CharacterPalette::CharacterPalette() : QDockWidget(tr("Special Characters"), nullptr, Qt::WindowFlags())
{
    QStringList strings;
    for (ushort code : characters)
        strings << QString(QChar(code));

    auto* content = new QWidget(this);
    auto* gridWidget = new QWidget(content);
    auto* grid = new QGridLayout();
    auto* mapper = new QSignalMapper(content);
    for (int i = 0; i < characterCount_; ++i) {
        auto* button = new QToolButton(gridWidget);
        button->setIcon(QIcon(characterImage(i)));
        button->setToolTip(tooltip(i));
        button->setFixedSize(24, 24);
        // A click leaves the keyboard where it was: on the page.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, SIGNAL(clicked()), mapper, SLOT(map()));
        mapper->setMapping(button, strings.at(i));
        grid->addWidget(button, i / columnCount_, i % columnCount_);
    }
    connect(mapper, &QSignalMapper::mappedString, this, &CharacterPalette::clicked);

    gridWidget->setLayout(grid);
    auto* column = new QVBoxLayout();
    column->addWidget(gridWidget);
    column->addStretch();
    content->setLayout(column);
    setWidget(content);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CharacterPalette::showEvent(QShowEvent* event)
{
    // Floating, the palette is a window of its own, which a window manager
    // would make active on a click: keys typed right after it would then
    // reach the palette instead of the page. The dock sets its window's
    // flags afresh whenever it floats, and shows itself after, so the flag
    // is given to the native window here, before it is mapped.
    if (isWindow() && windowHandle())
        windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    QDockWidget::showEvent(event);
}

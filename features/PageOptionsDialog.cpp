// The page-setup form, built in code, its unit conversions and its checks.
#include "features/PageOptionsDialog.h"

#include "document/EDocument.h"
#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QSpinBox>
#include <cmath>

namespace {
// Both tables are indexed by the Side enum, so their entries must stay in the order left, right,
// top, bottom. The names are only marked for translation here, and tr() looks them up where they
// are shown.
const char* const kSideNames[] = {
    QT_TRANSLATE_NOOP("PageOptionsDialog", "Left"), QT_TRANSLATE_NOOP("PageOptionsDialog", "Right"),
    QT_TRANSLATE_NOOP("PageOptionsDialog", "Top"), QT_TRANSLATE_NOOP("PageOptionsDialog", "Bottom")};
const char* const kSideObjects[] = {"leftEdit", "rightEdit", "topEdit", "bottomEdit"};
} // namespace

// Inches and centimetres keep one decimal, so the text can lose precision: 100 points gives "1.4"
// inches or "3.5" centimetres. Any other measure is written as whole points, which is exact.
QString PageOptionsDialog::fromPoints(int points, int measure)
{
    switch (measure) {
    case Inches: return QString::number(points / 72.0, 'f', 1);
    case Centimetres: return QString::number(points * 2.54 / 72.0, 'f', 1);
    default: return QString::number(points);
    }
}

// Blank text or text that is no number gives 72 and sets ok to false, so a caller that must tell a
// typed inch from a failure has to pass ok. Numbers are read in the C locale, as fromPoints writes
// them, so "1,5" is no number here.
int PageOptionsDialog::toPoints(const QString& text, int measure, bool* ok)
{
    bool converted = false;
    int points = 72;
    switch (measure) {
    case Inches: {
        const float f = text.trimmed().toFloat(&converted);
        // Adding 0.5 before floor rounds to the nearest point: 0.8 inches is 57.6, stored as 58.
        if (converted)
            points = static_cast<int>(std::floor(static_cast<double>(f * 72.0f) + 0.5));
        break;
    }
    case Centimetres: {
        const float f = text.trimmed().toFloat(&converted);
        // The same rounding after dividing by 2.54: 1.9 centimetres is about 53.86, stored as 54.
        if (converted)
            points = static_cast<int>(std::floor(static_cast<double>(f * 72.0f) / 2.54 + 0.5));
        break;
    }
    default: {
        // Points are whole numbers only, so "72.5" fails to convert.
        const int n = text.trimmed().toInt(&converted);
        if (converted)
            points = n;
    }
    }
    if (ok)
        *ok = converted;
    return converted ? points : 72;
}

// The document is read here and written in accept(), so it must not be null and must outlive the
// dialog's use.
PageOptionsDialog::PageOptionsDialog(EDocument* document, QWidget* parent)
    : QDialog(parent), document_(document)
{
    setObjectName(QStringLiteral("PageOptions"));
    setWindowTitle(tr("Page Setup"));
    resize(495, 244);
    auto* grid = new QGridLayout(this);

    auto* marginsBox = new QGroupBox(tr("Margins"), this);
    auto* marginsGrid = new QGridLayout(marginsBox);
    auto* unitsLabel = new QLabel(tr("Units"), marginsBox);
    unitsCombo_ = new QComboBox(marginsBox);
    unitsCombo_->setObjectName(QStringLiteral("unitsCombo"));
    // The item order must match the Measure enum, because the combo's index is used directly as
    // the measure.
    unitsCombo_->addItems({tr("Inches"), tr("Centimeters"), tr("Points")});
    unitsLabel->setBuddy(unitsCombo_);
    marginsGrid->addWidget(unitsLabel, 0, 0);
    marginsGrid->addWidget(unitsCombo_, 0, 1, 1, 2);
    for (int side = 0; side < kSides; ++side) {
        auto* label = new QLabel(tr(kSideNames[side]), marginsBox);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edits_[side] = new QLineEdit(marginsBox);
        edits_[side]->setObjectName(QString::fromLatin1(kSideObjects[side]));
        label->setBuddy(edits_[side]);
        marginsGrid->addWidget(label, side + 1, 0);
        marginsGrid->addWidget(edits_[side], side + 1, 1, 1, 2);
    }
    // The margins box spans two rows, so the numbering and font boxes stack beside it, with the
    // buttons in the row below.
    grid->addWidget(marginsBox, 0, 0, 2, 1);

    auto* numberingBox = new QGroupBox(tr("Page Numbering"), this);
    auto* numberingGrid = new QGridLayout(numberingBox);
    numberPagesCheck_ = new QCheckBox(tr("Number Printed Pages"), numberingBox);
    numberPagesCheck_->setObjectName(QStringLiteral("numberPagesCheck"));
    auto* fromLabel = new QLabel(tr("Number pages from"), numberingBox);
    firstPageEdit_ = new QLineEdit(numberingBox);
    firstPageEdit_->setObjectName(QStringLiteral("firstPageEdit"));
    fromLabel->setBuddy(firstPageEdit_);
    numberingGrid->addWidget(numberPagesCheck_, 0, 0, 1, 2);
    numberingGrid->addWidget(fromLabel, 1, 0);
    numberingGrid->addWidget(firstPageEdit_, 1, 1);
    grid->addWidget(numberingBox, 0, 1);

    auto* fontBox = new QGroupBox(tr("Font Size"), this);
    auto* fontLayout = new QVBoxLayout(fontBox);
    fontLayout->addWidget(new QLabel(tr("Font size to use for printing"), fontBox));
    fontSizeSpin_ = new QSpinBox(fontBox);
    fontSizeSpin_->setObjectName(QStringLiteral("fontSizeSpin"));
    // The spin box clamps to this range, so a stored size of 24 set further down shows as 18.
    fontSizeSpin_->setRange(8, 18);
    fontSizeSpin_->setValue(11);
    fontLayout->addWidget(fontSizeSpin_);
    grid->addWidget(fontBox, 1, 1);

    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox_, 2, 1);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &PageOptionsDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &PageOptionsDialog::reject);

    setTabOrder(unitsCombo_, edits_[Left]);
    setTabOrder(edits_[Left], edits_[Right]);
    setTabOrder(edits_[Right], edits_[Top]);
    setTabOrder(edits_[Top], edits_[Bottom]);
    setTabOrder(edits_[Bottom], numberPagesCheck_);
    setTabOrder(numberPagesCheck_, firstPageEdit_);
    setTabOrder(firstPageEdit_, fontSizeSpin_);
    setTabOrder(fontSizeSpin_, buttonBox_);

    const EDocumentPrefs& prefs = document->getPrefs();
    const int m = prefs.getPreferredMeasure();
    // A stored measure that is neither inches nor centimetres falls back to points, which keeps
    // measure_ a valid combo index.
    measure_ = m == Inches || m == Centimetres ? m : Points;
    unitsCombo_->setCurrentIndex(measure_);
    margins_[Left] = prefs.getLeftMargin();
    margins_[Right] = prefs.getRightMargin();
    margins_[Top] = prefs.getTopMargin();
    margins_[Bottom] = prefs.getBottomMargin();
    writeMargins();
    numberPagesCheck_->setChecked(prefs.getWantsPageNumbers());
    firstPageEdit_->setText(QString::number(prefs.getFirstPageNumber()));
    fontSizeSpin_->setValue(prefs.getBaseFontSize());
    // Connected only after the combo, margins and fields are filled. Earlier, setting the combo's
    // index could run changeUnits while margins_ was still uninitialised.
    connect(unitsCombo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageOptionsDialog::changeUnits);
    TDialogKeys::startInField(this, unitsCombo_);
}

// setText also clears each field's modified flag, which together with written_ lets marginOf
// recognise an untouched field.
void PageOptionsDialog::writeMargins()
{
    for (int side = 0; side < kSides; ++side) {
        written_[side] = fromPoints(margins_[side], measure_);
        edits_[side]->setText(written_[side]);
    }
}

// Both tests are needed: text set by code leaves the modified flag clear, so only the comparison
// notices it, while a user who retypes the same "0.8" has set the flag and gets 58 points rather
// than the kept 54.
int PageOptionsDialog::marginOf(int side, bool* ok) const
{
    // What the field shows was written from the exact value: rounding it for
    // display must not move the margin (54 points shows as 0.8 inches).
    if (!edits_[side]->isModified() && edits_[side]->text() == written_[side]) {
        *ok = true;
        return margins_[side];
    }
    return toPoints(edits_[side]->text(), measure_, ok);
}

// All fields are read before measure_ changes, since their text is still in the old unit. An
// untouched 54 points shown as "0.8" inches becomes "1.9" centimetres and remains 54 in margins_;
// a typed "1" inch becomes 72 points and shows as "2.5".
void PageOptionsDialog::changeUnits(int index)
{
    bool ok[kSides];
    for (int side = 0; side < kSides; ++side) {
        const int points = marginOf(side, &ok[side]);
        if (ok[side])
            margins_[side] = points;
    }
    measure_ = index == Inches || index == Centimetres ? index : Points;
    // A field that holds no number stays as typed, for OK to refuse by name.
    for (int side = 0; side < kSides; ++side)
        if (ok[side]) {
            // Recording the new text along with setting it makes the field count as untouched
            // again, so repeated unit changes add no rounding.
            written_[side] = fromPoints(margins_[side], measure_);
            edits_[side]->setText(written_[side]);
        }
}

// Reports the first problem found: each side alone in enum order, then the two pairs. It changes
// nothing, so it can be asked at any time.
QString PageOptionsDialog::refusal() const
{
    int points[kSides];
    for (int side = 0; side < kSides; ++side) {
        bool ok = false;
        points[side] = marginOf(side, &ok);
        const QString name = tr(kSideNames[side]);
        if (!ok)
            return tr("The %1 margin \"%2\" is not a number.").arg(name, edits_[side]->text());
        // Zero is allowed. Negatives are refused before the sums below, where -100 and 700 would
        // add up to 600 and pass as fitting the page width.
        if (points[side] < 0)
            return tr("The %1 margin must not be negative.").arg(name);
    }
    // The paper the print dialog starts from; a margin pair that leaves it no
    // room would lay the document out at no width at all.
    const QSizeF paper = QPageSize(QPageSize::Letter).size(QPageSize::Point);
    // Letter is 612 by 792 points, so left and right margins of 300 and 312 are refused, while 300
    // and 311 still pass with one point left.
    if (points[Left] + points[Right] >= paper.width())
        return tr("The %1 and %2 margins leave no room for text across the page.")
            .arg(tr(kSideNames[Left]), tr(kSideNames[Right]));
    if (points[Top] + points[Bottom] >= paper.height())
        return tr("The %1 and %2 margins leave no room for text down the page.")
            .arg(tr(kSideNames[Top]), tr(kSideNames[Bottom]));
    return QString();
}

// Everything is checked before the first setter runs, so a refused dialog stays open with the
// document unchanged.
void PageOptionsDialog::accept()
{
    const QString why = refusal();
    if (!why.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), why);
        return;
    }
    int points[kSides];
    for (int side = 0; side < kSides; ++side) {
        bool ok = false;
        // ok needs no test here, because refusal() has just read the same fields successfully.
        points[side] = marginOf(side, &ok);
    }
    // The setter takes left, top, right, bottom, which differs from the order of the Side enum.
    document_->setPrintingMargins(static_cast<EDocumentPrefs::PreferredMeasure>(measure_), points[Left],
                                  points[Top], points[Right], points[Bottom]);
    bool ok = false;
    const int first = firstPageEdit_->text().trimmed().toInt(&ok);
    // A first page number that is not a whole number is not refused but stored as 1, as with an
    // empty field or "2.5".
    document_->setNumberingOptions(numberPagesCheck_->isChecked(), ok ? first : 1);
    document_->setBasePointSize(fontSizeSpin_->value());
    QDialog::accept();
}

// The slide organizer's form, built in code at fixed geometry, and its cells.
#include "features/SlideOrganizerDialog.h"

#include "framework/TDialogKeys.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

// An item without a pixmap under kPictureRole gets only its frame. The picture is stretched to the
// cell whatever its proportions.
void SlideThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QVariant value = index.data(SlideOrganizerDialog::kPictureRole);
    const QPixmap picture = value.canConvert<QPixmap>() ? value.value<QPixmap>() : QPixmap();
    const QRect r = option.rect;
    if (!picture.isNull())
        painter->drawPixmap(r.topLeft(),
                            picture.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // In a 256 by 192 cell this leaves 254 by 190, starting one pixel in from the corner.
    const QRect frame = r.adjusted(1, 1, -1, -1);
    painter->drawRect(frame);
    if (option.state & QStyle::State_Selected) {
        // Exclusion with white turns each channel c into 255 - c, so 200 becomes 55. The mode must
        // be put back afterwards, because the view goes on using the same painter for the next
        // cells.
        painter->setCompositionMode(QPainter::CompositionMode_Exclusion);
        painter->fillRect(frame, QBrush(Qt::white, Qt::SolidPattern));
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// The same 4:3 shape as the 600 by 450 preview, so a thumbnail is distorted alike in both places.
QSize SlideThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(256, 192);
}

SlideOrganizerDialog::SlideOrganizerDialog(const std::vector<QPixmap>& thumbnails, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("slideOrganizerDialog"));
    setWindowTitle(tr("Organize Slides"));
    setFixedSize(900, 600);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setModal(true);

    slidePicture_ = new QLabel(tr("Slide"), this);
    slidePicture_->setObjectName(QStringLiteral("slidePicture"));
    slidePicture_->setGeometry(290, 10, 600, 450);

    slideList_ = new QListWidget(this);
    slideList_->setObjectName(QStringLiteral("slideList"));
    slideList_->setGeometry(10, 10, 278, 581);
    slideList_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    slideList_->setAcceptDrops(true);
    slideList_->setDragEnabled(true);
    // A drag moves the item within this list, and its picture and former position travel with it.
    slideList_->setDragDropMode(QAbstractItemView::InternalMove);

    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    buttonBox_->setGeometry(710, 560, 164, 32);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &SlideOrganizerDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &SlideOrganizerDialog::reject);
    setTabOrder(slideList_, buttonBox_);
    setFocusPolicy(Qt::StrongFocus);

    for (size_t i = 0; i < thumbnails.size(); ++i) {
        auto* item = new QListWidgetItem;
        item->setData(kPictureRole, thumbnails[i]);
        // The index at opening time is never rewritten, which is how accept() can tell where a
        // moved slide came from.
        item->setData(kPositionRole, static_cast<int>(i));
        slideList_->insertItem(static_cast<int>(i), item);
    }
    // The change signal is connected only further down, so the first preview is shown by hand.
    // With no thumbnails the label keeps its text.
    if (slideList_->count() > 0) {
        slideList_->setCurrentRow(0);
        showPreview(slideList_->item(0));
    }
    // setItemDelegate does not take ownership, so delegate_ keeps the object alive.
    delegate_.reset(new SlideThumbnailDelegate);
    slideList_->setItemDelegate(delegate_.get());
    connect(slideList_, &QListWidget::currentItemChanged, this, &SlideOrganizerDialog::selectionChanged);
    slideList_->installEventFilter(this);
    TDialogKeys::startInField(this, slideList_);
}

// Members are destroyed before the base class deletes the child widgets, so the list outlives
// delegate_ and must be detached from it here.
SlideOrganizerDialog::~SlideOrganizerDialog()
{
    // The list may paint no more with a delegate that is about to go.
    slideList_->setItemDelegate(nullptr);
}

void SlideOrganizerDialog::showPreview(QListWidgetItem* item)
{
    // With the last item deleted there is nothing to show: the preview clears.
    if (!item) {
        slidePicture_->clear();
        return;
    }
    const QPixmap picture = item->data(kPictureRole).value<QPixmap>();
    slidePicture_->setPixmap(
        picture.scaled(slidePicture_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void SlideOrganizerDialog::selectionChanged(QListWidgetItem* current, QListWidgetItem*)
{
    showPreview(current);
}

// Deleting the item takes it out of the list, which then picks another current item and so
// refreshes the preview through selectionChanged. Backspace in an empty list is still consumed.
void SlideOrganizerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace) {
        if (QListWidgetItem* item = slideList_->currentItem())
            delete item;
        return;
    }
    QDialog::keyPressEvent(event);
}

// The filter sees the key before the list does; returning true keeps the list from handling it as
// well. Other events pass on untouched.
bool SlideOrganizerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == slideList_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// With four slides, dragging the third to the top and deleting the second yields 2, 0, 3. The
// order is complete before QDialog::accept() announces the result, so a handler of accepted() can
// read it.
void SlideOrganizerDialog::accept()
{
    order_.clear();
    for (int row = 0; row < slideList_->count(); ++row)
        order_.push_back(static_cast<uint32_t>(slideList_->item(row)->data(kPositionRole).toInt()));
    QDialog::accept();
}

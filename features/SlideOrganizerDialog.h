// The "Organize Slides" dialog: one thumbnail per slide in a list that can be
// reordered by dragging, the current slide large beside it, Backspace deletes
// the current one. Accepted, it yields the former positions of the slides
// left, top to bottom.
#pragma once

#include <QAbstractItemDelegate>
#include <QDialog>
#include <QPixmap>
#include <cstdint>
#include <memory>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// Draws a cell as its thumbnail in a one-pixel inset frame, inverted inside
// the frame when selected.
class SlideThumbnailDelegate : public QAbstractItemDelegate {
public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class SlideOrganizerDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPictureRole = Qt::UserRole + 1;
    static constexpr int kPositionRole = Qt::UserRole + 2;

    SlideOrganizerDialog(const std::vector<QPixmap>& thumbnails, QWidget* parent);
    ~SlideOrganizerDialog() override;

    const std::vector<uint32_t>& getOrder() const { return order_; }
    QListWidget* slideList() const { return slideList_; }
    QLabel* slidePicture() const { return slidePicture_; }

public slots:
    void accept() override;
    void selectionChanged(QListWidgetItem* current, QListWidgetItem* previous);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The list would take Backspace as a keyboard search: it comes here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPreview(QListWidgetItem* item);

    QLabel* slidePicture_ = nullptr;
    QListWidget* slideList_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    std::vector<uint32_t> order_;
    std::unique_ptr<SlideThumbnailDelegate> delegate_;
};

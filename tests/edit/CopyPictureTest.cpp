// Copy Picture puts the selection's picture on the clipboard as an image for
// other programs; an image put there by another program becomes a picture
// payload, which text takes as a picture element.
#include "EditSupport.h"

#include "features/EPictureClipData.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

using namespace edittest;

namespace {

class Pictures : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        EPictureClipData::registerWithClipboard();
        QGuiApplication::clipboard()->setText("before");
        TClipboard::getInstance()->checkClipboard();
    }
};

} // namespace

TEST_F(Pictures, CopyPicturePutsAnImageAndUndoGivesTheClipboardBack)
{
    setParagraphs({{K::kText, "picture me"}});
    caret(0, 3);
    EXPECT_FALSE(enabled(CommandId::CopyPicture));
    range(0, 0, 7);
    ASSERT_TRUE(enabled(CommandId::CopyPicture));
    const QRect painted = selection()->regionForm().boundingRect();
    command(CommandId::CopyPicture);

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_FALSE(mime->hasFormat(TClipboard::kMimeType)); // a picture never goes in the private flavour
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), painted.size());
    // Some of the text was painted: not every pixel is white.
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(inked);
    TClipping clipping = TClipboard::getInstance()->getClipping();
    EXPECT_EQ(clipping.getType(), gTagPict);
    EXPECT_TRUE(clipping.hasImageData());
    EXPECT_EQ(clipping.getPicture().size(), painted.size());
    EXPECT_EQ(text(0), "picture me");

    // Text takes a picture as a picture element; undoing the paste leaves
    // the text as it was.
    caret(0, 0);
    EXPECT_TRUE(enabled(CommandId::Paste));
    const int steps = undo()->count();
    command(CommandId::Paste);
    EXPECT_EQ(undo()->count(), steps + 1);
    undoOnce();
    EXPECT_EQ(texts(), std::vector<QString>({"picture me"}));

    undoOnce();
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagText);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    redoOnce();
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagPict);
}

TEST_F(Pictures, AnImageFromAnotherProgramBecomesAPicturePayload)
{
    setParagraphs({{K::kText, "abc"}});
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    TClipboard::getInstance()->checkClipboard();
    TClipping clipping = TClipboard::getInstance()->getClipping();
    ASSERT_EQ(clipping.getType(), gTagPict);
    EXPECT_EQ(clipping.getPicture().size(), QSize(12, 7));
    EXPECT_EQ(clipping.peek()->getSize(), 1);
    // A paste copies the payload; the copy holds the same picture.
    TClipping copy = TClipboard::getInstance()->copyClipping();
    EXPECT_EQ(copy.getPicture().toImage().pixel(3, 3), QColor(Qt::red).rgb());
    caret(0, 1);
    command(CommandId::Paste);
    EXPECT_EQ(text(0), "abc");
}

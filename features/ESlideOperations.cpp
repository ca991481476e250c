// Slide operations of the view. Starting, stepping and ending a show leave the
// document unmodified; building, clearing and reorganizing slides mark it.
#include "features/ESlideOperations.h"

#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "features/ESlideShow.h"
#include "features/ESlideShowSelection.h"
#include "features/SlideOrganizerDialog.h"
#include "framework/TView.h"

#include <QPainter>

namespace ESlideOperations {

// The slide takes its paragraphs from the selection current at this moment. A selection that isn't
// an editor selection still adds a slide, an empty one, and the document is marked either way.
void makeNewSlide(TView* view, ESlideShow& show)
{
    show.addNewSlide(view->getSelection());
    view->getDocument()->markChanged(true);
}

void addToSlide(TView* view, ESlideShow& show)
{
    show.appendToLastSlide(view->getSelection());
    view->getDocument()->markChanged(true);
}

void clearSlides(TView* view, ESlideShow& show)
{
    show.reset();
    view->getDocument()->markChanged(true);
}

void displaySlide(TView* view, const ESlide& slide)
{
    EDocument* document = view->getDocument();
    // A slide only shows its own paragraphs, so everything must be hidden first or the previous
    // slide would stay visible.
    document->hideAll();
    slide.display(document);
    view->invalidate();
}

std::vector<QPixmap> renderThumbnails(TView* view, ESlideShow& show)
{
    std::vector<QPixmap> pictures;
    const int n = show.getSlideCount();
    if (n == 0)
        return pictures;
    EDocument* document = view->getDocument();
    // The box of the whole document, laid out as it stands now.
    if (document->needsLayout())
        document->computeLayout(view->dialogParent());
    // Measured once, before anything is hidden, so all thumbnails share one size and origin. A box
    // 600 wide gives 600 by 450 pictures; the lower bound of 1 avoids a null pixmap, which can't
    // be painted on.
    const QRect r = document->getCoreLocation();
    QPixmap picture(qMax(1, r.width()), qMax(1, r.width() * 3 / 4));
    ESlide* slide = show.startShow();
    for (int i = 0; i < n && slide; ++i) {
        document->hideAll();
        slide->display(document);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the pixmap is copied, and before the next
            // round fills it again.
            QPainter painter(&picture);
            // Moves the box's top left corner to the pixmap's origin.
            painter.translate(-r.left(), -r.top());
            EGraphics g(&picture, &document->getPrefs(), &painter, view);
            // Each slide shows other paragraphs, so the layout is computed anew before drawing.
            document->computeLayout(&g);
            document->draw(&g, r);
        }
        // A separate copy is stored because the same pixmap is reused for the next slide.
        pictures.push_back(picture.copy());
        slide = show.nextSlide();
    }
    show.endShow();
    document->showAll();
    view->invalidate();
    return pictures;
}

void organizeSlides(TView* view, ESlideShow& show)
{
    if (show.getSlideCount() == 0)
        return;
    const std::vector<QPixmap> pictures = renderThumbnails(view, show);
    SlideOrganizerDialog dialog(pictures, view->dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Thumbnails were pushed in slide order, so a picture's position in the dialog is also its
    // slide's position in the show. A cancelled dialog returns before this, leaving slides and
    // document mark alone.
    show.displaySlides(dialog.getOrder());
    view->getDocument()->markChanged(true);
}

void startSlideShow(TView* view, ESlideShow& show)
{
    ESlide* first = show.startShow();
    if (!first)
        return;
    // Must come before setSelection below; afterwards the view would hand back the show's own
    // selection and the user's would be lost.
    show.saveSelection(view->getSelection());
    displaySlide(view, *first);
    view->setSelection(boost::shared_ptr<ESelection>(new ESlideShowSelection), true);
}

void nextSlide(TView* view, ESlideShow& show)
{
    // Past the last slide the answer is null and the screen stays as it is.
    if (ESlide* slide = show.nextSlide())
        displaySlide(view, *slide);
}

void previousSlide(TView* view, ESlideShow& show)
{
    if (ESlide* slide = show.previousSlide())
        displaySlide(view, *slide);
}

void exitSlideMode(TView* view, ESlideShow& show)
{
    show.endShow();
    // Paragraphs are shown again before the selection is put back, so it doesn't return to hidden
    // text.
    view->getDocument()->showAll();
    view->invalidate();
    boost::shared_ptr<ESelection> saved = show.releaseSelection();
    // The show's own selection must go whatever happens: without a saved one
    // the caret goes home.
    if (!saved)
        saved = view->getDocument()->getHomeInsertion();
    view->setSelection(saved, true);
}

} // namespace ESlideOperations

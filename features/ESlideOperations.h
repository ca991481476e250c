// The slide operations of a document view, written against the view interface
// so that any view holding a slide show can run them: building slides from the
// current selection, the organizer round trip and the walk of a show.
#pragma once

#include <QPixmap>
#include <vector>

class ESlide;
class ESlideShow;
class TView;

namespace ESlideOperations {
void makeNewSlide(TView* view, ESlideShow& show);
void addToSlide(TView* view, ESlideShow& show);
void clearSlides(TView* view, ESlideShow& show);
// Renders the thumbnails, runs the organizer and applies an accepted order.
void organizeSlides(TView* view, ESlideShow& show);
// One picture per slide, as wide as the document's layout box and three
// quarters as high, on white; every paragraph is shown again afterwards.
std::vector<QPixmap> renderThumbnails(TView* view, ESlideShow& show);
void startSlideShow(TView* view, ESlideShow& show);
void nextSlide(TView* view, ESlideShow& show);
void previousSlide(TView* view, ESlideShow& show);
void exitSlideMode(TView* view, ESlideShow& show);
// Hides every block, shows the slide's paragraphs and repaints.
void displaySlide(TView* view, const ESlide& slide);
} // namespace ESlideOperations

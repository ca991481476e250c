// What the slide commands ask of the view they run in: the eight slide
// operations. The view (a higher layer) implements it; the commands find it
// behind the view they were made for, so this layer never names the widget.
#pragma once

class ESlideShow;

class ESlideHost {
public:
    virtual ~ESlideHost() = default;

    virtual ESlideShow& getSlideShow() = 0;
    virtual void makeNewSlide() = 0;
    virtual void addToSlide() = 0;
    virtual void clearSlides() = 0;
    virtual void organizeSlides() = 0;
    virtual void startSlideShow() = 0;
    virtual void nextSlide() = 0;
    virtual void previousSlide() = 0;
    virtual void exitSlideMode() = 0;
};

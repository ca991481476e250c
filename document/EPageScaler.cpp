// Point/pixel conversion: rounding to the nearest pixel on the way in, no
// rounding on the way back, so a round trip may drift by under one pixel.
#include "document/EPageScaler.h"

#include <QPaintDevice>
#include <cmath>

EPageScaler::EPageScaler(int x, int y, double m) : dpiX_(x), dpiY_(y), magnification_(m) {}

EPageScaler::EPageScaler(const QPaintDevice* device, double m)
    : dpiX_(device->logicalDpiX()), dpiY_(device->logicalDpiY()), magnification_(m)
{}

int EPageScaler::pageToLogical(double points, bool horizontal) const
{
    const int dpi = horizontal ? dpiX_ : dpiY_;
    return int(std::floor(dpi * (points * magnification_) / 72.0 + 0.5));
}

double EPageScaler::logicalToPage(int pixels, bool horizontal) const
{
    const int dpi = horizontal ? dpiX_ : dpiY_;
    return pixels / magnification_ * 72.0 / dpi;
}

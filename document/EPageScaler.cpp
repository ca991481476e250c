// Point/pixel conversion: rounding to the nearest pixel on the way in, no
// rounding on the way back, so a round trip may drift by under one pixel.
#include "document/EPageScaler.h"

#include <QPaintDevice>
#include <cmath>

EPageScaler::EPageScaler(int x, int y, double m) : dpiX(x), dpiY(y), magnification(m) {}

EPageScaler::EPageScaler(const QPaintDevice* device, double m)
    : dpiX(device->logicalDpiX()), dpiY(device->logicalDpiY()), magnification(m)
{}

int EPageScaler::pageToLogical(double points, bool horizontal) const
{
    const int dpi = horizontal ? dpiX : dpiY;
    return int(std::floor(dpi * (points * magnification) / 72.0 + 0.5));
}

double EPageScaler::logicalToPage(int pixels, bool horizontal) const
{
    const int dpi = horizontal ? dpiX : dpiY;
    return pixels / magnification * 72.0 / dpi;
}

// Converts lengths between page points and device pixels for one resolution
// and magnification. Drawings keep a copy while they draw, and the legacy
// reader keeps one while it converts an old document.
#pragma once

class QPaintDevice;

class EPageScaler {
public:
    EPageScaler() = default;
    EPageScaler(int dpiX, int dpiY, double magnification);
    // Resolution of a paint device (a view, a printer, an image).
    EPageScaler(const QPaintDevice* device, double magnification);

    int pageToLogical(double points, bool horizontal) const;
    double logicalToPage(int pixels, bool horizontal) const;

    int getDpiX() const { return dpiX; }
    int getDpiY() const { return dpiY; }
    double getMagnification() const { return magnification; }

private:
    int dpiX = 72;
    int dpiY = 72;
    double magnification = 1.0;
};

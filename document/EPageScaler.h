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

    int getDpiX() const { return dpiX_; }
    int getDpiY() const { return dpiY_; }
    double getMagnification() const { return magnification_; }

private:
    int dpiX_ = 72;
    int dpiY_ = 72;
    double magnification_ = 1.0;
};

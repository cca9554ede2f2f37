#include "imaging/scan/PixelPosKalibrierung003.h"

#include "imaging/scan/PiezoPxlPos.h"

namespace {

// Pixel step (a qx + b qy, b qx + a qy) for a piezo step (qx, qy), fitted to the step from A
// to B; not ok when the step cannot determine it or the model cannot be inverted.
struct Model {
    double a = 0.0;
    double b = 0.0;
    double det = 0.0;
    bool ok = true;
};

Model Fit(const PiezoPxlPos& from, const PiezoPxlPos& to)
{
    const double px = to.piezoX - from.piezoX;
    const double py = to.piezoY - from.piezoY;
    const double dx = to.pixelX - from.pixelX;
    const double dy = to.pixelY - from.pixelY;
    Model model;
    const double c = px * px - py * py;
    model.a = StepQuotient(dx * px - dy * py, c, model.ok);
    model.b = StepQuotient(dy * px - dx * py, c, model.ok);
    model.det = model.a * model.a - model.b * model.b;
    model.ok = model.ok && model.det != 0.0;
    return model;
}

// Places target k from the target `base` through the inverted model.
void Place(const Model& model, const PiezoPxlPos& measured, const PiezoPxlPos& base, PiezoPxlPos& target)
{
    if (!model.ok) {
        target.piezoX = measured.piezoX;
        target.piezoY = measured.piezoY;
        return;
    }
    const double ux = target.pixelX - base.pixelX;
    const double uy = target.pixelY - base.pixelY;
    target.piezoX = base.piezoX + (model.a * ux - model.b * uy) / model.det;
    target.piezoY = base.piezoY + (model.a * uy - model.b * ux) / model.det;
}

} // namespace

int PixelPosKalibrierung003::PiezoPosUpdate(int nx_, int ny_, PiezoPxlPos* measured_, PiezoPxlPos* target_)
{
    if (!Borrow(nx_, ny_, measured_, target_) || FirstRowAlongY())
        return 1;
    target[0].piezoX = measured[0].piezoX;
    target[0].piezoY = measured[0].piezoY;
    for (int r = 0; r < ny; ++r) {
        const int s = r * nx;
        const int e = s + nx - 1;
        const Model row = Fit(measured[s], measured[e]);
        for (int k = s + 1; k <= e; ++k)
            Place(row, measured[k], target[s], target[k]);
        if (r < ny - 1)
            Place(Fit(measured[e], measured[e + 1]), measured[e + 1], target[e], target[e + 1]);
    }
    GrenzPruefung();
    return 0;
}

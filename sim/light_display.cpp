#include "sim/light_display.h"

#include <array>
#include <cmath>

#include "sim/light_shapes.h"

namespace {

// Relative emission of each primary: a main band through its colour filter plus a small leak of
// the neighbouring bands, as the filters of a real panel let through.
double PrimaryShape(int primary, double nm)
{
    switch (primary) {
    case 0:
        return SkewedGaussian(nm, 612.0, 16.0, 26.0) + 0.02 * SkewedGaussian(nm, 452.0, 10.0, 10.0);
    case 1:
        return SkewedGaussian(nm, 535.0, 18.0, 26.0) +
               0.04 * SkewedGaussian(nm, 452.0, 10.0, 10.0) +
               0.03 * SkewedGaussian(nm, 612.0, 16.0, 16.0);
    default:
        return SkewedGaussian(nm, 452.0, 9.0, 13.0) + 0.05 * SkewedGaussian(nm, 500.0, 18.0, 18.0);
    }
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

std::array<double, 3> Solve3(const Matrix3 &a, const std::array<double, 3> &b)
{
    const auto det = [](const Matrix3 &m) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(a);
    std::array<double, 3> x{};
    for (int column = 0; column < 3; ++column) {
        Matrix3 replaced = a;
        for (int row = 0; row < 3; ++row) {
            replaced[row][column] = b[row];
        }
        x[column] = det(replaced) / d;
    }
    return x;
}

double ValidLuminance(double luminance)
{
    return std::isfinite(luminance) && luminance > 0.0 ? luminance : 0.0;
}

} // namespace

std::array<Spectrum, kDisplayPrimaries> ModelPrimaryShapes()
{
    std::array<Spectrum, kDisplayPrimaries> shapes{};
    for (int p = 0; p < kDisplayPrimaries; ++p) {
        for (int k = 0; k < kSpectrumSamples; ++k) {
            shapes[p][k] = PrimaryShape(p, SampleWavelength(k));
        }
    }
    return shapes;
}

bool BalancePrimaries(const std::array<Spectrum, kDisplayPrimaries> &shapes, double x, double y,
                      std::array<Spectrum, kDisplayPrimaries> *balanced)
{
    if (!(y > 0.0) || !(x >= 0.0) || !(x + y <= 1.0)) {
        return false;
    }
    Matrix3 tristimulus{}; // row c: the c-th tristimulus value of each primary
    for (int p = 0; p < kDisplayPrimaries; ++p) {
        for (int c = 0; c < 3; ++c) {
            tristimulus[c][p] = ObserverSum(c, shapes[p]);
        }
    }
    const std::array<double, 3> weights = Solve3(tristimulus, {x / y, 1.0, (1.0 - x - y) / y});
    for (const double weight : weights) {
        if (!(weight > 0.0) || !std::isfinite(weight)) {
            return false;
        }
    }
    for (int p = 0; p < kDisplayPrimaries; ++p) {
        for (int k = 0; k < kSpectrumSamples; ++k) {
            (*balanced)[p][k] = shapes[p][k] * weights[p];
        }
    }
    return true;
}

namespace {

const std::array<Spectrum, kDisplayPrimaries> &UnitPrimaries()
{
    static const std::array<Spectrum, kDisplayPrimaries> primaries = [] {
        std::array<Spectrum, kDisplayPrimaries> balanced{};
        BalancePrimaries(ModelPrimaryShapes(), 0.3127, 0.3290, &balanced);
        return balanced;
    }();
    return primaries;
}

} // namespace

Spectrum DisplayPrimarySpectrum(int primary, double luminance)
{
    double drive[kDisplayPrimaries] = {};
    if (primary >= 0 && primary < kDisplayPrimaries) {
        drive[primary] = 1.0;
    }
    return DisplaySpectrum(drive, luminance);
}

Spectrum DisplaySpectrum(const double drive[kDisplayPrimaries], double luminance)
{
    const double white = ValidLuminance(luminance);
    Spectrum radiance{};
    for (int p = 0; p < kDisplayPrimaries; ++p) {
        const double level = ClampedToUnit(drive[p]) * white;
        for (int k = 0; k < kSpectrumSamples; ++k) {
            radiance[k] += level * UnitPrimaries()[p][k];
        }
    }
    return radiance;
}

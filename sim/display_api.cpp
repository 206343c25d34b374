// The virtual display, set up and driven from C.
#include <algorithm>
#include <cmath>

#include "orvi_virtual.h"
#include "sim/bus_clock.h"
#include "sim/bus_lock.h"
#include "sim/display_model.h"
#include "sim/light_display.h"

namespace {

bool InRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

} // namespace

extern "C" {

ORVI_VIRTUAL_API OrviVirtualDisplay_t *OrviVirtualBusAddDisplay(OrviVirtualBus_t *bus)
{
    const SimLock lock(bus);
    if (bus == nullptr) {
        return nullptr;
    }
    auto display = std::make_unique<SimDisplay>();
    display->bus = bus;
    ResetDisplay(*display);
    bus->displays.push_back(std::move(display));
    return bus->displays.back().get();
}

ORVI_VIRTUAL_API void OrviVirtualPlaceOnDisplay(OrviVirtualInstrument_t *inst,
                                                OrviVirtualDisplay_t *display, double x, double y)
{
    const SimLock lock(inst);
    if (inst == nullptr || (display != nullptr && display->bus != inst->bus)) {
        return;
    }
    inst->display = display;
    inst->displayX = ClampedToUnit(x);
    inst->displayY = ClampedToUnit(y);
}

ORVI_VIRTUAL_API int OrviVirtualDisplaySetPrimaries(OrviVirtualDisplay_t *display,
                                                    const double spectra[1053])
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display == nullptr) {
        return -1;
    }
    std::array<Spectrum, kDisplayPrimaries> shapes = ModelPrimaryShapes();
    if (spectra != nullptr) {
        for (int p = 0; p < kDisplayPrimaries; ++p) {
            shapes[p] = SanitisedSpectrum(spectra + p * kSpectrumSamples);
        }
    }
    if (!BalancePrimaries(shapes, display->whiteX, display->whiteY, &display->primaries)) {
        return -1;
    }
    display->primaryShapes = shapes;
    return 0;
}

ORVI_VIRTUAL_API int OrviVirtualDisplaySetWhitePoint(OrviVirtualDisplay_t *display, double x,
                                                     double y)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display == nullptr || !std::isfinite(x) || !std::isfinite(y) ||
        !BalancePrimaries(display->primaryShapes, x, y, &display->primaries)) {
        return -1;
    }
    display->whiteX = x;
    display->whiteY = y;
    return 0;
}

ORVI_VIRTUAL_API void OrviVirtualDisplaySetLuminance(OrviVirtualDisplay_t *display, double white,
                                                     double black)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display != nullptr && std::isfinite(white) && white > 0.0 && InRange(black, 0.0, white) &&
        black < white) {
        display->whiteLuminance = white;
        display->blackLuminance = black;
    }
}

ORVI_VIRTUAL_API void OrviVirtualDisplaySetToneResponse(OrviVirtualDisplay_t *display, int channel,
                                                        int curve, double gamma)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    const bool known = curve == OrviVirtualTonePower || curve == OrviVirtualToneSrgb ||
                       curve == OrviVirtualToneBt1886;
    if (display == nullptr || !known || !InRange(gamma, 0.1, 10.0) || channel < -1 || channel > 2) {
        return;
    }
    for (int c = 0; c < 3; ++c) {
        if (channel == -1 || channel == c) {
            display->tone[c] = SimToneResponse{curve, gamma};
        }
    }
}

ORVI_VIRTUAL_API void OrviVirtualDisplaySetInteraction(OrviVirtualDisplay_t *display,
                                                       double interaction)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display != nullptr && InRange(interaction, 0.0, 0.5)) {
        display->interaction = interaction;
    }
}

ORVI_VIRTUAL_API void OrviVirtualDisplaySetResponseTime(OrviVirtualDisplay_t *display,
                                                        double milliseconds)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display != nullptr && std::isfinite(milliseconds) && milliseconds >= 0.0) {
        display->responseUs = milliseconds * 1000.0;
    }
}

ORVI_VIRTUAL_API void OrviVirtualDisplaySetUniformity(OrviVirtualDisplay_t *display,
                                                      double luminanceFalloff, double colourShift)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display != nullptr && InRange(luminanceFalloff, 0.0, 1.0) &&
        InRange(colourShift, -1.0, 1.0)) {
        display->luminanceFalloff = luminanceFalloff;
        display->colourShift = colourShift;
    }
}

ORVI_VIRTUAL_API void OrviVirtualDisplaySetNoise(OrviVirtualDisplay_t *display, double relative,
                                                 uint32_t seed)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display != nullptr && InRange(relative, 0.0, 0.5)) {
        display->noiseRelative = relative;
        display->noise.Seed(seed);
    }
}

ORVI_VIRTUAL_API void OrviVirtualDisplayShow(OrviVirtualDisplay_t *display, double red,
                                             double green, double blue, int area,
                                             double windowPercent, uint32_t columns, uint32_t rows,
                                             uint32_t column, uint32_t row)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display == nullptr) {
        return;
    }
    SimDisplayContent content;
    content.rgb = {ClampedToUnit(red), ClampedToUnit(green), ClampedToUnit(blue)};
    content.area =
        area == OrviVirtualAreaWindow || area == OrviVirtualAreaCell ? area : OrviVirtualAreaFull;
    content.windowPercent = 100.0 * ClampedToUnit(windowPercent / 100.0);
    content.columns = std::max(columns, 1u);
    content.rows = std::max(rows, 1u);
    content.column = column;
    content.row = row;
    ShowContent(*display, BusNow(*display->bus), content);
}

ORVI_VIRTUAL_API int OrviVirtualDisplayTrueXYZ(const OrviVirtualDisplay_t *display, double red,
                                               double green, double blue, double x, double y,
                                               double xyz[3])
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display == nullptr || xyz == nullptr) {
        return -1;
    }
    const DeviceRgb rgb{red, green, blue};
    const Spectrum radiance = SettledRadiance(*display, rgb, ClampedToUnit(x), ClampedToUnit(y));
    for (int c = 0; c < 3; ++c) {
        xyz[c] = ObserverSum(c, radiance);
    }
    return 0;
}

} // extern "C"

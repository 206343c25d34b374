#include "sim/display_model.h"

#include <algorithm>
#include <cmath>

#include "sim/bus_clock.h"
#include "sim/light_display.h"

namespace {

// Changes kept while the screen is still moving; older ones are folded into the oldest kept.
constexpr size_t kMaxChanges = 32;

double Srgb(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// BT.1886 with the display's own white and black, as a level above black relative to white.
double Bt1886(double v, double gamma, double white, double black)
{
    const double w = std::pow(white, 1.0 / gamma);
    const double b = std::pow(black, 1.0 / gamma);
    const double a = std::pow(w - b, gamma);
    const double offset = b / (w - b);
    const double luminance = a * std::pow(std::max(v + offset, 0.0), gamma);
    return (luminance - black) / (white - black);
}

// The response curve 3u^2 - 2u^3 and its integral u^3 - u^4 / 2, both held at 1 from u = 1.
double Response(double u)
{
    const double t = std::clamp(u, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double ResponseIntegral(double u)
{
    if (u >= 1.0) {
        return 0.5 + (u - 1.0);
    }
    const double t = std::max(u, 0.0);
    return t * t * t - 0.5 * t * t * t * t;
}

// The fraction of the way to the change's colour, on average over [fromUs, fromUs + windowUs].
double MeanResponse(const SimDisplayChange &change, double fromUs, double windowUs)
{
    if (!(change.responseUs > 0.0)) {
        return 1.0;
    }
    const double ua = (fromUs - change.atUs) / change.responseUs;
    if (!(windowUs > 0.0)) {
        return Response(ua);
    }
    const double ub = ua + windowUs / change.responseUs;
    return (ResponseIntegral(ub) - ResponseIntegral(ua)) / (ub - ua);
}

bool Inside(const SimDisplayContent &content, double x, double y)
{
    switch (content.area) {
    case OrviVirtualAreaWindow: {
        const double half = 0.5 * std::sqrt(content.windowPercent / 100.0);
        return std::fabs(x - 0.5) <= half && std::fabs(y - 0.5) <= half;
    }
    case OrviVirtualAreaCell: {
        const auto cellOf = [](double position, uint32_t cells) {
            return std::min(static_cast<uint32_t>(position * cells), cells - 1);
        };
        return cellOf(x, content.columns) == content.column &&
               cellOf(y, content.rows) == content.row;
    }
    default:
        return true;
    }
}

Spectrum ContentRadiance(const SimDisplay &display, const SimDisplayContent &content, double x,
                         double y)
{
    return SettledRadiance(display, Inside(content, x, y) ? content.rgb : DeviceRgb{}, x, y);
}

// The light at a position at time tUs (not before change `index`), following the changes up to
// that one.
Spectrum InstantRadiance(const SimDisplay &display, size_t index, double tUs, double x, double y)
{
    const SimDisplayChange &change = display.changes[index];
    const Spectrum target = ContentRadiance(display, change.content, x, y);
    if (index == 0) {
        return target;
    }
    const Spectrum start = InstantRadiance(display, index - 1, change.atUs, x, y);
    const double s = MeanResponse(change, tUs, 0.0);
    Spectrum radiance{};
    for (int k = 0; k < kSpectrumSamples; ++k) {
        radiance[k] = start[k] + s * (target[k] - start[k]);
    }
    return radiance;
}

} // namespace

void ResetDisplay(SimDisplay &display)
{
    display.primaryShapes = ModelPrimaryShapes();
    BalancePrimaries(display.primaryShapes, display.whiteX, display.whiteY, &display.primaries);
    display.changes.assign(1, SimDisplayChange{0, 0.0, SimDisplayContent{}});
}

double ToneLevel(const SimDisplay &display, int channel, double value)
{
    const double v = ClampedToUnit(value);
    const SimToneResponse &tone = display.tone[channel];
    switch (tone.curve) {
    case OrviVirtualToneSrgb:
        return Srgb(v);
    case OrviVirtualToneBt1886:
        return Bt1886(v, tone.gamma, display.whiteLuminance, display.blackLuminance);
    default:
        return std::pow(v, tone.gamma);
    }
}

Spectrum SettledRadiance(const SimDisplay &display, const DeviceRgb &rgb, double x, double y)
{
    std::array<double, 3> level{};
    for (int c = 0; c < 3; ++c) {
        level[c] = ToneLevel(display, c, rgb[c]);
    }
    const double shift = display.colourShift * (x - 0.5);
    const std::array<double, 3> gain{1.0 + shift, 1.0, 1.0 - shift};
    const double r2 = ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5)) / 0.5;
    const double uniformity = 1.0 - display.luminanceFalloff * r2;
    const double range = display.whiteLuminance - display.blackLuminance;
    Spectrum radiance{};
    for (int c = 0; c < 3; ++c) {
        const double others = level[0] + level[1] + level[2] - level[c];
        // Scaled so that white keeps its luminance: the primaries alone come out brighter.
        const double mixed =
            level[c] * (1.0 - display.interaction * others / 2.0) / (1.0 - display.interaction);
        const double weight = uniformity * gain[c] * (display.blackLuminance + range * mixed);
        for (int k = 0; k < kSpectrumSamples; ++k) {
            radiance[k] += weight * display.primaries[c][k];
        }
    }
    return radiance;
}

void ShowContent(SimDisplay &display, uint64_t nowUs, const SimDisplayContent &content)
{
    const SimDisplayChange &last = display.changes.back();
    if (last.atUs + last.responseUs <= nowUs) {
        // The screen has settled on the last colour: nothing before it matters any more.
        display.changes.erase(display.changes.begin(), display.changes.end() - 1);
    } else if (display.changes.size() >= kMaxChanges) {
        display.changes.erase(display.changes.begin());
    }
    display.changes.push_back(SimDisplayChange{nowUs, display.responseUs, content});
}

Spectrum AveragedRadiance(const SimDisplay &display, double x, double y, uint64_t startUs,
                          double windowUs)
{
    const size_t last = display.changes.size() - 1;
    const SimDisplayChange &change = display.changes[last];
    const Spectrum target = ContentRadiance(display, change.content, x, y);
    if (last == 0) {
        return target;
    }
    const Spectrum start = InstantRadiance(display, last - 1, change.atUs, x, y);
    const double s = MeanResponse(change, static_cast<double>(startUs), windowUs);
    Spectrum radiance{};
    for (int k = 0; k < kSpectrumSamples; ++k) {
        radiance[k] = start[k] + s * (target[k] - start[k]);
    }
    return radiance;
}

Spectrum SeenRadiance(SimDisplay &display, double x, double y, uint64_t startUs, double windowUs)
{
    Spectrum radiance = AveragedRadiance(display, x, y, startUs, windowUs);
    if (display.noiseRelative > 0.0) {
        const double factor = std::max(0.0, 1.0 + display.noiseRelative * display.noise.Gaussian());
        for (double &value : radiance) {
            value *= factor;
        }
    }
    return radiance;
}

Spectrum LightSeen(SimInstrument &inst, double windowUs)
{
    if (inst.display == nullptr) {
        return inst.light.radiance;
    }
    return SeenRadiance(*inst.display, inst.displayX, inst.displayY, BusTime(*inst.bus), windowUs);
}

Spectrum LightNow(const SimInstrument &inst)
{
    if (inst.display == nullptr) {
        return inst.light.radiance;
    }
    return AveragedRadiance(*inst.display, inst.displayX, inst.displayY, BusTime(*inst.bus), 0.0);
}

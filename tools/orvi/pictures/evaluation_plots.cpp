#include "tools/orvi/pictures/evaluation_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/orvi/pictures/plot_frame.h"
#include "tools/orvi/pictures/svg_writer.h"

namespace orvi::tool {

namespace {

const SvgStyle kTarget = {"#7f7f7f", 1.2, "none", "4 3"};
const SvgStyle kMeasured = {"#1f77b4", 1.0, "#1f77b4", ""};
const SvgStyle kDrift = {"#e41a1c", 1.2, "none", ""};

void DrawResponse(SvgWriter &svg, const PlotFrame &frame, const std::vector<OrvcGreyStep_t> &steps,
                  const OrvcGreyscaleSummary_t &summary, const OrvcToneTarget_t &target)
{
    const double range = summary.whiteY - summary.blackY;
    std::vector<SvgWriter::Point> curve;
    for (int i = 0; i <= 100; ++i) {
        double Y = 0.0;
        if (OrvcToneTargetLuminance(&target, i / 100.0, summary.whiteY, summary.blackY, &Y) == OrvcOk) {
            curve.push_back(frame.Map(i, (Y - summary.blackY) / range));
        }
    }
    svg.Polyline(curve, kTarget);
    for (const OrvcGreyStep_t &step : steps) {
        svg.Circle(frame.Map(100.0 * step.level, (step.xyz.Y - summary.blackY) / range), 3.0, kMeasured);
    }
}

void DrawDrift(SvgWriter &svg, const PlotFrame &frame, const std::vector<OrvcGreyStep_t> &steps)
{
    std::vector<SvgWriter::Point> trace;
    for (const OrvcGreyStep_t &step : steps) {
        if (step.chromaticityDefined) {
            trace.push_back(frame.Map(100.0 * step.level, step.deltaUpVp));
            svg.Circle(trace.back(), 2.5, {"#e41a1c", 1.0, "#e41a1c", ""});
        }
    }
    svg.Polyline(trace, kDrift);
}

const SvgStyle kBar = {"#000", 0.8, "#1f77b4", ""};
const SvgStyle kBound = {"#e41a1c", 1.6, "none", "5 3"};
const SvgStyle kWhisker = {"#000", 1.4, "none", ""};

// A decade grid from 10^yMin to 10^yMax, each line labelled with its luminance.
void DrawDecades(SvgWriter &svg, const PlotFrame &frame)
{
    for (double decade = frame.yMin; decade <= frame.yMax + 1e-9; decade += 1.0) {
        svg.Line(frame.Map(frame.xMin, decade), frame.Map(frame.xMax, decade),
                 {"#ddd", 1.0, "none", ""});
        char label[32];
        std::snprintf(label, sizeof label, "%g", std::pow(10.0, decade));
        const auto [px, py] = frame.Map(frame.xMin, decade);
        svg.Text({px - 6, py + 4}, label, 11, SvgAnchor::End);
    }
}

// One reading's bar in slot 0 (white) or 1 (black): up to Y with a whisker over Y ± its
// bound, or, for a bound, a dashed outline up to it with an arrow pointing down.
void DrawLuminanceBar(SvgWriter &svg, const PlotFrame &frame, int slot, const std::string &name,
                      double Y, double uncertainty, bool bound)
{
    const double middle = slot + 0.5;
    const auto [left, bottom] = frame.Map(middle - 0.25, frame.yMin);
    const auto [right, top] = frame.Map(middle + 0.25, std::log10(Y));
    svg.Rect({left, top}, right - left, bottom - top, bound ? kBound : kBar,
             {{"data-reading", name}});
    const double x = frame.Map(middle, 0.0).first;
    if (bound) {
        const double tip = std::min(bottom - 6.0, top + 60.0);
        svg.Line({x, top + 8.0}, {x, tip}, {"#e41a1c", 1.6, "none", ""});
        svg.Polyline({{x - 6.0, tip - 8.0}, {x, tip}, {x + 6.0, tip - 8.0}},
                     {"#e41a1c", 1.6, "none", ""});
    } else {
        const double high = frame.Map(middle, std::log10(Y + uncertainty)).second;
        const double low =
            frame.Map(middle, std::log10(std::max(Y - uncertainty, std::pow(10.0, frame.yMin))))
                .second;
        svg.Line({x, low}, {x, high}, kWhisker);
        svg.Line({x - 8.0, low}, {x + 8.0, low}, kWhisker);
        svg.Line({x - 8.0, high}, {x + 8.0, high}, kWhisker);
    }
    char value[96];
    const int decimals = Y >= 10.0 ? 2 : 4;
    if (bound) {
        std::snprintf(value, sizeof value, "below %.*f cd/m²", decimals, Y);
    } else {
        std::snprintf(value, sizeof value, "%.*f ± %.*f cd/m²", decimals, Y, decimals, uncertainty);
    }
    svg.Text({x, bottom + 18}, name, 12, SvgAnchor::Middle);
    svg.Text({x, bottom + 34}, value, 11, SvgAnchor::Middle, bound ? "#e41a1c" : "#000");
}

} // namespace

std::string ContrastPlot(const OrvcContrast_t &contrast)
{
    const bool resolved = contrast.blackResolved != 0;
    const double lowest = resolved ? contrast.blackY - contrast.blackUncertainty : contrast.blackY;
    const double top = std::ceil(std::log10((contrast.whiteY + contrast.whiteUncertainty) * 1.2));
    const double bottom = std::max(std::floor(std::log10(lowest)) - 1.0, top - 10.0);
    const PlotFrame frame = {90.0, 50.0, 400.0, 320.0, 0.0, 2.0, bottom, top};
    SvgWriter svg(540.0, 440.0);
    char title[128];
    if (resolved) {
        std::snprintf(title, sizeof title, "Contrast %.0f:1 (%.0f to %.0f)", contrast.ratio,
                      contrast.ratioLow, contrast.ratioHigh);
    } else {
        std::snprintf(title, sizeof title, "Contrast at least %.0f:1 (the black too dark to read)",
                      contrast.ratio);
    }
    svg.Text({frame.left, 24}, title, 14);
    DrawDecades(svg, frame);
    DrawLuminanceBar(svg, frame, 0, "white", contrast.whiteY, contrast.whiteUncertainty, false);
    DrawLuminanceBar(svg, frame, 1, "black", contrast.blackY, contrast.blackUncertainty, !resolved);
    frame.DrawBox(svg, "luminance-frame", "", "cd/m² (log)");
    return svg.Document();
}

std::string GreyscalePlot(const std::vector<OrvcGreyStep_t> &steps,
                          const OrvcGreyscaleSummary_t &summary, const OrvcToneTarget_t &target)
{
    double drift = 0.005;
    for (const OrvcGreyStep_t &step : steps) {
        if (step.chromaticityDefined) {
            drift = std::max(drift, step.deltaUpVp);
        }
    }
    const PlotFrame response = {70.0, 40.0, 620.0, 260.0, 0.0, 100.0, 0.0, 1.0};
    const PlotFrame chroma = {70.0, 380.0, 620.0, 160.0, 0.0, 100.0, 0.0, drift};
    SvgWriter svg(720.0, 600.0);
    svg.Text({response.left, 24}, "Greyscale: measured (points) against the target (dashed)", 14);
    response.Draw(svg, "response-frame", 10.0, 0.2, "level (%)", "relative luminance");
    DrawResponse(svg, response, steps, summary, target);
    chroma.Draw(svg, "drift-frame", 10.0, drift / 4.0, "level (%)", "Δu′v′ from white");
    DrawDrift(svg, chroma, steps);
    return svg.Document();
}

std::string VerificationPlot(const std::vector<VerifiedPatch> &patches, double maximumLimit)
{
    double top = std::max(1.0, maximumLimit * 1.25);
    for (const VerifiedPatch &patch : patches) {
        top = std::max(top, patch.deltaE * 1.1);
    }
    const double count = static_cast<double>(std::max<size_t>(patches.size(), 1));
    const PlotFrame frame = {70.0, 40.0, 620.0, 300.0, 0.0, count, 0.0, top};
    SvgWriter svg(720.0, 400.0);
    svg.Text({frame.left, 24}, "Verification: CIEDE2000 of each patch, the limit dashed", 14);
    frame.Draw(svg, "delta-e-frame", std::max(1.0, std::round(count / 12.0)), top / 5.0, "patch",
               "CIEDE2000");
    for (size_t i = 0; i < patches.size(); ++i) {
        const auto [left, bottom] = frame.Map(static_cast<double>(i) + 0.1, 0.0);
        const auto [right, height] = frame.Map(static_cast<double>(i) + 0.9, patches[i].deltaE);
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x",
                      static_cast<int>(std::lround(patches[i].rgb[0] * 2.55)),
                      static_cast<int>(std::lround(patches[i].rgb[1] * 2.55)),
                      static_cast<int>(std::lround(patches[i].rgb[2] * 2.55)));
        svg.Rect({left, height}, right - left, bottom - height, {"#000", 0.5, colour, ""},
                 {{"data-patch", patches[i].id}});
    }
    svg.Line(frame.Map(0.0, maximumLimit), frame.Map(count, maximumLimit), kTarget);
    return svg.Document();
}

std::string UniformityPlot(const std::vector<UniformityCellPlot> &cells, double luminancePercent,
                           double deltaUpVp)
{
    std::vector<double> levels;
    for (const UniformityCellPlot &cell : cells) {
        if (std::find(levels.begin(), levels.end(), cell.level) == levels.end()) {
            levels.push_back(cell.level);
        }
    }
    const double size = 300.0;
    SvgWriter svg(40.0 + 340.0 * static_cast<double>(levels.size()), 390.0);
    char limits[96];
    std::snprintf(limits, sizeof limits, "Uniformity against the centre (limits %.1f %%, %.4f)",
                  luminancePercent, deltaUpVp);
    svg.Text({20, 24}, limits, 14);
    for (const UniformityCellPlot &cell : cells) {
        const size_t panel = static_cast<size_t>(
            std::find(levels.begin(), levels.end(), cell.level) - levels.begin());
        const double step = size / cell.side;
        const double left = 20.0 + 340.0 * static_cast<double>(panel) + cell.column * step;
        const double top = 50.0 + cell.row * step;
        const int shade = static_cast<int>(std::clamp(255.0 + 5.0 * cell.deviationPercent, 80.0, 255.0));
        char fill[16];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", shade, shade, shade);
        svg.Rect({left, top}, step, step, {cell.passed ? "#000" : "#e41a1c", cell.passed ? 0.5 : 2.5, fill, ""},
                 {{"data-cell", std::to_string(cell.column + 1) + "," + std::to_string(cell.row + 1)}});
        char label[48];
        std::snprintf(label, sizeof label, "%+.1f %%", cell.deviationPercent);
        svg.Text({left + step / 2, top + step / 2 - 4}, label, 12, SvgAnchor::Middle);
        if (std::isfinite(cell.deltaUpVp)) {
            std::snprintf(label, sizeof label, "%.4f", cell.deltaUpVp);
        } else {
            std::snprintf(label, sizeof label, "no chromaticity");
        }
        svg.Text({left + step / 2, top + step / 2 + 12}, label, 11, SvgAnchor::Middle, "#555");
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        char title[48];
        std::snprintf(title, sizeof title, "%.0f %% grey", 100.0 * levels[i]);
        svg.Text({20.0 + 340.0 * static_cast<double>(i), 370.0}, levels[i] >= 1.0 ? "white" : title, 12);
    }
    return svg.Document();
}

} // namespace orvi::tool

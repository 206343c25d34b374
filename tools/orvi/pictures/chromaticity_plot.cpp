#include "tools/orvi/pictures/chromaticity_plot.h"

#include <cmath>

#include "orvi_colour.h"
#include "tools/orvi/pictures/plot_frame.h"

namespace orvi::tool {

namespace {

using Point = std::pair<double, double>; // chromaticity x, y

constexpr double kPixelsPerUnit[2] = {700.0, 900.0}; // xy, u'v'
constexpr int kLabelledWavelengths[] = {460, 480, 490, 500, 510, 520, 540, 560, 580, 600, 620};
constexpr double kLabelledKelvins[] = {2000, 3000, 4000, 5000, 6500, 10000};
const SvgStyle kLocus = {"#333", 1.4, "none", ""};
const SvgStyle kPlanckian = {"#555", 1.2, "none", "5 3"};
const SvgStyle kReading = {"#fff", 1.0, "#e41a1c", ""};
const SvgStyle kWhitePoint = {"#1f77b4", 2.0, "none", ""};

// The point of a chromaticity in the diagram's own coordinates.
Point InSpace(Point xy, ChromaticitySpace space)
{
    if (space == ChromaticitySpace::Xy) {
        return xy;
    }
    const OrvcxyY_t xyY = {xy.first, xy.second, 1.0};
    OrvcUpVp_t upvp = {};
    OrvcxyYToUpVp(&xyY, &upvp); // defined everywhere on the diagram
    return {upvp.u, upvp.v};
}

// x, y of a Planckian radiator under the built-in observer.
Point PlanckianChromaticity(double kelvin)
{
    OrvcxyY_t xyY = {};
    OrvcPlanckianLocus(kelvin, &xyY); // defined for the locus the diagram draws
    return {xyY.x, xyY.y};
}

// x, y of monochromatic light at a wavelength of the grid under the built-in observer.
Point SpectralChromaticity(int nm)
{
    OrvcxyY_t xyY = {};
    OrvcSpectralLocus(static_cast<uint32_t>(nm), &xyY); // every wavelength drawn is on the grid
    return {xyY.x, xyY.y};
}

// D65 on the observer's 1 nm grid.
Point D65Chromaticity()
{
    double spectrum[ORVC_SPECTRUM_SAMPLES];
    OrvcXYZ_t xyz = {};
    OrvcxyY_t xyY = {};
    OrvcIlluminantD65(spectrum);
    OrvcSpectrumXYZ(spectrum, &xyz);
    OrvcXYZToxyY(&xyz, &xyY);
    return {xyY.x, xyY.y};
}

PlotFrame FrameOf(ChromaticitySpace space)
{
    const bool xy = space == ChromaticitySpace::Xy;
    const double scale = kPixelsPerUnit[xy ? 0 : 1];
    const double xMax = xy ? 0.8 : 0.65;
    const double yMax = xy ? 0.9 : 0.6;
    return {70.0, 40.0, xMax * scale, yMax * scale, 0.0, xMax, 0.0, yMax};
}

void DrawSpectrumLocus(SvgWriter &svg, const PlotFrame &frame, ChromaticitySpace space)
{
    std::vector<SvgWriter::Point> locus;
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        const Point p = InSpace(SpectralChromaticity(ORVC_SPECTRUM_FIRST_NM + k), space);
        locus.push_back(frame.Map(p.first, p.second));
    }
    svg.Polyline(locus, kLocus, true); // closed by the line of purples
    const Point white = InSpace(D65Chromaticity(), space);
    for (int nm : kLabelledWavelengths) {
        const Point p = InSpace(SpectralChromaticity(nm), space);
        const double dx = p.first - white.first;
        const double dy = p.second - white.second;
        const double length = std::hypot(dx, dy);
        const auto [px, py] = frame.Map(p.first, p.second);
        // Outwards from the white point, 14 pixels off the locus.
        svg.Text({px + 14 * dx / length, py - 14 * dy / length + 4}, std::to_string(nm), 10,
                 dx < 0 ? SvgAnchor::End : SvgAnchor::Start, "#333");
    }
}

void DrawPlanckianLocus(SvgWriter &svg, const PlotFrame &frame, ChromaticitySpace space)
{
    std::vector<SvgWriter::Point> locus;
    for (double mired = 1000.0; mired >= 40.0; mired -= 10.0) { // 1000 K to 25000 K
        const Point p = InSpace(PlanckianChromaticity(1e6 / mired), space);
        locus.push_back(frame.Map(p.first, p.second));
    }
    svg.Polyline(locus, kPlanckian);
    for (double kelvin : kLabelledKelvins) {
        const Point p = InSpace(PlanckianChromaticity(kelvin), space);
        const auto [px, py] = frame.Map(p.first, p.second);
        svg.Circle({px, py}, 2.0, {"none", 1.0, "#555", ""});
        svg.Text({px + 4, py + 14}, std::to_string(static_cast<int>(kelvin)) + " K", 10,
                 SvgAnchor::Start, "#555");
    }
}

} // namespace

std::string ChromaticityPlot(const std::vector<std::pair<double, double>> &readings,
                             ChromaticitySpace space)
{
    const PlotFrame frame = FrameOf(space);
    size_t plotted = 0;
    for (const auto &[x, y] : readings) {
        plotted += std::isfinite(x) && std::isfinite(y) ? 1 : 0;
    }
    SvgWriter svg(frame.left + frame.width + 30, frame.top + frame.height + 50);
    const bool xy = space == ChromaticitySpace::Xy;
    svg.Text({frame.left, 24},
             std::string(xy ? "CIE 1931 x, y" : "CIE 1976 u', v'") + " chromaticity: " +
                 std::to_string(plotted) + (plotted == 1 ? " reading" : " readings"),
             14);
    frame.Draw(svg, "chromaticity-frame", 0.1, 0.1, xy ? "x" : "u'", xy ? "y" : "v'");
    DrawSpectrumLocus(svg, frame, space);
    DrawPlanckianLocus(svg, frame, space);
    const Point white = InSpace(D65Chromaticity(), space);
    const auto [wx, wy] = frame.Map(white.first, white.second);
    svg.Circle({wx, wy}, 5.0, kWhitePoint);
    svg.Text({wx - 8, wy - 8}, "D65", 11, SvgAnchor::End, "#1f77b4");
    for (const auto &reading : readings) {
        const Point p = InSpace(reading, space);
        svg.Circle(frame.Map(p.first, p.second), 4.0, kReading);
    }
    return svg.Document();
}

} // namespace orvi::tool

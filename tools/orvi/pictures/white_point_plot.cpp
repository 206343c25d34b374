#include "tools/orvi/pictures/white_point_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/orvi/pictures/plot_frame.h"

namespace orvi::tool {

namespace {

const SvgStyle kDaylight = {"#555", 1.2, "none", "2 2"};
const SvgStyle kPlanckian = {"#555", 1.2, "none", "6 3"};
const SvgStyle kTolerance = {"#2ca02c", 1.6, "none", "4 3"};
const SvgStyle kTarget = {"#000", 1.6, "none", ""};
const SvgStyle kPath = {"#999", 1.0, "none", ""};
const SvgStyle kReading = {"#fff", 1.0, "#e41a1c", ""};

OrvcUpVp_t UpVp(const OrvcxyY_t &xy)
{
    OrvcUpVp_t upvp{};
    OrvcxyYToUpVp(&xy, &upvp);
    return upvp;
}

// 1, 2 or 5 times a power of ten, about a fifth of span.
double GridStep(double span)
{
    const double raw = span / 5.0;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= raw) {
            return m * decade;
        }
    }
    return 10.0 * decade;
}

// A square frame in u′, v′ on whole grid steps holding the square of this half side.
PlotFrame FrameAround(const OrvcUpVp_t &centre, double half, double *step)
{
    *step = GridStep(2.0 * half);
    const double span = (std::ceil(2.0 * half / *step) + 1.0) * *step;
    const double u0 = std::floor((centre.u - half) / *step) * *step;
    const double v0 = std::floor((centre.v - half) / *step) * *step;
    return {80.0, 50.0, 480.0, 480.0, u0, u0 + span, v0, v0 + span};
}

bool Inside(const PlotFrame &frame, const OrvcUpVp_t &p)
{
    return p.u >= frame.xMin && p.u <= frame.xMax && p.v >= frame.yMin && p.v <= frame.yMax;
}

// A locus sampled every half mired, drawn where it crosses the frame.
template <class Locus>
void DrawLocus(SvgWriter &svg, const PlotFrame &frame, Locus locus, double fromK, double toK,
               const SvgStyle &style)
{
    std::vector<SvgWriter::Point> run;
    const auto flush = [&] {
        if (run.size() > 1) {
            svg.Polyline(run, style);
        }
        run.clear();
    };
    for (double mired = 1e6 / fromK; mired >= 1e6 / toK; mired -= 0.5) {
        OrvcxyY_t xy{};
        if (locus(1e6 / mired, &xy) == OrvcOk && Inside(frame, UpVp(xy))) {
            const OrvcUpVp_t p = UpVp(xy);
            run.push_back(frame.Map(p.u, p.v));
        } else {
            flush();
        }
    }
    flush();
}

// Daylight temperatures every 500 K where they fall in the frame.
void LabelDaylight(SvgWriter &svg, const PlotFrame &frame)
{
    for (double kelvin = 4000.0; kelvin <= 25000.0; kelvin += 500.0) {
        OrvcxyY_t xy{};
        if (OrvcDaylightLocus(kelvin, &xy) != OrvcOk || !Inside(frame, UpVp(xy))) {
            continue;
        }
        const OrvcUpVp_t p = UpVp(xy);
        const auto [px, py] = frame.Map(p.u, p.v);
        svg.Circle({px, py}, 2.0, {"none", 1.0, "#555", ""});
        svg.Text({px + 5, py - 5}, std::to_string(static_cast<int>(kelvin)) + " K", 10,
                 SvgAnchor::Start, "#555");
    }
}

} // namespace

std::string WhitePointPlot(const std::vector<OrvcxyY_t> &readings, const OrvcxyY_t &target,
                           double tolerance, const std::string &name)
{
    const OrvcUpVp_t centre = UpVp(target);
    const double margin = std::max(1.5 * tolerance, 0.001);
    double low[2] = {centre.u - margin, centre.v - margin};
    double high[2] = {centre.u + margin, centre.v + margin};
    std::vector<OrvcUpVp_t> path;
    for (const OrvcxyY_t &reading : readings) {
        path.push_back(UpVp(reading));
        low[0] = std::min(low[0], path.back().u - margin / 2);
        low[1] = std::min(low[1], path.back().v - margin / 2);
        high[0] = std::max(high[0], path.back().u + margin / 2);
        high[1] = std::max(high[1], path.back().v + margin / 2);
    }
    double step = 0.0;
    const OrvcUpVp_t middle = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2};
    const PlotFrame frame =
        FrameAround(middle, std::max(high[0] - low[0], high[1] - low[1]) / 2, &step);
    SvgWriter svg(frame.left + frame.width + 30, frame.top + frame.height + 70);
    char title[160];
    std::snprintf(title, sizeof title, "White point: %zu %s against %s, tolerance Δu′v′ %.4f",
                  readings.size(), readings.size() == 1 ? "reading" : "readings", name.c_str(),
                  tolerance);
    svg.Text({frame.left, 24}, title, 14);
    frame.Draw(svg, "white-point-frame", step, step, "u′", "v′");
    DrawLocus(svg, frame, OrvcPlanckianLocus, 1000.0, 25000.0, kPlanckian);
    DrawLocus(svg, frame, OrvcDaylightLocus, 4000.0, 25000.0, kDaylight);
    LabelDaylight(svg, frame);
    const auto [tx, ty] = frame.Map(centre.u, centre.v);
    svg.Circle({tx, ty}, tolerance / (frame.xMax - frame.xMin) * frame.width, kTolerance);
    svg.Line({tx - 8, ty}, {tx + 8, ty}, kTarget);
    svg.Line({tx, ty - 8}, {tx, ty + 8}, kTarget);
    svg.Text({tx - 10, ty - 10}, name, 11, SvgAnchor::End);
    std::vector<SvgWriter::Point> trace;
    for (const OrvcUpVp_t &p : path) {
        trace.push_back(frame.Map(p.u, p.v));
    }
    svg.Polyline(trace, kPath);
    for (const SvgWriter::Point &point : trace) {
        svg.Circle(point, 4.0, kReading);
    }
    svg.Text(
        {frame.left, frame.top + frame.height + 56},
        "dotted: CIE daylight; dashed: Planckian; green: the tolerance; red: the readings in order",
        11, SvgAnchor::Start, "#555");
    return svg.Document();
}

} // namespace orvi::tool

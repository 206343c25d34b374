#include "tools/orvi/pictures/plot_frame.h"

#include <cmath>
#include <cstdio>

namespace orvi::tool {

namespace {

const SvgStyle kGrid = {"#ddd", 1.0, "none", ""};
const SvgStyle kFrame = {"#000", 1.0, "none", ""};

std::string TickLabel(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::fabs(value) < 1e-12 ? 0.0 : value);
    return text;
}

std::string Attribute(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

SvgWriter::Point PlotFrame::Map(double x, double y) const
{
    return {left + (x - xMin) / (xMax - xMin) * width, top + (yMax - y) / (yMax - yMin) * height};
}

void PlotFrame::Draw(SvgWriter &svg, const std::string &id, double xStep, double yStep,
                     const std::string &xName, const std::string &yName) const
{
    const int xTicks = static_cast<int>(std::floor((xMax - xMin) / xStep + 1e-9));
    for (int i = 0; i <= xTicks; ++i) {
        const double x = xMin + i * xStep;
        svg.Line(Map(x, yMin), Map(x, yMax), kGrid);
        const auto [px, py] = Map(x, yMin);
        svg.Text({px, py + 16}, TickLabel(x), 11, SvgAnchor::Middle);
    }
    const int yTicks = static_cast<int>(std::floor((yMax - yMin) / yStep + 1e-9));
    for (int i = 0; i <= yTicks; ++i) {
        const double y = yMin + i * yStep;
        svg.Line(Map(xMin, y), Map(xMax, y), kGrid);
        const auto [px, py] = Map(xMin, y);
        svg.Text({px - 6, py + 4}, TickLabel(y), 11, SvgAnchor::End);
    }
    DrawBox(svg, id, xName, yName);
}

void PlotFrame::DrawBox(SvgWriter &svg, const std::string &id, const std::string &xName,
                        const std::string &yName) const
{
    svg.Text({left + width / 2, top + height + 34}, xName, 13, SvgAnchor::Middle);
    svg.Text({left - 8, top - 8}, yName, 13, SvgAnchor::End);
    svg.Rect({left, top}, width, height, kFrame,
             {{"id", id},
              {"data-x-min", Attribute(xMin)},
              {"data-x-max", Attribute(xMax)},
              {"data-y-min", Attribute(yMin)},
              {"data-y-max", Attribute(yMax)}});
}

} // namespace orvi::tool

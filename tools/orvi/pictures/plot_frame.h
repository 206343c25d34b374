// One rectangular plot area of a picture: data coordinates to pixels, the frame with its grid and
// tick labels. The frame rectangle carries its id and its data range (data-x-min, data-x-max,
// data-y-min, data-y-max), so a reader of the picture can map it back.
#pragma once

#include <string>

#include "tools/orvi/pictures/svg_writer.h"

namespace orvi::tool {

struct PlotFrame {
    double left, top, width, height; // pixels
    double xMin, xMax, yMin, yMax;   // data, y upwards

    SvgWriter::Point Map(double x, double y) const;
    // Grid lines and labels every xStep and yStep from the minimum, axis names, and the frame.
    void Draw(SvgWriter &svg, const std::string &id, double xStep, double yStep,
              const std::string &xName, const std::string &yName) const;
    // The axis names and the frame alone, for a picture that draws its own grid.
    void DrawBox(SvgWriter &svg, const std::string &id, const std::string &xName,
                 const std::string &yName) const;
};

} // namespace orvi::tool

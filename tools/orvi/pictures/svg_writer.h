// A small SVG 1.1 writer: lines, polylines, circles, rectangles and text in user units (pixels),
// y pointing down. Elements with a coordinate that is not finite are left out, so the document
// stays valid whatever the data.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvi::tool {

struct SvgStyle {
    std::string stroke = "none";
    double strokeWidth = 1.0;
    std::string fill = "none";
    std::string dash; // stroke-dasharray, e.g. "4 3"
};

enum class SvgAnchor {
    Start,
    Middle,
    End
};

class SvgWriter {
public:
    SvgWriter(double width, double height);

    using Point = std::pair<double, double>;
    void Line(Point from, Point to, const SvgStyle &style);
    // A polygon when closed.
    void Polyline(const std::vector<Point> &points, const SvgStyle &style, bool closed = false);
    void Circle(Point centre, double radius, const SvgStyle &style);
    // attributes: extra name="value" pairs, e.g. an id for the tests and readers.
    void Rect(Point corner, double width, double height, const SvgStyle &style,
              const std::vector<std::pair<std::string, std::string>> &attributes = {});
    void Text(Point at, const std::string &text, double size, SvgAnchor anchor = SvgAnchor::Start,
              const std::string &colour = "#000");
    // The whole document, XML declaration first.
    std::string Document() const;

private:
    double width;
    double height;
    std::string body;
};

// Text with &, <, >, " and ' escaped for XML.
std::string SvgEscape(const std::string &text);

} // namespace orvi::tool

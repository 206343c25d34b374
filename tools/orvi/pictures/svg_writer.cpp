#include "tools/orvi/pictures/svg_writer.h"

#include <cmath>
#include <cstdio>

namespace orvi::tool {

namespace {

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool Finite(SvgWriter::Point point)
{
    return std::isfinite(point.first) && std::isfinite(point.second);
}

std::string StyleAttributes(const SvgStyle &style)
{
    std::string text =
        " fill=\"" + SvgEscape(style.fill) + "\" stroke=\"" + SvgEscape(style.stroke) + "\"";
    if (style.stroke != "none") {
        text += " stroke-width=\"" + Number(style.strokeWidth) + "\"";
    }
    if (!style.dash.empty()) {
        text += " stroke-dasharray=\"" + SvgEscape(style.dash) + "\"";
    }
    return text;
}

} // namespace

std::string SvgEscape(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

SvgWriter::SvgWriter(double width, double height) : width(width), height(height) {}

void SvgWriter::Line(Point from, Point to, const SvgStyle &style)
{
    if (!Finite(from) || !Finite(to)) {
        return;
    }
    body += "<line x1=\"" + Number(from.first) + "\" y1=\"" + Number(from.second) + "\" x2=\"" +
            Number(to.first) + "\" y2=\"" + Number(to.second) + "\"" + StyleAttributes(style) +
            "/>\n";
}

void SvgWriter::Polyline(const std::vector<Point> &points, const SvgStyle &style, bool closed)
{
    std::string list;
    for (const Point &point : points) {
        if (Finite(point)) {
            if (!list.empty()) {
                list += ' ';
            }
            list += Number(point.first) + "," + Number(point.second);
        }
    }
    if (list.empty()) {
        return;
    }
    body += std::string(closed ? "<polygon" : "<polyline") + " points=\"" + list + "\"" +
            StyleAttributes(style) + "/>\n";
}

void SvgWriter::Circle(Point centre, double radius, const SvgStyle &style)
{
    if (!Finite(centre) || !std::isfinite(radius)) {
        return;
    }
    body += "<circle cx=\"" + Number(centre.first) + "\" cy=\"" + Number(centre.second) +
            "\" r=\"" + Number(radius) + "\"" + StyleAttributes(style) + "/>\n";
}

void SvgWriter::Rect(Point corner, double w, double h, const SvgStyle &style,
                     const std::vector<std::pair<std::string, std::string>> &attributes)
{
    if (!Finite(corner) || !std::isfinite(w) || !std::isfinite(h)) {
        return;
    }
    body += "<rect x=\"" + Number(corner.first) + "\" y=\"" + Number(corner.second) +
            "\" width=\"" + Number(w) + "\" height=\"" + Number(h) + "\"" + StyleAttributes(style);
    for (const auto &[name, value] : attributes) {
        body += " " + name + "=\"" + SvgEscape(value) + "\"";
    }
    body += "/>\n";
}

void SvgWriter::Text(Point at, const std::string &text, double size, SvgAnchor anchor,
                     const std::string &colour)
{
    if (!Finite(at)) {
        return;
    }
    const char *anchors[] = {"start", "middle", "end"};
    body += "<text x=\"" + Number(at.first) + "\" y=\"" + Number(at.second) + "\" font-size=\"" +
            Number(size) + "\" text-anchor=\"" + anchors[static_cast<int>(anchor)] + "\" fill=\"" +
            SvgEscape(colour) + "\">" + SvgEscape(text) + "</text>\n";
}

std::string SvgWriter::Document() const
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) +
           " " + Number(height) + "\" font-family=\"sans-serif\">\n" +
           "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n" + body +
           "</svg>\n";
}

} // namespace orvi::tool

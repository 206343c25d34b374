// The SVG writer: escaped text and attributes, and elements with a non-finite coordinate left out
// so that the document stays valid (the pictures themselves are checked rendered).
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tools/orvi/pictures/svg_writer.h"

using namespace orvi::tool;

namespace {

TEST(SvgWriterTest, TextAndAttributesAreEscaped)
{
    SvgWriter svg(100, 50);
    svg.Text({1, 2}, "R&D <\"x\"> 'y'", 10);
    svg.Rect({0, 0}, 10, 10, {"#000", 1.0, "none", ""}, {{"data-name", "a<b & \"c\""}});
    const std::string document = svg.Document();
    EXPECT_NE(document.find(">R&amp;D &lt;&quot;x&quot;&gt; &apos;y&apos;</text>"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find("data-name=\"a&lt;b &amp; &quot;c&quot;\""), std::string::npos);
    EXPECT_EQ(document.rfind("</svg>\n"), document.size() - 7);
    EXPECT_NE(document.find("viewBox=\"0 0 100.00 50.00\""), std::string::npos);
}

TEST(SvgWriterTest, NonFiniteCoordinatesLeaveTheElementOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SvgWriter svg(100, 50);
    svg.Circle({nan, 1}, 2, {});
    svg.Line({0, 0}, {inf, 1}, {});
    svg.Text({1, nan}, "lost", 10);
    svg.Polyline({{nan, 0}, {inf, inf}}, {});
    svg.Polyline({{1, 2}, {nan, 0}, {3, 4}}, {"#000", 1.0, "none", ""});
    const std::string document = svg.Document();
    for (const char *element : {"<circle", "<line", "<text", "nan", "inf"}) {
        EXPECT_EQ(document.find(element), std::string::npos) << element << "\n" << document;
    }
    EXPECT_NE(document.find("points=\"1.00,2.00 3.00,4.00\""), std::string::npos) << document;
    EXPECT_EQ(document.find("<polyline"), document.rfind("<polyline")) << "one polyline only";
}

} // namespace

#include "tools/orvi/pictures/flicker_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/orvi/pictures/plot_frame.h"

namespace orvi::tool {

namespace {

const SvgStyle kTrace = {"#1f77b4", 1.2, "none", ""};
const SvgStyle kMark = {"#e41a1c", 1.5, "none", ""};
const SvgStyle kFolded = {"#ff7f00", 1.0, "none", "4 3"};
constexpr double kFoldedMarkLevel = 0.08; // of the strongest line

void DrawSamples(SvgWriter &svg, const PlotFrame &frame, const std::vector<uint8_t> &samples,
                 double sampleRateHz)
{
    std::vector<SvgWriter::Point> trace;
    for (size_t i = 0; i < samples.size(); ++i) {
        trace.push_back(frame.Map(1000.0 * static_cast<double>(i) / sampleRateHz, samples[i]));
    }
    svg.Polyline(trace, kTrace);
}

// Where a frequency appears in a capture at `rate`, folded into 0..rate/2.
double Folded(double hertz, double rate)
{
    return std::fabs(hertz - rate * std::round(hertz / rate));
}

void MarkLine(SvgWriter &svg, const PlotFrame &frame, double hertz, const std::string &label,
              const SvgStyle &style, const char *colour, double labelDrop)
{
    svg.Line(frame.Map(hertz, frame.yMin), frame.Map(hertz, frame.yMax), style);
    const auto [px, py] = frame.Map(hertz, frame.yMax);
    svg.Text({px + 4, py + labelDrop}, label, 11, SvgAnchor::Start, colour);
}

// The fundamental, and the harmonics up to the tenth that fold back below half the rate with
// some strength in the spectrum.
void MarkHarmonics(SvgWriter &svg, const PlotFrame &frame, const std::vector<double> &spectrum,
                   double rate, const OrvcFlickerResult_t &result)
{
    const double f = result.frequencyHz;
    const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
    char text[64];
    std::snprintf(text, sizeof text, "%.2f Hz", f);
    const double place = Folded(f, rate);
    MarkLine(svg, frame, place, f > rate / 2.0 ? std::string(text) + " (folded)" : text, kMark,
             "#e41a1c", 14);
    double drop = 28;
    for (int k = 2; k <= 10; ++k) {
        if (k * f <= rate / 2.0) {
            continue; // seen where it is
        }
        const double folded = Folded(k * f, rate);
        const auto bin = static_cast<size_t>(std::lround(folded / binHz));
        if (bin < 1 || bin >= spectrum.size() || spectrum[bin] < kFoldedMarkLevel ||
            std::fabs(folded - place) < 2.0 * binHz) {
            continue;
        }
        MarkLine(svg, frame, folded, std::to_string(k) + "f folded", kFolded, "#ff7f00", drop);
        drop = drop >= 70 ? 28 : drop + 14;
    }
}

void DrawSpectrum(SvgWriter &svg, const PlotFrame &frame, const std::vector<double> &spectrum,
                  double rate, const OrvcFlickerResult_t &result)
{
    std::vector<SvgWriter::Point> trace;
    const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
    for (size_t k = 1; k < spectrum.size(); ++k) { // the mean is left out
        trace.push_back(frame.Map(static_cast<double>(k) * binHz, spectrum[k]));
    }
    svg.Polyline(trace, kTrace);
    if (result.verdict != OrvcFlickerMeasured) {
        const std::string what = result.verdict == OrvcFlickerSteady      ? "steady light"
                                 : result.verdict == OrvcFlickerTooDim     ? "too dim"
                                 : result.verdict == OrvcFlickerSaturated  ? "saturated"
                                                                           : "beyond range";
        svg.Text({frame.left + frame.width - 8, frame.top + 18}, what, 12, SvgAnchor::End);
        return;
    }
    MarkHarmonics(svg, frame, spectrum, rate, result);
}

} // namespace

std::vector<double> AmplitudeSpectrum(const std::vector<uint8_t> &samples)
{
    const size_t n = samples.size();
    double mean = 0.0;
    for (uint8_t sample : samples) {
        mean += sample;
    }
    mean /= static_cast<double>(std::max<size_t>(n, 1));
    std::vector<double> spectrum(n / 2 + 1, 0.0);
    for (size_t k = 0; k < spectrum.size(); ++k) {
        double re = 0.0;
        double im = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double angle =
                -2.0 * std::numbers::pi * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += (samples[i] - mean) * std::cos(angle);
            im += (samples[i] - mean) * std::sin(angle);
        }
        spectrum[k] = std::hypot(re, im);
    }
    const double largest = *std::max_element(spectrum.begin(), spectrum.end());
    for (double &value : spectrum) {
        value = largest > 0.0 ? value / largest : 0.0;
    }
    return spectrum;
}

std::string FlickerPlot(const std::vector<uint8_t> &samples, uint8_t interval,
                        const OrvcFlickerResult_t &result)
{
    const double rate = 10000.0 / interval;
    const double duration = 1000.0 * static_cast<double>(samples.size()) / rate;
    const PlotFrame time = {70.0, 40.0, 620.0, 200.0, 0.0, duration, 0.0, 255.0};
    const PlotFrame spectrum = {70.0, 320.0, 620.0, 180.0, 0.0, rate / 2.0, 0.0, 1.0};
    SvgWriter svg(720.0, 560.0);
    char title[160];
    std::snprintf(title, sizeof title, "Backlight capture: %zu samples at %.1f per second",
                  samples.size(), rate);
    svg.Text({time.left, 24}, title, 14);
    time.Draw(svg, "samples-frame", duration / 8.0, 51.0, "time (ms)", "level");
    DrawSamples(svg, time, samples, rate);
    spectrum.Draw(svg, "spectrum-frame", rate / 20.0, 0.25, "frequency (Hz)", "amplitude");
    DrawSpectrum(svg, spectrum, AmplitudeSpectrum(samples), rate, result);
    return svg.Document();
}

} // namespace orvi::tool

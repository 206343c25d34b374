#include "tools/orvi/pictures/flicker_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/orvi/pictures/plot_frame.h"

namespace orvi::tool {

namespace {

const SvgStyle kTrace = {"#1f77b4", 1.2, "none", ""};
const SvgStyle kMark = {"#e41a1c", 1.5, "none", ""};

void DrawSamples(SvgWriter &svg, const PlotFrame &frame, const std::vector<uint8_t> &samples,
                 int sampleRateHz)
{
    std::vector<SvgWriter::Point> trace;
    for (size_t i = 0; i < samples.size(); ++i) {
        trace.push_back(frame.Map(1000.0 * static_cast<double>(i) / sampleRateHz, samples[i]));
    }
    svg.Polyline(trace, kTrace);
}

void DrawSpectrum(SvgWriter &svg, const PlotFrame &frame, const std::vector<double> &spectrum,
                  double binHz, int64_t frequency)
{
    std::vector<SvgWriter::Point> trace;
    for (size_t k = 1; k < spectrum.size(); ++k) { // the mean is left out
        trace.push_back(frame.Map(static_cast<double>(k) * binHz, spectrum[k]));
    }
    svg.Polyline(trace, kTrace);
    if (frequency <= 1 || static_cast<double>(frequency) > frame.xMax) {
        const char *what = frequency == 0 ? "steady light" : frequency == 1 ? "dark" : "";
        svg.Text({frame.left + frame.width - 8, frame.top + 18}, what, 12, SvgAnchor::End);
        return;
    }
    const auto f = static_cast<double>(frequency);
    svg.Line(frame.Map(f, frame.yMin), frame.Map(f, frame.yMax), kMark);
    const auto [px, py] = frame.Map(f, frame.yMax);
    svg.Text({px + 5, py + 14}, std::to_string(frequency) + " Hz", 12, SvgAnchor::Start, "#e41a1c");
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

std::string FlickerPlot(const std::vector<uint8_t> &samples, int sampleRateHz, int64_t frequency)
{
    const double duration = 1000.0 * static_cast<double>(samples.size()) / sampleRateHz;
    const double nyquist = sampleRateHz / 2.0;
    const PlotFrame time = {70.0, 40.0, 620.0, 200.0, 0.0, duration, 0.0, 255.0};
    const PlotFrame spectrum = {70.0, 320.0, 620.0, 180.0, 0.0, nyquist, 0.0, 1.0};
    SvgWriter svg(720.0, 560.0);
    svg.Text({time.left, 24},
             "Backlight capture: " + std::to_string(samples.size()) + " samples at " +
                 std::to_string(sampleRateHz) + " per second",
             14);
    time.Draw(svg, "samples-frame", 32.0, 51.0, "time (ms)", "level");
    DrawSamples(svg, time, samples, sampleRateHz);
    spectrum.Draw(svg, "spectrum-frame", 50.0, 0.25, "frequency (Hz)", "amplitude");
    DrawSpectrum(svg, spectrum, AmplitudeSpectrum(samples),
                 samples.empty() ? 0.0 : sampleRateHz / static_cast<double>(samples.size()),
                 frequency);
    return svg.Document();
}

} // namespace orvi::tool

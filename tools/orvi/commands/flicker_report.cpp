#include "tools/orvi/commands/flicker_report.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orvi::tool {
namespace {

constexpr uint8_t kDefaultInterval = 10;
constexpr double kShownPeriods = 8.0;

Field::Value Measured(const OrvcFlickerResult_t &result, double value)
{
    return result.verdict == OrvcFlickerMeasured && !std::isnan(value) ? Field::Value{value}
                                                                       : Field::Value{NoValue{}};
}

// The names of the metrics a measured flicker leaves undefined, as a list in a sentence.
std::string UndefinedMetrics(const OrvcFlickerResult_t &result)
{
    const std::pair<double, const char *> metrics[] = {
        {result.percentFlicker, "percent flicker"},
        {result.flickerIndex, "flicker index"},
        {result.rmsPercent, "RMS"},
        {result.contrastPercent, "the contrast percentage"},
    };
    std::vector<std::string> names;
    for (const auto &[value, name] : metrics) {
        if (std::isnan(value)) {
            names.emplace_back(name);
        }
    }
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return list;
}

} // namespace

std::string VerdictName(OrvcFlickerVerdict_t verdict)
{
    switch (verdict) {
    case OrvcFlickerMeasured:
        return "measured";
    case OrvcFlickerSteady:
        return "steady";
    case OrvcFlickerTooDim:
        return "too-dim";
    case OrvcFlickerSaturated:
        return "saturated";
    case OrvcFlickerBeyondRange:
        return "beyond-range";
    }
    return "unknown";
}

std::string Ieee1789Name(OrvcIeee1789Class_t ieeeClass)
{
    switch (ieeeClass) {
    case OrvcIeee1789NoEffect:
        return "no-effect";
    case OrvcIeee1789LowRisk:
        return "low-risk";
    case OrvcIeee1789Risk:
        return "risk";
    case OrvcIeee1789Undefined:
        break;
    }
    return "";
}

ReadingRange FlickerRange(const OrvcFlickerResult_t &result)
{
    if (result.verdict == OrvcFlickerSaturated) {
        return ReadingRange::Over;
    }
    return result.verdict == OrvcFlickerTooDim ? ReadingRange::Under : ReadingRange::Ok;
}

Record FlickerRecord(const OrvcFlickerResult_t &result)
{
    const std::string ieee = Ieee1789Name(result.ieee1789);
    return {
        {"frequency", Measured(result, result.frequencyHz), "Hz"},
        {"percent_flicker", Measured(result, result.percentFlicker), "%"},
        {"contrast_percent", Measured(result, result.contrastPercent), "%"},
        {"rms_percent", Measured(result, result.rmsPercent), "%"},
        {"flicker_index", Measured(result, result.flickerIndex), ""},
        {"ieee1789", ieee.empty() ? Field::Value{NoValue{}} : Field::Value{ieee}, ""},
        {"verdict", VerdictName(result.verdict), ""},
        {"detectable_percent", result.detectablePercent, "%"},
        {"range", RangeName(FlickerRange(result)), ""},
    };
}

std::string UnshownMetricsSentence(const OrvcFlickerResult_t &result)
{
    const std::string undefined = UndefinedMetrics(result);
    if (result.verdict != OrvcFlickerMeasured || undefined.empty()) {
        return "";
    }
    const int phases = result.phasesMet;
    return "the captures meet only " + std::to_string(phases) + " phases of a " +
           ExactNumber(std::round(result.frequencyHz * 10.0) / 10.0) +
           " Hz period (a whole number of its periods spans " + std::to_string(phases) +
           " sampling intervals): " + undefined + " cannot be given";
}

uint8_t ShownInterval(const OrvcFlickerResult_t &result)
{
    if (result.verdict != OrvcFlickerMeasured || !(result.frequencyHz > 0.0)) {
        return kDefaultInterval;
    }
    const double interval = std::ceil(kShownPeriods * 10000.0 / (256.0 * result.frequencyHz));
    return static_cast<uint8_t>(std::clamp(interval, 1.0, 255.0));
}

} // namespace orvi::tool

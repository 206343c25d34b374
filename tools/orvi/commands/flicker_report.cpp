#include "tools/orvi/commands/flicker_report.h"

#include <algorithm>
#include <cmath>

namespace orvi::tool {
namespace {

constexpr uint8_t kDefaultInterval = 10;
constexpr double kShownPeriods = 8.0;

Field::Value Measured(const OrvcFlickerResult_t &result, double value)
{
    return result.verdict == OrvcFlickerMeasured ? Field::Value{value} : Field::Value{NoValue{}};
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

uint8_t ShownInterval(const OrvcFlickerResult_t &result)
{
    if (result.verdict != OrvcFlickerMeasured || !(result.frequencyHz > 0.0)) {
        return kDefaultInterval;
    }
    const double interval = std::ceil(kShownPeriods * 10000.0 / (256.0 * result.frequencyHz));
    return static_cast<uint8_t>(std::clamp(interval, 1.0, 255.0));
}

} // namespace orvi::tool

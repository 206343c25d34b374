// The display evaluations against the virtual display's truth: the greyscale's effective gamma
// of a display set to 2.40, and how well a profile built on the display predicts it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "on_display.h"

namespace orvi_bench {
namespace {

// The XYZ of each patch, in order; empty when the loop fails.
std::vector<OrvcXYZ_t> Measure(OnDisplay &setup, const std::vector<OrvcPatch_t> &patches)
{
    std::vector<OrvcPatchReading_t> readings(patches.size());
    if (OrvcMeasurePatches(setup.handle, &setup.source, patches.data(),
                           static_cast<uint32_t>(patches.size()), &setup.options, readings.data(),
                           nullptr, nullptr, 0) != OrvcOk) {
        return {};
    }
    std::vector<OrvcXYZ_t> xyz;
    for (const OrvcPatchReading_t &reading : readings) {
        xyz.push_back(reading.xyz);
    }
    return xyz;
}

// A full-screen patch of the colour.
OrvcPatch_t Colour(const std::array<double, 3> &rgb)
{
    OrvcPatch_t patch{};
    std::copy(rgb.begin(), rgb.end(), patch.rgb);
    return patch;
}

OrvcXYZ_t Truth(const OnDisplay &setup, const double rgb[3])
{
    double xyz[3] = {};
    OrviVirtualDisplayTrueXYZ(setup.display, rgb[0], rgb[1], rgb[2], 0.5, 0.5, xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

// A 21-step grey ramp on a display of a 2.40 power law, with the default channel interaction
// (argument 1; it bends the greys' true gamma below 2.40) or none (0): the worst distance of the
// measured effective gamma from 2.40, and from the display's own, over the steps above 5 % of
// white.
void GreyscaleGammaOf240(benchmark::State &state)
{
    constexpr uint32_t kSteps = 21;
    constexpr double kGamma = 2.40;
    OnDisplay setup;
    OrviSetMeasurementMode(setup.handle, OrviMeasurementModeDefault); // as the tool measures
    OrviVirtualDisplaySetToneResponse(setup.display, -1, OrviVirtualTonePower, kGamma);
    if (state.range(0) == 0) {
        OrviVirtualDisplaySetInteraction(setup.display, 0.0);
    }
    std::vector<OrvcPatch_t> greys;
    std::vector<double> levels;
    for (uint32_t i = 0; i < kSteps; ++i) {
        levels.push_back(static_cast<double>(i) / (kSteps - 1));
        greys.push_back(Colour({levels.back(), levels.back(), levels.back()}));
    }
    std::vector<OrvcXYZ_t> measured;
    for (auto _ : state) {
        measured = Measure(setup, greys);
    }
    std::vector<OrvcGreyStep_t> steps(kSteps);
    OrvcGreyscaleSummary_t summary{};
    const OrvcToneTarget_t target = {OrvcTonePower, kGamma};
    if (measured.size() != kSteps ||
        OrvcEvaluateGreyscale(levels.data(), measured.data(), kSteps, &target, nullptr,
                              steps.data(), &summary, nullptr, 0) != OrvcOk) {
        state.SkipWithError("the greyscale could not be measured");
        return;
    }
    const double rgbWhite[3] = {1, 1, 1}, rgbBlack[3] = {0, 0, 0};
    const double trueWhite = Truth(setup, rgbWhite).Y, trueBlack = Truth(setup, rgbBlack).Y;
    double worst = 0.0, worstAgainstTruth = 0.0, checked = 0.0;
    for (const OrvcGreyStep_t &step : steps) {
        if (!step.gammaDefined || !(step.xyz.Y > 0.05 * summary.whiteY)) {
            continue;
        }
        const double rgb[3] = {step.level, step.level, step.level};
        const double trueGamma =
            std::log((Truth(setup, rgb).Y - trueBlack) / (trueWhite - trueBlack)) /
            std::log(step.level);
        worst = std::max(worst, std::fabs(step.gamma - kGamma));
        worstAgainstTruth = std::max(worstAgainstTruth, std::fabs(step.gamma - trueGamma));
        checked += 1.0;
    }
    state.counters["steps_checked"] = checked;
    state.counters["worst_gamma_deviation"] = worst;
    state.counters["worst_against_truth"] = worstAgainstTruth;
}
BENCHMARK(GreyscaleGammaOf240)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// A profile built as orvi profile builds it (white, black, primaries, 17-level ramps) on the
// default virtual display, against the display's truth over colord's display-normal.ti1:
// CIEDE2000 in CIELAB relative to the true white.
void ProfilePredictsTheDisplay(benchmark::State &state)
{
    constexpr uint32_t kLevels = 17;
    const std::vector<OrvcPatch_t> set = DisplayNormalOrSkip(state);
    if (set.empty()) {
        return;
    }
    OnDisplay setup;
    OrviSetMeasurementMode(setup.handle, OrviMeasurementModeDefault); // as the tool measures
    std::vector<OrvcPatch_t> patches = {Colour({1, 1, 1}), Colour({0, 0, 0}), Colour({1, 0, 0}),
                                        Colour({0, 1, 0}), Colour({0, 0, 1})};
    std::vector<double> levels;
    for (uint32_t i = 0; i < kLevels; ++i) {
        levels.push_back(static_cast<double>(i) / (kLevels - 1));
    }
    for (int c = 0; c < 3; ++c) {
        for (uint32_t i = 1; i + 1 < kLevels; ++i) {
            patches.push_back(
                Colour({c == 0 ? levels[i] : 0, c == 1 ? levels[i] : 0, c == 2 ? levels[i] : 0}));
        }
    }
    std::vector<OrvcXYZ_t> measured;
    std::vector<uint8_t> profile;
    for (auto _ : state) {
        measured = Measure(setup, patches);
        if (measured.size() != patches.size()) {
            break;
        }
        OrvcDisplayMeasurements_t m{};
        m.white = measured[0];
        m.black = measured[1];
        std::array<std::vector<OrvcXYZ_t>, 3> ramps;
        for (int c = 0; c < 3; ++c) {
            m.primaries[c] = measured[2 + c];
            ramps[c].push_back(m.black);
            ramps[c].insert(ramps[c].end(), measured.begin() + 5 + c * (kLevels - 2),
                            measured.begin() + 5 + (c + 1) * (kLevels - 2));
            ramps[c].push_back(m.primaries[c]);
            m.ramps[c] = ramps[c].data();
        }
        m.rampCount = kLevels;
        m.rampLevels = levels.data();
        size_t length = 0;
        OrvcBuildDisplayProfile(&m, nullptr, nullptr, 0, &length, nullptr, 0);
        profile.assign(length, 0);
        if (OrvcBuildDisplayProfile(&m, nullptr, profile.data(), profile.size(), &length, nullptr,
                                    0) != OrvcOk) {
            profile.clear();
        }
    }
    std::vector<double> rgb;
    for (const OrvcPatch_t &patch : set) {
        rgb.insert(rgb.end(), patch.rgb, patch.rgb + 3);
    }
    std::vector<OrvcXYZ_t> predicted(set.size());
    if (profile.empty() || OrvcDisplayProfileXYZ(profile.data(), profile.size(), rgb.data(),
                                                 static_cast<uint32_t>(set.size()), 0.0,
                                                 predicted.data(), nullptr, 0) != OrvcOk) {
        state.SkipWithError("the profile could not be built or used");
        return;
    }
    const double rgbWhite[3] = {1, 1, 1};
    const OrvcXYZ_t white = Truth(setup, rgbWhite);
    double sum = 0.0, worst = 0.0;
    for (size_t i = 0; i < set.size(); ++i) {
        const OrvcXYZ_t exact = Truth(setup, set[i].rgb);
        OrvcLab_t a{}, b{};
        double deltaE = 0.0;
        OrvcXYZToLab(&predicted[i], &white, &a);
        OrvcXYZToLab(&exact, &white, &b);
        OrvcDeltaE2000(&a, &b, &deltaE);
        sum += deltaE;
        worst = std::max(worst, deltaE);
    }
    state.counters["patches"] = static_cast<double>(set.size());
    state.counters["average_delta_e2000"] = sum / static_cast<double>(set.size());
    state.counters["maximum_delta_e2000"] = worst;
}
BENCHMARK(ProfilePredictsTheDisplay)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvi_bench

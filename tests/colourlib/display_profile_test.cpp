// The matrix/shaper display profile: built from a model display's measurements, read back by
// Little CMS with the tags the format asks for, and predicting the display's colours.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "orvi_colour.h"

namespace {

// An additive display: sRGB primaries at 100 cd/m², a black of 0.2 cd/m² at D65, red a power
// law of 2.2, green 2.4, blue the sRGB curve.
struct ModelDisplay {
    // Channel 0 is red, 1 green and any other value blue. Each curve takes 0 to 0 and 1 to 1, so
    // Show meets the stated black and white exactly at the ends.
    static double Tone(int channel, double v)
    {
        if (channel == 0) {
            return std::pow(v, 2.2);
        }
        if (channel == 1) {
            return std::pow(v, 2.4);
        }
        // The sRGB curve is a straight line near black and a power law above it: v = 0.04045 gives
        // about 0.00313 on either branch.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    static OrvcXYZ_t Show(double r, double g, double b)
    {
        // IEC 61966-2-1's matrix, Y of white 100.
        static constexpr double m[3][3] = {{41.24, 35.76, 18.05},
                                           {21.26, 71.52, 7.22},
                                           {1.93, 11.92, 95.05}};
        // Black as a fraction of white, 0.002, since the matrix is scaled to a white of Y 100.
        const double black = 0.2 / 100.0;
        const double lin[3] = {Tone(0, r), Tone(1, g), Tone(2, b)};
        double out[3];
        for (int row = 0; row < 3; ++row) {
            out[row] = 0.0;
            for (int c = 0; c < 3; ++c) {
                // Every channel emits the black fraction even at 0, and its tone curve fills the
                // remaining 0.998. With all channels at 0 the Y row gives 0.002 x (21.26 + 71.52 +
                // 7.22) = 0.2; with all at 1 it gives 100.
                out[row] += m[row][c] * (black + (1.0 - black) * lin[c]);
            }
        }
        return {out[0], out[1], out[2]};
    }
};

// Owns the arrays that the pointers in measurements refer to, so it must outlive every use of
// them. Moving it keeps the vectors' buffers and so the pointers; a copy's pointers would still
// lead into the original.
struct Measured {
    std::vector<double> levels;
    std::array<std::vector<OrvcXYZ_t>, 3> ramps;
    OrvcDisplayMeasurements_t measurements{};
};

// Needs at least 2 steps, because the level divides by steps - 1.
Measured MeasureModel(uint32_t steps)
{
    Measured m;
    for (uint32_t i = 0; i < steps; ++i) {
        // Runs from exactly 0 to exactly 1, as the builder demands of the ramps: 5 steps give 0,
        // 0.25, 0.5, 0.75 and 1.
        const double v = static_cast<double>(i) / (steps - 1);
        m.levels.push_back(v);
        // The two channels at 0 still add their black, so each ramp starts at d.black and ends at
        // its own primary.
        m.ramps[0].push_back(ModelDisplay::Show(v, 0, 0));
        m.ramps[1].push_back(ModelDisplay::Show(0, v, 0));
        m.ramps[2].push_back(ModelDisplay::Show(0, 0, v));
    }
    OrvcDisplayMeasurements_t &d = m.measurements;
    d.white = ModelDisplay::Show(1, 1, 1);
    d.black = ModelDisplay::Show(0, 0, 0);
    d.primaries[0] = ModelDisplay::Show(1, 0, 0);
    d.primaries[1] = ModelDisplay::Show(0, 1, 0);
    d.primaries[2] = ModelDisplay::Show(0, 0, 1);
    d.rampCount = steps;
    // Pointers are taken only once the loop is over, since push_back may move a vector's buffer.
    d.rampLevels = m.levels.data();
    for (int c = 0; c < 3; ++c) {
        d.ramps[c] = m.ramps[c].data();
    }
    return m;
}

// Calls the builder twice: with no buffer to learn the length, then with one of that size. The
// checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::vector<uint8_t> Build(const OrvcDisplayMeasurements_t &d, const OrvcProfileOptions_t *options)
{
    size_t length = 0;
    char why[256] = "";
    EXPECT_EQ(OrvcBuildDisplayProfile(&d, options, nullptr, 0, &length, why, sizeof why), OrvcOk)
        << why;
    std::vector<uint8_t> bytes(length);
    EXPECT_EQ(OrvcBuildDisplayProfile(&d, options, bytes.data(), bytes.size(), &length, why,
                                      sizeof why),
              OrvcOk)
        << why;
    return bytes;
}

// Both colours are taken to Lab against the same white, so the difference is judged relative to
// the display's own white.
double DeltaE(const OrvcXYZ_t &a, const OrvcXYZ_t &b, const OrvcXYZ_t &white)
{
    OrvcLab_t labA{}, labB{};
    double deltaE = 0.0;
    OrvcXYZToLab(&a, &white, &labA);
    OrvcXYZToLab(&b, &white, &labB);
    OrvcDeltaE2000(&labA, &labB, &deltaE);
    return deltaE;
}

TEST(OrvcDisplayProfile, PredictsTheDisplayItWasBuiltFrom)
{
    const Measured m = MeasureModel(17);
    for (uint32_t version : {2u, 4u}) {
        SCOPED_TRACE(version);
        OrvcProfileOptions_t options{version, nullptr};
        const std::vector<uint8_t> profile = Build(m.measurements, &options);
        // A grid of 6 x 6 x 6 patches, black and white included.
        std::vector<double> rgb;
        for (int r = 0; r < 6; ++r) {
            for (int g = 0; g < 6; ++g) {
                for (int b = 0; b < 6; ++b) {
                    // Blue varies fastest, so patch i is 36r + 6g + b: patch 0 is black and patch
                    // 215 white, which the last two checks rely on.
                    rgb.insert(rgb.end(), {r / 5.0, g / 5.0, b / 5.0});
                }
            }
        }
        const uint32_t count = static_cast<uint32_t>(rgb.size() / 3);
        std::vector<OrvcXYZ_t> predicted(count);
        char why[256] = "";
        ASSERT_EQ(OrvcDisplayProfileXYZ(profile.data(), profile.size(), rgb.data(), count, 0.0,
                                        predicted.data(), why, sizeof why),
                  OrvcOk)
            << why;
        double sum = 0.0, worst = 0.0;
        for (uint32_t i = 0; i < count; ++i) {
            // The truth comes from the model, not the ramps. Levels such as 0.2 fall between the
            // 17 measured ones (0.2 x 16 = 3.2), so interpolation is tested too.
            const OrvcXYZ_t truth = ModelDisplay::Show(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
            const double deltaE = DeltaE(predicted[i], truth, m.measurements.white);
            sum += deltaE;
            worst = std::max(worst, deltaE);
        }
        EXPECT_LT(sum / count, 0.05);
        EXPECT_LT(worst, 0.2);
        // White and black come back as measured, in cd/m².
        EXPECT_NEAR(predicted[count - 1].Y, 100.0, 0.01);
        EXPECT_NEAR(predicted[0].Y, 0.2, 0.005);
    }
}

TEST(OrvcDisplayProfile, CarriesTheTagsOfADisplayProfile)
{
    const Measured m = MeasureModel(9);
    // Version 0 leaves the choice to the library, which is expected to write 4.3.
    for (uint32_t version : {0u, 2u}) {
        OrvcProfileOptions_t options{version, "Test display"};
        const std::vector<uint8_t> bytes = Build(m.measurements, &options);
        cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
        ASSERT_NE(profile, nullptr);
        EXPECT_NEAR(cmsGetProfileVersion(profile), version == 2 ? 2.1 : 4.3, 1e-9);
        EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigDisplayClass);
        EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
        EXPECT_TRUE(cmsIsMatrixShaper(profile));
        char text[64] = "";
        cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
        EXPECT_STREQ(text, "Test display");
        // Little CMS owns what cmsReadTag returns, so these pointers must not be used after
        // cmsCloseProfile.
        const auto *luminance = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, cmsSigLuminanceTag));
        ASSERT_NE(luminance, nullptr);
        EXPECT_NEAR(luminance->Y, 100.0, 1e-6);
        EXPECT_TRUE(cmsIsTag(profile, cmsSigChromaticAdaptationTag));
        // The colorants are adapted to D50: together they make D50.
        const auto *red = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, cmsSigRedColorantTag));
        const auto *green = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, cmsSigGreenColorantTag));
        const auto *blue = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, cmsSigBlueColorantTag));
        ASSERT_TRUE(red && green && blue);
        EXPECT_NEAR(red->X + green->X + blue->X, cmsD50_XYZ()->X, 2e-3);
        EXPECT_NEAR(red->Z + green->Z + blue->Z, cmsD50_XYZ()->Z, 2e-3);
        cmsCloseProfile(profile);
    }
}

TEST(OrvcDisplayProfile, RefusesWhatMakesNoProfile)
{
    Measured m = MeasureModel(5);
    size_t length = 0;
    char why[256] = "";
    std::vector<double> late = {0.1, 0.25, 0.5, 0.75, 1.0};
    OrvcDisplayMeasurements_t d = m.measurements;
    // Only the first level is wrong, 0.1 for 0; there are still five, to match rampCount.
    d.rampLevels = late.data();
    EXPECT_EQ(OrvcBuildDisplayProfile(&d, nullptr, nullptr, 0, &length, why, sizeof why),
              OrvcErrInvalidArgument);
    EXPECT_STREQ(why, "the ramps must run from level 0 to level 1");
    // Starts again from good measurements, so that the next refusal has a single cause.
    d = m.measurements;
    d.primaries[2] = d.primaries[0]; // two primaries alike: no white can be mixed
    EXPECT_EQ(OrvcBuildDisplayProfile(&d, nullptr, nullptr, 0, &length, why, sizeof why),
              OrvcErrUndefined);
    // The tests above accept 0, 2 and 4. No buffer for the reason is passed here, and the status
    // must come back all the same.
    const OrvcProfileOptions_t v3{3, nullptr};
    EXPECT_EQ(OrvcBuildDisplayProfile(&m.measurements, &v3, nullptr, 0, &length, nullptr, 0),
              OrvcErrInvalidArgument);

    ASSERT_EQ(OrvcBuildDisplayProfile(&m.measurements, nullptr, nullptr, 0, &length, nullptr, 0),
              OrvcOk);
    // One byte too short, and filled with a marker: the call must report the full length needed
    // and leave the first byte as it was.
    std::vector<uint8_t> small(length - 1, 0xAB);
    size_t needed = 0;
    EXPECT_EQ(OrvcBuildDisplayProfile(&m.measurements, nullptr, small.data(), small.size(),
                                      &needed, nullptr, 0),
              OrvcErrBufferTooSmall);
    EXPECT_EQ(needed, length);
    EXPECT_EQ(small[0], 0xAB);

    const char garbage[] = "not a profile";
    const double rgb[3] = {0.5, 0.5, 0.5};
    OrvcXYZ_t xyz{};
    EXPECT_EQ(OrvcDisplayProfileXYZ(garbage, sizeof garbage, rgb, 1, 100.0, &xyz, why, sizeof why),
              OrvcErrProfile);
    EXPECT_STREQ(why, "the bytes are no RGB ICC profile");
}

} // namespace

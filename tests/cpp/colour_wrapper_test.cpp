// The C++ layer of liborvi-colour: each function gives what its C call gives, an undefined result
// is an empty optional and any other failure an orvi::colour::Error with the C status.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "orvi_colour.hpp"
#include "orvi_virtual.hpp"

namespace {

TEST(ColourWrapper, AReadingGetsTheCResultsThroughTypedValues)
{
    orvi::VirtualBus bus;
    bus.add().set_noise(0.0).set_light_blackbody(2856.0, 100.0);
    orvi::Registry registry;
    orvi::Instrument instrument = registry.instrument(0);
    instrument.open();
    const orvi::XYZ xyz = instrument.measure_xyz();

    const std::optional<orvi::Chromaticity> xy = orvi::colour::chromaticity(xyz);
    ASSERT_TRUE(xy);
    const OrvcXYZ_t cXyz = {xyz.X, xyz.Y, xyz.Z};
    OrvcxyY_t cXy{};
    ASSERT_EQ(OrvcXYZToxyY(&cXyz, &cXy), OrvcOk);
    EXPECT_EQ(xy->x, cXy.x);
    EXPECT_EQ(xy->y, cXy.y);

    const auto cct = orvi::colour::correlated_colour_temperature(*xy);
    ASSERT_TRUE(cct);
    OrvcCCT_t cCct{};
    ASSERT_EQ(OrvcCorrelatedColourTemperature(&cXy, &cCct), OrvcOk);
    EXPECT_EQ(cct->kelvin, cCct.kelvin);
    EXPECT_EQ(cct->duv, cCct.duv);

    const auto upvp = orvi::colour::uv(*xy);
    ASSERT_TRUE(upvp);
    const auto back = orvi::colour::chromaticity(*upvp);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, xy->x, 1e-15);
    const auto again = orvi::colour::tristimulus(*xy, xyz.Y);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->X, xyz.X, 1e-12 * xyz.X);
}

TEST(ColourWrapper, UndefinedIsEmptyAndInvalidThrows)
{
    EXPECT_FALSE(orvi::colour::chromaticity(orvi::XYZ{0.0, 0.0, 0.0}));
    EXPECT_FALSE(orvi::colour::tristimulus(orvi::Chromaticity{0.3, 0.0}, 1.0));
    const auto ember = orvi::colour::planckian_locus(900.0);
    ASSERT_TRUE(ember);
    EXPECT_FALSE(orvi::colour::correlated_colour_temperature(*ember));
    EXPECT_FALSE(orvi::colour::parse_number("0,5"));
    EXPECT_EQ(orvi::colour::parse_number("3.28e-310"), 3.28e-310);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    try {
        (void)orvi::colour::chromaticity(orvi::XYZ{nan, 1.0, 1.0});
        ADD_FAILURE() << "no orvi::colour::Error";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrInvalidArgument);
        EXPECT_STREQ(error.name(), "OrvcErrInvalidArgument");
        EXPECT_STREQ(error.function(), "OrvcXYZToxyY");
    }
    EXPECT_THROW((void)orvi::colour::lab({1.0, 1.0, 1.0}, {1.0, 0.0, 1.0}), orvi::colour::Error);
    const auto white = orvi::colour::lab({95.047, 100.0, 108.883}, {95.047, 100.0, 108.883});
    ASSERT_TRUE(white);
    EXPECT_EQ(orvi::colour::delta_e2000(*white, *white), 0.0);
}

TEST(ColourWrapper, PatchesAreMeasuredOnTheVirtualDisplayAndAFailureNamesItsPatch)
{
    orvi::VirtualBus bus;
    orvi::VirtualDisplay display = bus.add_display();
    bus.add().set_noise(0.0).place_on(display);
    orvi::Registry registry;
    orvi::Instrument instrument = registry.instrument(0);
    instrument.open();
    OrvcPatchSource_t source{};
    ASSERT_EQ(OrviVirtualDisplayPatchSource(display.get(), &source), 0);
    OrvcPatchLoopOptions_t options{};
    options.settleMs = 20;
    options.wait = OrviVirtualBusWait;
    options.waitContext = bus.get();
    const std::vector<std::array<double, 3>> colours = {{1, 1, 1}, {0.2, 0.5, 0.9}};
    std::vector<std::uint32_t> seen;
    const auto readings = orvi::colour::measure_patches(
        instrument, source, colours, options,
        [&seen](std::uint32_t index, const orvi::colour::PatchReading &) {
            seen.push_back(index);
        });
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1}));
    const double truth = display.true_xyz(0.2, 0.5, 0.9)[1];
    EXPECT_NEAR(readings[1].xyz.Y, truth, 0.02 * truth);

    OrviVirtualDisplaySetClosed(display.get(), 1);
    try {
        orvi::colour::measure_patches(instrument, source, colours, options);
        ADD_FAILURE() << "a closed display's source must stop the run";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrPatchSource);
        EXPECT_NE(std::string(error.what()).find("patch 1 of 2"), std::string::npos)
            << error.what();
    }
}

TEST(ColourWrapper, SpectraAreTypedAndTheirFaultsCarryTheReason)
{
    const orvi::colour::Spectrum d65 = orvi::colour::illuminant_d65();
    EXPECT_EQ(d65[560 - ORVC_SPECTRUM_FIRST_NM], 100.0);
    const auto light = orvi::colour::scale_spectrum(d65, 50.0);
    ASSERT_TRUE(light);
    EXPECT_NEAR(orvi::colour::spectrum_xyz(*light).Y, 50.0, 1e-9);
    EXPECT_FALSE(orvi::colour::scale_spectrum(orvi::colour::Spectrum{}, 50.0));
    EXPECT_NEAR(orvi::colour::spectral_locus(700).x, 0.7347, 1e-4);
    EXPECT_THROW((void)orvi::colour::spectral_locus(900), orvi::colour::Error);

    const orvi::colour::Spectrum read = orvi::colour::read_spectrum_text("380 1\n730 2\n", "lamp");
    EXPECT_EQ(read.front(), 1.0);
    EXPECT_EQ(read.back(), 2.0);
    try {
        (void)orvi::colour::read_spectrum_text("380 1\n390 0,5\n", "lamp.txt");
        ADD_FAILURE() << "no orvi::colour::Error";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrFileSyntax);
        EXPECT_NE(error.why().find("lamp.txt:2: expected two numbers"), std::string::npos)
            << error.why();
    }
    try {
        (void)orvi::colour::read_spectrum_file("/nonexistent/lamp.txt");
        ADD_FAILURE() << "no orvi::colour::Error";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrFileOpen);
        EXPECT_NE(error.why().find("lamp.txt"), std::string::npos) << error.why();
    }
}

} // namespace

namespace {

TEST(ColourWrapper, FlickerOfAnInstrumentAndOfCaptures)
{
    orvi::VirtualBus bus;
    bus.add().set_light_d65(100.0).set_flicker(OrviVirtualSine, 90.0, 0.5);
    orvi::Registry registry;
    orvi::Instrument instrument = registry.instrument(0);
    instrument.open();
    const OrvcFlickerResult_t measured = orvi::colour::measure_flicker(instrument);
    EXPECT_EQ(measured.verdict, OrvcFlickerMeasured);
    EXPECT_NEAR(measured.frequencyHz, 90.0, 0.45);
    EXPECT_NEAR(measured.percentFlicker, 50.0, 1.5);

    // A capture of the instrument analysed on its own gives the same kind of answer.
    OrvcFlickerCapture_t capture{};
    capture.interval = 7;
    const auto samples = instrument.capture_backlight(7);
    std::copy(samples.begin(), samples.end(), capture.samples);
    const OrvcFlickerResult_t analysed = orvi::colour::analyse_flicker({capture});
    EXPECT_EQ(analysed.verdict, OrvcFlickerMeasured);
    EXPECT_NEAR(analysed.frequencyHz, 90.0, 0.45);

    try {
        orvi::colour::analyse_flicker({});
        ADD_FAILURE() << "no captures were accepted";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrInvalidArgument);
        EXPECT_STREQ(error.function(), "OrvcAnalyseFlicker");
        EXPECT_FALSE(error.why().empty());
    }
}

} // namespace

#include "on_display.h"

#include <lcms2.h>

namespace orvi_bench {

OnDisplay::OnDisplay()
    : bus(OrviVirtualBusCreate()), instrument(OrviVirtualBusAddInstrument(bus, 0, 0)),
      display(OrviVirtualBusAddDisplay(bus))
{
    OrviVirtualSetNoise(instrument, 0.0, 1);
    OrviVirtualDisplaySetResponseTime(display, 0.0);
    OrviVirtualPlaceOnDisplay(instrument, display, 0.5, 0.5);
    OrviVirtualDisplayPatchSource(display, &source);
    OrviVirtualBusInstall(bus);
    OrviInitialize();
    OrviGetDeviceHandle(0, &handle);
    OrviDeviceOpen(handle);
    OrviSetMeasurementMode(handle, OrviMeasurementModeFrequency);
    options.wait = OrviVirtualBusWait;
    options.waitContext = bus;
}

OnDisplay::~OnDisplay()
{
    OrviVirtualBusSetRealTime(bus, 0);
    OrviDestroy();
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus);
}

std::vector<OrvcPatch_t> DisplayNormalOrSkip(benchmark::State &state)
{
    std::vector<OrvcPatch_t> patches;
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, "/usr/share/colord/ti1/display-normal.ti1");
    if (it8 == nullptr) {
        state.SkipWithError("colord-data's display-normal.ti1 is not installed");
        return patches;
    }
    const int sets = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    for (int i = 0; i < sets; ++i) {
        const char *id = cmsIT8GetDataRowCol(it8, i, 0);
        OrvcPatch_t patch{};
        const char *fields[] = {"RGB_R", "RGB_G", "RGB_B"};
        for (int c = 0; c < 3; ++c) {
            patch.rgb[c] = cmsIT8GetDataDbl(it8, id, fields[c]) / 100.0;
        }
        patches.push_back(patch);
    }
    cmsIT8Free(it8);
    return patches;
}

} // namespace orvi_bench

// An application as MSVC builds it (clang-cl with MSVC's ABI, no C runtime): it reaches the two
// C++-linkage functions under MSVC's decoration and the plain C exports through orvi.lib, on a
// virtual instrument, and the colour library through orvi-colour.lib. The exit status names the
// step that failed.
#include "orvi.h"
#include "orvi_colour.h"
#include "orvi_virtual.h"

// Without a C runtime, the linker's marker for code that uses floating point comes from here.
extern "C" int _fltused = 0;

extern "C" int ConsumerMain()
{
    constexpr unsigned short kAnalogValue = 1234;
    OrviVirtualBus_t *bus = OrviVirtualBusCreate();
    OrviVirtualSetAnalogSingle(OrviVirtualBusAddInstrument(bus, 0, 0), kAnalogValue);
    if (OrviVirtualBusInstall(bus) != OrviSuccess) {
        return 2;
    }
    void *handle = nullptr;
    if (OrviInitialize() != OrviSuccess || OrviGetDeviceHandle(0, &handle) != OrviSuccess) {
        return 3;
    }
    if (OrviFCTOpen(handle) != OrviSuccess) {
        return 4;
    }
    unsigned short value = 0;
    if (OrviMeasureAnalogSensorSingle(handle, &value) != OrviSuccess || value != kAnalogValue) {
        return 5;
    }
    OrviDestroy();
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus);
    const OrvcXYZ_t white = {95.047, 100.0, 108.883};
    OrvcxyY_t xyY = {};
    if (OrvcXYZToxyY(&white, &xyY) != OrvcOk || !(xyY.x > 0.3127 && xyY.x < 0.3128)) {
        return 6;
    }
    return 0;
}

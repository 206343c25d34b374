#include "tools/orvi/session.h"

#include "tools/orvi/simulation.h"
#include "tools/orvi/tool_error.h"

Session::Session(const GlobalOptions &options) : options(options)
{
    if (!options.simulate) {
        return;
    }
    bus = OrviVirtualBusCreate();
    try {
        OrviVirtualInstrument_t *instrument = OrviVirtualBusAddInstrument(bus, 0, 0);
        ApplyLight(instrument, options.light);
        if (options.flickerHz > 0.0) {
            OrviVirtualSetFlicker(instrument, OrviVirtualSquare, options.flickerHz, 0.8, 0.5);
        }
        Check(OrviVirtualBusInstall(bus), "installing the virtual instrument");
    } catch (...) {
        // The destructor does not run for a constructor that throws (a bad --light).
        OrviVirtualBusDestroy(bus);
        throw;
    }
}

Session::~Session()
{
    if (initialized) {
        OrviDestroy();
    }
    if (bus != nullptr) {
        OrviSetHidBackend(nullptr);
        OrviVirtualBusDestroy(bus);
    }
}

bool Session::FindInstruments()
{
    if (!initialized) {
        initialized = true;
        const OrviStatus_t status = OrviInitialize();
        if (status != OrviErrNoDeviceFound) {
            Check(status, "looking for instruments");
        }
        found = status == OrviSuccess;
    }
    return found;
}

uint32_t Session::Count() const
{
    return OrviGetNumberOfDevices();
}

void *Session::Instrument(uint32_t index)
{
    if (!FindInstruments()) {
        throw ToolError(NoInstrumentAdvice(), OrviErrNoDeviceFound);
    }
    void *handle = nullptr;
    if (OrviGetDeviceHandle(index, &handle) != OrviSuccess) {
        throw UsageError("--device " + std::to_string(index) + ": there are only " +
                         std::to_string(Count()) + " instruments (0 to " +
                         std::to_string(Count() - 1) + ")");
    }
    return handle;
}

OrviVirtualInstrument_t *Session::Virtual() const
{
    return bus != nullptr ? OrviVirtualBusInstrument(bus, 0) : nullptr;
}

OrviVirtualDisplay_t *Session::Display()
{
    if (display == nullptr && bus != nullptr) {
        display = OrviVirtualBusAddDisplay(bus);
        OrviVirtualPlaceOnDisplay(Virtual(), display, 0.5, 0.5);
    }
    return display;
}

void *Session::OpenInstrument()
{
    void *handle = Instrument();
    Check(OrviDeviceOpen(handle), "opening instrument " + std::to_string(options.device));
    return handle;
}

std::string NoInstrumentAdvice()
{
    return "no instrument found: check that the Orvi is plugged in (try another cable or port), "
           "that your user may open it (on Linux install 70-orvi.rules into /etc/udev/rules.d "
           "and replug it), or run with --simulate to use the virtual instrument";
}

#include "tools/orvi/session.h"

#include "tools/orvi/simulation.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

Session::Session(const GlobalOptions &options) : options(options)
{
    if (!options.simulate) {
        return;
    }
    bus.emplace();
    OrviVirtualInstrument_t *instrument = bus->add().get();
    ApplyLight(instrument, options.light);
    if (options.flickerHz > 0.0) {
        OrviVirtualSetFlicker(instrument, OrviVirtualSquare, options.flickerHz, 0.8, 0.5);
    }
}

bool Session::FindInstruments()
{
    if (!registry) {
        try {
            registry.emplace();
        } catch (const orvi::Error &error) {
            throw ToolError("looking for instruments", error.status());
        }
    }
    return registry->size() > 0;
}

uint32_t Session::Count() const
{
    return registry ? registry->size() : 0;
}

void *Session::Instrument(uint32_t index)
{
    if (!FindInstruments()) {
        throw ToolError(NoInstrumentAdvice(), OrviErrNoDeviceFound);
    }
    if (index >= Count()) {
        throw UsageError("--device " + std::to_string(index) + ": there are only " +
                         std::to_string(Count()) + " instruments (0 to " +
                         std::to_string(Count() - 1) + ")");
    }
    return registry->instrument(index).handle();
}

OrviVirtualInstrument_t *Session::Virtual() const
{
    return bus ? (*bus)[0].get() : nullptr;
}

OrviVirtualDisplay_t *Session::Display()
{
    if (display == nullptr && bus) {
        display = OrviVirtualBusAddDisplay(bus->get());
        OrviVirtualPlaceOnDisplay(Virtual(), display, 0.5, 0.5);
        if (options.displayGamma > 0.0) {
            OrviVirtualDisplaySetToneResponse(display, -1, OrviVirtualTonePower,
                                              options.displayGamma);
        }
        if (options.displayWhite > 0.0) {
            double white[3] = {}, black[3] = {};
            OrviVirtualDisplayTrueXYZ(display, 1, 1, 1, 0.5, 0.5, white);
            OrviVirtualDisplayTrueXYZ(display, 0, 0, 0, 0.5, 0.5, black);
            OrviVirtualDisplaySetLuminance(display, options.displayWhite,
                                           options.displayWhite * black[1] / white[1]);
        }
    }
    return display;
}

void *Session::OpenInstrument()
{
    void *handle = Instrument();
    Check(OrviDeviceOpen(handle), "opening instrument " + std::to_string(options.device));
    return handle;
}

std::string InitializeError()
{
    char text[4096] = {};
    return OrviGetInitializeError(text, sizeof text) == OrviSuccess ? text : "";
}

std::string NoInstrumentAdvice()
{
    const std::string unopenable = InitializeError();
    if (!unopenable.empty()) {
        return "no instrument found: " + unopenable +
               "; on Linux install the udev rule (docs/platforms.md), or run with --simulate to use "
               "the virtual instrument";
    }
    return "no instrument found: check that the Orvi is plugged in (try another cable or port), "
           "that your user may open it (on Linux install 70-orvi.rules into /etc/udev/rules.d "
           "and replug it), or run with --simulate to use the virtual instrument";
}

} // namespace orvi::tool

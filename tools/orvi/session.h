// One run of the tool: the instruments found (real, or the virtual one with --simulate), released
// again when the run ends.
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "orvi.hpp"
#include "orvi_virtual.hpp"
#include "tools/orvi/output.h"

namespace orvi::tool {

struct GlobalOptions {
    uint32_t device = 0;
    OutputFormat format = OutputFormat::Text;
    bool simulate = false;
    std::string light = "display:white:100";
    double flickerHz = 0.0;
    double displayGamma = 0.0; // above 0: the virtual display's power-law tone response
    double displayWhite = 0.0; // above 0: the virtual display's white luminance, cd/m²
    std::ostream *out = &std::cout; // results
    std::ostream *err = &std::cerr; // progress and messages
};

class Session {
public:
    explicit Session(const GlobalOptions &options);

    // Registers the instruments (once); false when none is found.
    bool FindInstruments();
    uint32_t Count() const;
    // The handle of instrument index (the --device one by default); throws when it does not exist.
    void *Instrument(uint32_t index);
    void *Instrument() { return Instrument(options.device); }
    // The chosen instrument, fully opened (unlocked, calibration loaded).
    void *OpenInstrument();
    // The virtual instrument behind --simulate, or null.
    OrviVirtualInstrument_t *Virtual() const;
    // Its bus, or null.
    OrviVirtualBus_t *Bus() const { return bus ? bus->get() : nullptr; }
    // With --simulate, a virtual display the virtual instrument hangs in front of (made at the
    // first call); null otherwise.
    OrviVirtualDisplay_t *Display();
    const GlobalOptions &Options() const { return options; }

private:
    GlobalOptions options;
    // The bus outlives the registry: the registry's instruments talk to it until they go.
    std::optional<orvi::VirtualBus> bus;
    std::optional<orvi::Registry> registry;
    OrviVirtualDisplay_t *display = nullptr;
};

// "no instrument found" with what to check, for list and for any command that needs one.
std::string NoInstrumentAdvice();
// Why the last enumeration passed over interfaces it listed (OrviGetInitializeError), or "".
std::string InitializeError();

} // namespace orvi::tool

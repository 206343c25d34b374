/**
 * @file orvi_virtual.hpp
 * @brief The virtual Orvi instrument in C++: a header-only layer over orvi_virtual.h.
 *
 * A VirtualBus creates a bus and installs it as the SDK's HID backend; its destructor removes
 * it. Declare the bus before the Registry, so the registry sees the bus's instruments and is
 * destroyed first:
 *
 * @code
 * orvi::VirtualBus bus;
 * bus.add().set_light_d65(100.0);
 * orvi::Registry registry;
 * orvi::Instrument instrument = registry.instrument(0);
 * instrument.open();
 * @endcode
 */
#ifndef ORVI_VIRTUAL_HPP
#define ORVI_VIRTUAL_HPP

#include <array>
#include <chrono>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "orvi.hpp"
#include "orvi_virtual.h"

namespace orvi {

/// @defgroup cpp_virtual C++: the virtual instrument
/// @{

/// A virtual display on a VirtualBus (see orvi_virtual.h for the model). A view, owned by the bus
/// and valid while the bus lives; get() reaches everything orvi_virtual.h offers.
class VirtualDisplay {
public:
    /// A view of @p display (from OrviVirtualBusAddDisplay).
    explicit VirtualDisplay(OrviVirtualDisplay_t *display) noexcept : display_(display) {}

    /// The C display, for the functions of orvi_virtual.h this class does not wrap.
    OrviVirtualDisplay_t *get() const noexcept { return display_; }

    /// White and black luminance in cd/m².
    VirtualDisplay &set_luminance(double white, double black)
    {
        OrviVirtualDisplaySetLuminance(display_, white, black);
        return *this;
    }
    /// OrviVirtualTonePower, OrviVirtualToneSrgb or OrviVirtualToneBt1886; channel -1: all.
    VirtualDisplay &set_tone_response(int curve, double gamma = 2.4, int channel = -1)
    {
        OrviVirtualDisplaySetToneResponse(display_, channel, curve, gamma);
        return *this;
    }
    /// The time a new colour takes to reach the screen.
    VirtualDisplay &set_response_time(std::chrono::microseconds time)
    {
        OrviVirtualDisplaySetResponseTime(display_, static_cast<double>(time.count()) / 1000.0);
        return *this;
    }
    /// The channel interaction k, 0..0.5 (OrviVirtualDisplaySetInteraction).
    VirtualDisplay &set_interaction(double interaction)
    {
        OrviVirtualDisplaySetInteraction(display_, interaction);
        return *this;
    }
    /// The non-uniformity across the screen: the fraction of the centre's luminance lost in the
    /// corners (0..1) and the shift of red against blue from left to right (-1..1).
    VirtualDisplay &set_uniformity(double luminance_falloff, double colour_shift)
    {
        OrviVirtualDisplaySetUniformity(display_, luminance_falloff, colour_shift);
        return *this;
    }
    /// The display's own relative noise (0 off to 0.5) and the seed of its generator.
    VirtualDisplay &set_noise(double relative, std::uint32_t seed = 1)
    {
        OrviVirtualDisplaySetNoise(display_, relative, seed);
        return *this;
    }
    /// The white point; false (nothing changed) when the primaries cannot mix it.
    bool set_white_point(double x, double y)
    {
        return OrviVirtualDisplaySetWhitePoint(display_, x, y) == 0;
    }
    /// A colour over the whole screen, from now on.
    VirtualDisplay &show(double red, double green, double blue)
    {
        OrviVirtualDisplayShow(display_, red, green, blue, OrviVirtualAreaFull, 100.0, 1, 1, 0, 0);
        return *this;
    }
    /// A colour in a centred window of @p percent of the screen's area, black around it.
    VirtualDisplay &show_window(double red, double green, double blue, double percent)
    {
        OrviVirtualDisplayShow(display_, red, green, blue, OrviVirtualAreaWindow, percent, 1, 1, 0,
                               0);
        return *this;
    }
    /// A colour in one cell (from 0, left and top) of a grid, black elsewhere.
    VirtualDisplay &show_cell(double red, double green, double blue, std::uint32_t columns,
                              std::uint32_t rows, std::uint32_t column, std::uint32_t row)
    {
        OrviVirtualDisplayShow(display_, red, green, blue, OrviVirtualAreaCell, 100.0, columns,
                               rows, column, row);
        return *this;
    }
    /// The exact settled XYZ (cd/m²) of a colour at a position: ground truth.
    std::array<double, 3> true_xyz(double red, double green, double blue, double x = 0.5,
                                   double y = 0.5) const
    {
        std::array<double, 3> xyz{};
        OrviVirtualDisplayTrueXYZ(display_, red, green, blue, x, y, xyz.data());
        return xyz;
    }

private:
    OrviVirtualDisplay_t *display_;
};

/// One instrument on a VirtualBus: its light, faults and memories. A view, owned by the bus and
/// valid while the bus lives. The C pointer, get(), reaches everything orvi_virtual.h offers.
class VirtualInstrument {
public:
    /// A view of @p instrument (from OrviVirtualBusAddInstrument or OrviVirtualBusInstrument).
    explicit VirtualInstrument(OrviVirtualInstrument_t *instrument) noexcept
        : instrument_(instrument)
    {
    }

    /// The C instrument, for the functions of orvi_virtual.h this class does not wrap.
    OrviVirtualInstrument_t *get() const noexcept { return instrument_; }

    /// CIE illuminant D65 of this luminance (cd/m²).
    VirtualInstrument &set_light_d65(double luminance)
    {
        OrviVirtualSetLightD65(instrument_, luminance);
        return *this;
    }
    /// A Planckian radiator of this temperature (K) and luminance (cd/m²).
    VirtualInstrument &set_light_blackbody(double kelvin, double luminance)
    {
        OrviVirtualSetLightBlackbody(instrument_, kelvin, luminance);
        return *this;
    }
    /// The model display driven at red, green, blue (0..1); full white has this luminance.
    VirtualInstrument &set_light_display(double red, double green, double blue, double luminance)
    {
        OrviVirtualSetLightDisplay(instrument_, red, green, blue, luminance);
        return *this;
    }
    /// Spectral radiance, W/(sr·m²·nm), 380..730 nm at 1 nm.
    VirtualInstrument &set_light_spectrum(const std::array<double, 351> &radiance)
    {
        OrviVirtualSetLightSpectrum(instrument_, radiance.data());
        return *this;
    }
    /// No light at all.
    VirtualInstrument &set_dark()
    {
        OrviVirtualSetDark(instrument_);
        return *this;
    }
    /// Relative noise of each pulse frequency (0: none) and the seed of its generator.
    VirtualInstrument &set_noise(double relative, std::uint32_t seed = 1)
    {
        OrviVirtualSetNoise(instrument_, relative, seed);
        return *this;
    }
    /// Backlight flicker: OrviVirtualSteady, OrviVirtualSquare or OrviVirtualSine.
    VirtualInstrument &set_flicker(int waveform, double hertz, double depth = 0.8,
                                   double duty_cycle = 0.5)
    {
        OrviVirtualSetFlicker(instrument_, waveform, hertz, depth, duty_cycle);
        return *this;
    }
    /// Hangs the instrument in front of a display at a position (0..1 from the left and top).
    VirtualInstrument &place_on(const VirtualDisplay &display, double x = 0.5, double y = 0.5)
    {
        OrviVirtualPlaceOnDisplay(instrument_, display.get(), x, y);
        return *this;
    }
    /// What a capture sample is (OrviVirtualCaptureInstantaneous or OrviVirtualCaptureIntegrated)
    /// and its mean level per cd/m² (not above 0: the default 0.5).
    VirtualInstrument &set_capture_model(int model, double counts_per_candela = 0.5)
    {
        OrviVirtualSetCaptureModel(instrument_, model, counts_per_candela);
        return *this;
    }
    /// Locks or unlocks the instrument directly.
    VirtualInstrument &set_locked(bool locked)
    {
        OrviVirtualSetLocked(instrument_, locked ? 1 : 0);
        return *this;
    }
    /// True while the instrument is locked.
    bool locked() const { return OrviVirtualIsLocked(instrument_) != 0; }
    /// Listed by the system but not openable (not counted by the SDK).
    VirtualInstrument &set_openable(bool openable)
    {
        OrviVirtualSetOpenable(instrument_, openable ? 1 : 0);
        return *this;
    }
    /// The fault for `count` requests of `command` (-1: any) after `skip` pass normally.
    VirtualInstrument &inject_fault(int command, OrviVirtualFault_t fault, std::uint32_t count = 1,
                                    std::uint32_t skip = 0, std::uint8_t status_byte = 0)
    {
        OrviVirtualInjectFault(instrument_, command, fault, status_byte, skip, count);
        return *this;
    }
    /// Removes every fault inject_fault() set.
    VirtualInstrument &clear_faults()
    {
        OrviVirtualClearFaults(instrument_);
        return *this;
    }
    /// Both memories back to the factory calibration.
    VirtualInstrument &load_factory_image()
    {
        OrviVirtualLoadFactoryImage(instrument_);
        return *this;
    }
    /// Every byte of both memories 0xFF.
    VirtualInstrument &erase_memories()
    {
        OrviVirtualEraseMemories(instrument_);
        return *this;
    }
    /// The whole memory as the instrument holds it (not through the SDK).
    std::vector<std::uint8_t> memory(Memory memory) const
    {
        std::vector<std::uint8_t> image(MemorySize(memory));
        OrviVirtualReadMemory(instrument_, Kind(memory), 0,
                              static_cast<std::uint16_t>(image.size()), image.data());
        return image;
    }
    /// Every request report since the last clear_log(), report-ID byte first.
    std::vector<std::array<std::uint8_t, 65>> requests() const
    {
        std::vector<std::array<std::uint8_t, 65>> log(OrviVirtualLogCount(instrument_));
        for (std::uint32_t i = 0; i < log.size(); ++i) {
            OrviVirtualLogEntry(instrument_, i, log[i].data());
        }
        return log;
    }
    /// Empties the log of requests().
    VirtualInstrument &clear_log()
    {
        OrviVirtualClearLog(instrument_);
        return *this;
    }

private:
    static int Kind(Memory memory)
    {
        return memory == Memory::Internal ? OrviVirtualInternalMemory : OrviVirtualExternalMemory;
    }

    OrviVirtualInstrument_t *instrument_;
};

/// A bus of virtual instruments, installed as the SDK's HID backend for its lifetime. Instrument
/// objects registered afterwards talk to it. Its destructor calls OrviDestroy first (no
/// registered instrument may keep a link into a bus that is gone: handles taken before become
/// stale), then returns the SDK to the system's HID and frees the bus. Move-only.
class VirtualBus {
public:
    /// Creates the bus and installs it; std::bad_alloc when no bus can be made.
    VirtualBus() : bus_(OrviVirtualBusCreate())
    {
        if (bus_ == nullptr) {
            throw std::bad_alloc();
        }
        const OrviStatus_t status = OrviVirtualBusInstall(bus_);
        if (status != OrviSuccess) {
            OrviVirtualBusDestroy(bus_);
            throw Error(status, "OrviVirtualBusInstall");
        }
    }
    VirtualBus(const VirtualBus &) = delete;
    VirtualBus &operator=(const VirtualBus &) = delete;
    /// Takes over @p other's bus; @p other then removes and frees nothing.
    VirtualBus(VirtualBus &&other) noexcept : bus_(std::exchange(other.bus_, nullptr)) {}
    VirtualBus &operator=(VirtualBus &&) = delete;
    ~VirtualBus()
    {
        if (bus_ != nullptr) {
            OrviDestroy();
            OrviSetHidBackend(nullptr);
            OrviVirtualBusDestroy(bus_);
        }
    }

    /// The C bus, for the functions of orvi_virtual.h this class does not wrap.
    OrviVirtualBus_t *get() const noexcept { return bus_; }

    /// Plugs in a factory-calibrated, locked instrument (ids of 0: the SDK's defaults).
    VirtualInstrument add(std::uint16_t vendor_id = 0, std::uint16_t product_id = 0)
    {
        return VirtualInstrument(OrviVirtualBusAddInstrument(bus_, vendor_id, product_id));
    }
    /// How many instruments are plugged in.
    std::uint32_t size() const { return OrviVirtualBusCount(bus_); }
    /// The index-th instrument plugged in, from 0.
    VirtualInstrument operator[](std::uint32_t index) const
    {
        return VirtualInstrument(OrviVirtualBusInstrument(bus_, index));
    }
    /// Adds a display with the defaults of orvi_virtual.h.
    VirtualDisplay add_display() { return VirtualDisplay(OrviVirtualBusAddDisplay(bus_)); }
    /// Lets time pass on the bus clock (in real-time mode, waits).
    void advance(std::chrono::microseconds time)
    {
        OrviVirtualBusAdvance(bus_, static_cast<std::uint64_t>(time.count()));
    }
    /// The bus's own clock since its creation.
    std::chrono::microseconds time() const
    {
        return std::chrono::microseconds(OrviVirtualBusTimeUs(bus_));
    }
    /// Full-speed USB latency on every exchange (off by default).
    void set_latency_model(bool enabled) { OrviVirtualBusSetLatencyModel(bus_, enabled ? 1 : 0); }

private:
    OrviVirtualBus_t *bus_;
};

/// @}

} // namespace orvi

#endif // ORVI_VIRTUAL_HPP

// One fully opened virtual instrument for the file fuzzers, kept for the whole run, with a
// scratch folder as its support folder.
#pragma once

#include <string>

#include "generated_inputs.h"
#include "orvi.h"
#include "orvi_virtual.h"

namespace orvi_fuzz {

class OpenVirtualInstrument {
public:
    explicit OpenVirtualInstrument(const std::string &prefix);
    ~OpenVirtualInstrument();
    OpenVirtualInstrument(const OpenVirtualInstrument &) = delete;
    OpenVirtualInstrument &operator=(const OpenVirtualInstrument &) = delete;

    void *Handle() const { return handle_; }
    const orvi_inputs::ScratchFolder &Scratch() const { return scratch_; }

private:
    orvi_inputs::ScratchFolder scratch_;
    OrviVirtualBus_t *bus_ = nullptr;
    void *handle_ = nullptr;
};

} // namespace orvi_fuzz

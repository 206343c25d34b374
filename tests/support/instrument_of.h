// The instrument object behind a registered handle, for the suites that call one layer's functions
// on an instrument the exports have registered and opened.
#pragma once

#include "instrument/instrument.h"

namespace orvi_test {

orvi::CQuor2OrviCalibrator &InstrumentOf(void *handle);

// How many calls hold the instrument behind a registered handle or wait for it (an export made of
// other exports counts once for each); 0 for a handle not registered.
uint32_t CallsOnInstrument(void *handle);

} // namespace orvi_test

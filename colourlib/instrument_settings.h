// The measurement mode and integration time of an instrument, put back as they were when a run
// that changes them ends.
#pragma once

#include "orvi.h"

namespace orvi::colourlib {

class KeptSettings {
public:
    explicit KeptSettings(void *instrument) : instrument_(instrument)
    {
        kept_ = OrviGetMeasurementMode(instrument, &mode_) == OrviSuccess &&
                OrviGetIntegrationTime(instrument, &seconds_) == OrviSuccess;
    }
    KeptSettings(const KeptSettings &) = delete;
    KeptSettings &operator=(const KeptSettings &) = delete;
    ~KeptSettings()
    {
        if (kept_) {
            OrviSetMeasurementMode(instrument_, mode_);
            OrviSetIntegrationTime(instrument_, seconds_);
        }
    }

private:
    void *instrument_;
    OrviMeasurementMode_t mode_ = 0;
    double seconds_ = 0.0;
    bool kept_ = false;
};

} // namespace orvi::colourlib

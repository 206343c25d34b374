// The measurement mode and integration time of an instrument, put back as they were when a run
// that changes them ends. The mode is kept as the block's procedure code, since the mode getter
// reports several procedures as one (frequency reads back as automatic).
#pragma once

#include "orvi.h"

namespace orvi::colourlib {

class KeptSettings {
public:
    explicit KeptSettings(void *instrument) : instrument_(instrument)
    {
        OrviMeasurementStateBlock_t *block = nullptr;
        kept_ = OrviFuncGetCalDataBlock(instrument, &block) == OrviSuccess && block != nullptr &&
                OrviGetIntegrationTime(instrument, &seconds_) == OrviSuccess;
        if (kept_) {
            mode_ = ModeOfProcedure(block->measurementMode);
        }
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
    // The mode whose setting stores this procedure code again.
    static OrviMeasurementMode_t ModeOfProcedure(uint8_t code)
    {
        switch (code) {
        case 1:
            return OrviMeasurementModeAdaptivePeriod;
        case 2:
            return OrviMeasurementModeNoProcedure;
        case 3:
            return OrviMeasurementModeFrequency;
        case 6:
            return OrviMeasurementModeFixedPeriod;
        case 7:
            return OrviMeasurementModeEstimatedPeriod;
        case 8:
            return OrviMeasurementModeAIO;
        default:
            return OrviMeasurementModeAutomatic;
        }
    }

    void *instrument_;
    OrviMeasurementMode_t mode_ = 0;
    double seconds_ = 0.0;
    bool kept_ = false;
};

} // namespace orvi::colourlib

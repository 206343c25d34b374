// The colour-matching-function reader, through the load on an opened virtual instrument, so a
// text that reads also regenerates the matrices and the catalogue.
#include <cstdlib>
#include <string_view>

#include "calib/cmf_load.h"
#include "interface/registry.h"
#include "virtual_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static orvi_fuzz::OpenVirtualInstrument instrument("orvi_fuzz_cmf");
    const uint16_t target = size > 0 ? static_cast<uint16_t>(1 + data[size - 1] % 3) : 3;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const OrviStatus_t status =
        orvi::LoadCMFData(*orvi::FindInstrument(instrument.Handle())->instrument, text, target);
    if (status != OrviSuccess && status != OrviErrCMFFileFormat) {
        std::abort(); // a known target: the text reads or it is malformed
    }
    return 0;
}

// The display-data reader on a buffer, the spectra and texts of what it reads, and the matrix
// generator's load of a buffer.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "colour/default_cmf.h"
#include "colour/edr_data.h"
#include "colour/matrix_generator.h"

using namespace orvi;

namespace {

// Touches every value and text the store hands out, so a read past them shows.
double Walk(const CEDRData &store)
{
    double sum = 0.0;
    const int32_t displays = store.Header().DisplayCount();
    for (int32_t i = 0; i < displays && i < static_cast<int32_t>(store.records.size()); ++i) {
        int32_t count = 0;
        const double *values = nullptr;
        if (store.GetSpectralData(i, &count, &values) == EDRStatus::Ok) {
            for (int32_t k = 0; k < count; ++k) {
                sum += values[k];
            }
        }
    }
    char text[kEDRTextSize];
    store.Header().DisplayName(text, sizeof text);
    store.Header().LabelPrefix(text, sizeof text);
    store.Header().LabelSuffix(text, sizeof text);
    if (std::strlen(text) >= sizeof text) {
        std::abort();
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > UINT32_MAX) {
        return 0;
    }
    const auto length = static_cast<uint32_t>(size);
    const bool correct = size > 0 && (data[size - 1] & 1) != 0; // the first bytes are the magic

    CEDRData store;
    if (store.ReadDataBuffer(data, length, correct) == EDRStatus::Ok) {
        Walk(store);
    }
    store.Release();

    static const auto generator = std::make_unique<CMatrixGenerator>();
    if (generator->LoadDisplayDataBuffer(data, length) == 0) {
        generator->ComputeDisplayMatrix(DefaultCMF);
    }
    return 0;
}

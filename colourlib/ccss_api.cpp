// The C entry points of CCSS display calibrations.
#include <algorithm>
#include <string>

#include "orvi_colour.h"

#include "colourlib/ccss.h"
#include "colourlib/cgats_table.h"
#include "colourlib/file_error.h"

using orvi::colourlib::Ccss;
using orvi::colourlib::Guarded;

// Owns all that the getters below hand out. Nothing here changes it after ReadInto, so those
// pointers stay valid until OrvcCcssFree.
struct OrvcCcss_t {
    Ccss ccss;
    std::string warnings; // one sentence a line
};

namespace {

// Shared frame of both readers: read runs inside Guarded, so that its exceptions become a status
// and a reason instead of crossing the C boundary. The caller's pointer is written only on success
// and keeps its old value after a failure.
template <typename Read>
OrvcStatus_t ReadInto(OrvcCcss_t **ccss, char *why, size_t whySize, Read read)
{
    if (ccss == nullptr) {
        return OrvcErrInvalidArgument;
    }
    auto *result = new (std::nothrow) OrvcCcss_t;
    if (result == nullptr) {
        return OrvcErrFileTooLarge;
    }
    const OrvcStatus_t status = Guarded(why, whySize, [&] {
        result->ccss = read();
        // Joined once here so that OrvcCcssWarnings can return a plain pointer into the handle.
        for (const std::string &warning : result->ccss.warnings) {
            result->warnings += warning + "\n";
        }
    });
    if (status != OrvcOk) {
        delete result;
        return status;
    }
    *ccss = result;
    return OrvcOk;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcCcssRead(const void *text, size_t size, const char *source,
                                              OrvcCcss_t **ccss, char *why, size_t whySize)
{
    // A null text is accepted with size 0 and read as an empty text; only a null with a length is
    // refused.
    if (text == nullptr && size > 0) {
        return OrvcErrInvalidArgument;
    }
    return ReadInto(ccss, why, whySize, [&] {
        return orvi::colourlib::ReadCcss(
            std::string_view(static_cast<const char *>(text), text == nullptr ? 0 : size),
            source == nullptr ? "CCSS text" : source);
    });
}

extern "C" ORVC_API OrvcStatus_t OrvcCcssReadFile(const char *path, OrvcCcss_t **ccss, char *why,
                                                  size_t whySize)
{
    if (path == nullptr) {
        return OrvcErrInvalidArgument;
    }
    return ReadInto(ccss, why, whySize, [&] {
        return orvi::colourlib::ReadCcss(
            orvi::colourlib::ReadFileBytes(path, orvi::colourlib::kCgatsMaxFileSize), path);
    });
}

extern "C" ORVC_API void OrvcCcssFree(OrvcCcss_t *ccss)
{
    delete ccss;
}

// Lends the handle's own bytes without copying them; the caller must not free them.
extern "C" ORVC_API OrvcStatus_t OrvcCcssDisplayData(const OrvcCcss_t *ccss, const uint8_t **data,
                                                     size_t *size)
{
    if (ccss == nullptr || data == nullptr || size == nullptr) {
        return OrvcErrInvalidArgument;
    }
    *data = ccss->ccss.displayData.data();
    *size = ccss->ccss.displayData.size();
    return OrvcOk;
}

extern "C" ORVC_API uint32_t OrvcCcssSampleCount(const OrvcCcss_t *ccss)
{
    return ccss == nullptr ? 0 : static_cast<uint32_t>(ccss->ccss.display.spectra.size());
}

// Either output may be null when the caller wants only the other. The name is lent by the handle,
// the spectrum is copied.
extern "C" ORVC_API OrvcStatus_t OrvcCcssSample(const OrvcCcss_t *ccss, uint32_t sample,
                                                const char **name, double spectrum[ORVC_SPECTRUM_SAMPLES])
{
    if (ccss == nullptr || sample >= ccss->ccss.display.spectra.size()) {
        return OrvcErrInvalidArgument;
    }
    if (name != nullptr) {
        *name = ccss->ccss.display.sampleNames[sample].c_str();
    }
    if (spectrum != nullptr) {
        const std::vector<double> &values = ccss->ccss.display.spectra[sample];
        // Copies as many values as the spectrum holds, so the caller's array depends on spectra
        // being no longer than ORVC_SPECTRUM_SAMPLES.
        std::copy(values.begin(), values.end(), spectrum);
    }
    return OrvcOk;
}

// Gives the texts as ReadCcss set them, not the cut forms that its warnings quote. A null handle
// and a value outside the enum both give null.
extern "C" ORVC_API const char *OrvcCcssText(const OrvcCcss_t *ccss, OrvcCcssText_t which)
{
    if (ccss == nullptr) {
        return nullptr;
    }
    switch (which) {
    case OrvcCcssDisplayName:
        return ccss->ccss.display.displayName.c_str();
    case OrvcCcssLabelPrefix:
        return ccss->ccss.display.labelPrefix.c_str();
    case OrvcCcssLabelSuffix:
        return ccss->ccss.display.labelSuffix.c_str();
    }
    return nullptr;
}

// Without warnings this is an empty string; null stands only for a null handle.
extern "C" ORVC_API const char *OrvcCcssWarnings(const OrvcCcss_t *ccss)
{
    return ccss == nullptr ? nullptr : ccss->warnings.c_str();
}

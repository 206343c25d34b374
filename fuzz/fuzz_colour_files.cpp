// The CGATS, CCSS, CCMX and spectrum-text readers of liborvi-colour on the same bytes. Each either refuses with
// a reason or reads; a CGATS document read and written again must read back cell for cell.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "orvi_colour.h"

namespace {

// What the writer makes of a document that it takes reads back as the same document.
void CheckRoundTrip(OrvcCgats_t *cgats)
{
    size_t needed = 0;
    if (OrvcCgatsWrite(cgats, nullptr, 0, &needed, nullptr, 0) != OrvcErrBufferTooSmall) {
        return; // a name or text the writer refuses (the reader is more lenient)
    }
    std::string text(needed, '\0');
    if (OrvcCgatsWrite(cgats, text.data(), text.size(), &needed, nullptr, 0) != OrvcOk) {
        std::abort();
    }
    OrvcCgats_t *back = nullptr;
    if (OrvcCgatsRead(text.data(), needed - 1, "written", &back, nullptr, 0) != OrvcOk ||
        OrvcCgatsTableCount(back) != OrvcCgatsTableCount(cgats)) {
        std::abort();
    }
    for (uint32_t t = 0; t < OrvcCgatsTableCount(cgats); ++t) {
        const OrvcCgatsTable_t *a = OrvcCgatsTableAt(cgats, t);
        const OrvcCgatsTable_t *b = OrvcCgatsTableAt(back, t);
        if (OrvcCgatsSetCount(a) != OrvcCgatsSetCount(b) ||
            OrvcCgatsFieldCount(a) != OrvcCgatsFieldCount(b) ||
            OrvcCgatsKeywordCount(a) != OrvcCgatsKeywordCount(b)) {
            std::abort();
        }
        for (uint32_t s = 0; s < OrvcCgatsSetCount(a); ++s) {
            for (uint32_t f = 0; f < OrvcCgatsFieldCount(a); ++f) {
                if (std::strcmp(OrvcCgatsCell(a, s, f), OrvcCgatsCell(b, s, f)) != 0) {
                    std::abort();
                }
            }
        }
        for (uint32_t k = 0; k < OrvcCgatsKeywordCount(a); ++k) {
            const char *nameA = nullptr, *valueA = nullptr, *nameB = nullptr, *valueB = nullptr;
            OrvcCgatsKeywordAt(a, k, &nameA, &valueA);
            OrvcCgatsKeywordAt(b, k, &nameB, &valueB);
            if (std::strcmp(nameA, nameB) != 0 || std::strcmp(valueA, valueB) != 0) {
                std::abort();
            }
        }
    }
    OrvcCgatsFree(back);
}

// A refusal always says why.
void CheckReason(OrvcStatus_t status, const char *why)
{
    if (status != OrvcOk && why[0] == '\0') {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char why[256] = "";
    OrvcCgats_t *cgats = nullptr;
    OrvcStatus_t status = OrvcCgatsRead(data, size, "fuzz.cgats", &cgats, why, sizeof why);
    CheckReason(status, why);
    if (status == OrvcOk) {
        for (uint32_t t = 0; t < OrvcCgatsTableCount(cgats); ++t) {
            double spectrum[351];
            OrvcCgatsSpectrum(OrvcCgatsTableAt(cgats, t), 0, spectrum, why, sizeof why);
        }
        CheckRoundTrip(cgats);
        OrvcCgatsFree(cgats);
    }

    why[0] = '\0';
    OrvcCcss_t *ccss = nullptr;
    status = OrvcCcssRead(data, size, "fuzz.ccss", &ccss, why, sizeof why);
    CheckReason(status, why);
    if (status == OrvcOk) {
        const uint8_t *bytes = nullptr;
        size_t length = 0;
        if (OrvcCcssDisplayData(ccss, &bytes, &length) != OrvcOk ||
            length != 600 + OrvcCcssSampleCount(ccss) * (128 + 28 + 351 * 8)) {
            std::abort();
        }
        OrvcCcssFree(ccss);
    }

    why[0] = '\0';
    OrvcCcmx_t ccmx{};
    status = OrvcCcmxRead(data, size, "fuzz.ccmx", &ccmx, why, sizeof why);
    CheckReason(status, why);

    // A spectrum read is finite and never negative.
    why[0] = '\0';
    double spectrum[ORVC_SPECTRUM_SAMPLES];
    status = OrvcSpectrumReadText(data, size, "fuzz.txt", spectrum, why, sizeof why);
    CheckReason(status, why);
    for (int k = 0; status == OrvcOk && k < ORVC_SPECTRUM_SAMPLES; ++k) {
        if (!(spectrum[k] >= 0.0) || !std::isfinite(spectrum[k])) {
            std::abort();
        }
    }
    return 0;
}

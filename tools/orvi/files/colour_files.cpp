#include "tools/orvi/files/colour_files.h"

#include <cmath>
#include <sstream>

#include "orvi.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

CcssFile ReadCcss(const std::string &path, std::ostream &err)
{
    OrvcCcss_t *ccss = nullptr;
    char why[1024] = "";
    if (OrvcCcssReadFile(path.c_str(), &ccss, why, sizeof why) != OrvcOk) {
        throw UsageError(why);
    }
    CcssFile file(ccss);
    std::istringstream warnings(OrvcCcssWarnings(ccss));
    for (std::string warning; std::getline(warnings, warning);) {
        err << "orvi: warning: " << warning << "\n";
    }
    return file;
}

void CalibrateFromCcss(void *handle, const OrvcCcss_t &ccss, const std::string &path)
{
    const uint8_t *data = nullptr;
    size_t size = 0;
    Check(OrvcCcssDisplayData(&ccss, &data, &size), "calibrating from " + path);
    Check(OrviSetCalibrationFromBuffer(handle, data, static_cast<uint32_t>(size)),
          "calibrating from " + path);
}

std::unique_ptr<OrvcCcmx_t> ReadCcmx(const std::string &path)
{
    auto ccmx = std::make_unique<OrvcCcmx_t>();
    char why[1024] = "";
    if (OrvcCcmxReadFile(path.c_str(), ccmx.get(), why, sizeof why) != OrvcOk) {
        throw UsageError(why);
    }
    return ccmx;
}

void CorrectReading(const OrvcCcmx_t &ccmx, double yxyz[4], double xyz[3])
{
    OrvcXYZ_t corrected = {xyz[0], xyz[1], xyz[2]};
    Check(OrvcCcmxApply(&ccmx, &corrected, &corrected), "correcting the reading");
    xyz[0] = corrected.X;
    xyz[1] = corrected.Y;
    xyz[2] = corrected.Z;
    const double sum = xyz[0] + xyz[1] + xyz[2];
    const double nan = std::nan("");
    yxyz[0] = xyz[1];
    yxyz[1] = sum > 0.0 ? xyz[0] / sum : nan;
    yxyz[2] = sum > 0.0 ? xyz[1] / sum : nan;
    yxyz[3] = sum > 0.0 ? xyz[2] / sum : nan;
}

std::string CcmxText(const OrvcCcmx_t &ccmx, const std::string &option)
{
    size_t needed = 0;
    char why[1024] = "";
    OrvcStatus_t status = OrvcCcmxWrite(&ccmx, nullptr, 0, &needed, why, sizeof why);
    std::string text(status == OrvcErrBufferTooSmall ? needed : 0, '\0');
    if (status == OrvcErrBufferTooSmall) {
        status = OrvcCcmxWrite(&ccmx, text.data(), text.size(), &needed, why, sizeof why);
    }
    if (status != OrvcOk) {
        throw UsageError(option + ": " + why);
    }
    text.resize(needed - 1);
    return text;
}

} // namespace orvi::tool

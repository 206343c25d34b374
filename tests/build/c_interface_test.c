/* A C11 program using the SDK through its public headers and shared libraries: the headers (with
   their layout checks) compile as C, the statuses have the values callers compare against, and
   the records the library fills read back correctly in C, and a reading goes through the colour
   library.
   Built in the build tree and against an installed tree; ORVI_EXPECTED_VERSION_MAJOR, _MINOR and
   _PATCH give the project version the libraries must carry. */
#include <stdio.h>
#include <string.h>

#include "orvi.h"
#include "orvi_colour.h"
#include "orvi_virtual.h"

#ifdef _WIN32
#  include <windows.h>
#endif

static int failures = 0;

#define CHECK(condition)                                                                           \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition);                      \
      ++failures;                                                                                  \
    }                                                                                              \
  } while (0)

/* Every status of the interface by its name, with the value callers compare against. */
#define STATUS(name, value)                                                                        \
  {                                                                                                \
    name, value, #name                                                                             \
  }
static const struct {
    OrviStatus_t status;
    int value;
    const char *name;
} kStatuses[] = {
    STATUS(OrviSuccess, 0),
    STATUS(OrviErrFailure, -1),
    STATUS(OrviErrLinkTimeout, -3),
    STATUS(OrviErrInvalidDeviceHandle, -101),
    STATUS(OrviErrNoDeviceFound, -102),
    STATUS(OrviErrFunctionNotSupported, -504),
    STATUS(OrviErrInstrumentLocked, -505),
    STATUS(OrviErrDeviceAlreadyOpen, -508),
    STATUS(OrviErrDeviceNotOpen, -509),
    STATUS(OrviErrUnexpectedReply, -510),
    STATUS(OrviErrAcquisitionRejected, -512),
    STATUS(OrviErrCalibrationChecksum, -513),
    STATUS(OrviErrInvalidArgument, -517),
    STATUS(OrviErrIncompatibleInstrument, -520),
    STATUS(OrviErrCommandTimeout, -522),
    STATUS(OrviErrCommandFailed, -523),
    STATUS(OrviErrFirstUseTimeRefused, -524),
    STATUS(OrviErrFirstUseTimeAlreadySet, -525),
    STATUS(OrviErrMemoryResetVerify, -526),
    STATUS(OrviErrDisplayDataUnreadable, -600),
    STATUS(OrviErrTooFewDisplays, -601),
    STATUS(OrviErrWavelengthIncrement, -602),
    STATUS(OrviErrWavelengthRange, -603),
    STATUS(OrviErrCMFFileOpen, -605),
    STATUS(OrviErrCMFFileFormat, -606),
};

static void check_status_codes(void)
{
    for (size_t i = 0; i < sizeof kStatuses / sizeof kStatuses[0]; ++i) {
        if ((int)kStatuses[i].status != kStatuses[i].value) {
            fprintf(stderr, "%s is %d, not %d\n", kStatuses[i].name, (int)kStatuses[i].status,
                    kStatuses[i].value);
            ++failures;
        }
    }
}

static void check_version_text(void)
{
    char buffer[20];
    memset(buffer, 'x', sizeof buffer);
    const char *text = OrviGetToolkitVersion(buffer);
    CHECK(text != NULL && strcmp(text, "Orvi SDK 1.4.0.9515") == 0);
    CHECK(memcmp(buffer, "Orvi SDK 1.4.0.9515", 20) == 0);
}

#ifdef _WIN32
/* The version resource of a DLL this program loaded. */
static void check_dll_version(const char *name)
{
    char path[MAX_PATH];
    HMODULE module = GetModuleHandleA(name);
    CHECK(module != NULL && GetModuleFileNameA(module, path, sizeof path) > 0);
    if (module == NULL)
        return;
    DWORD unused = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &unused);
    static char data[16384];
    VS_FIXEDFILEINFO *info = NULL;
    UINT length = 0;
    CHECK(size > 0 && size <= sizeof data && GetFileVersionInfoA(path, 0, size, data) &&
          VerQueryValueA(data, "\\", (void **)&info, &length) && info != NULL);
    if (info == NULL)
        return;
    CHECK(HIWORD(info->dwFileVersionMS) == ORVI_EXPECTED_VERSION_MAJOR);
    CHECK(LOWORD(info->dwFileVersionMS) == ORVI_EXPECTED_VERSION_MINOR);
    CHECK(HIWORD(info->dwFileVersionLS) == ORVI_EXPECTED_VERSION_PATCH);
}
#endif

/* The reading of a 6504 K radiator (the virtual sensors' generic calibration puts it near
   6400 K) through the colour library, and its status codes. */
static void check_colour_of(const double xyz[3])
{
    CHECK(OrvcOk == 0 && OrvcErrInvalidArgument == -1 && OrvcErrUndefined == -2);
    CHECK(strcmp(OrvcStatusName(OrvcErrUndefined), "OrvcErrUndefined") == 0);
    const OrvcXYZ_t reading = {xyz[0], xyz[1], xyz[2]};
    OrvcxyY_t xyY;
    OrvcCCT_t cct = {0.0, 1.0};
    CHECK(OrvcXYZToxyY(&reading, &xyY) == OrvcOk);
    CHECK(OrvcCorrelatedColourTemperature(&xyY, &cct) == OrvcOk);
    CHECK(cct.kelvin > 6000.0 && cct.kelvin < 7000.0);
    CHECK(cct.duv > -0.01 && cct.duv < 0.01);
}

/* Open a virtual instrument with a known identity and read identity and block fields in C. */
static void check_open_instrument(OrviVirtualInstrument_t *inst)
{
    void *handle = NULL;
    CHECK(OrviGetNumberOfDevices() == 1);
    CHECK(OrviGetDeviceHandle(0, &handle) == OrviSuccess && handle != NULL);
    CHECK(OrviDeviceOpen(handle) == OrviSuccess);
    CHECK(OrviVirtualIsLocked(inst) == 0);

    OrviDeviceInfo_t info;
    memset(&info, 0xAA, sizeof info);
    CHECK(OrviGetDeviceInfo(handle, &info) == OrviSuccess);
    CHECK(strcmp(info.identityText10, "from C") == 0);
    CHECK(info.identityBytes11[0] == 0x12 && info.identityBytes11[1] == 0x34);
    CHECK(strcmp(info.identityText13, "identity 13") == 0);
    CHECK(info.lockFlag == 0);

    OrviMeasurementStateBlock_t *block = NULL;
    CHECK(OrviFuncGetCalDataBlock(handle, &block) == OrviSuccess && block != NULL);
    if (block == NULL)
        return;
    CHECK(block->openState == 1);
    CHECK(strcmp(block->identityText10, info.identityText10) == 0);
    CHECK(memcmp(block->identityBytes11, info.identityBytes11, 2) == 0);
    CHECK(strcmp(block->identityText13, info.identityText13) == 0);
    CHECK(block->lockFlag == 0);

    double xyz[3] = {0.0, 0.0, 0.0};
    CHECK(OrviMeasureXYZ(handle, xyz) == OrviSuccess);
    CHECK(xyz[1] > 0.0);
    CHECK(memcmp(xyz, block->lastXYZ, sizeof xyz) == 0);
    check_colour_of(xyz);

    CHECK(OrviDeviceClose(handle) == OrviSuccess);
    CHECK(block->openState == 0);
}

int main(void)
{
    check_status_codes();
    check_version_text();
#ifdef _WIN32
    check_dll_version("orvi.dll");
    check_dll_version("orvi-colour.dll");
#endif

    OrviVirtualBus_t *bus = OrviVirtualBusCreate();
    OrviVirtualInstrument_t *inst = OrviVirtualBusAddInstrument(bus, 0, 0);
    OrviVirtualSetIdentityText(inst, 0x10, "from C");
    OrviVirtualSetIdentityText(inst, 0x13, "identity 13");
    OrviVirtualSetIdentityBytes11(inst, 0x12, 0x34);
    OrviVirtualSetNoise(inst, 0.0, 1);
    OrviVirtualSetLightBlackbody(inst, 6504.0, 120.0);
    CHECK(OrviVirtualBusInstall(bus) == OrviSuccess);
    CHECK(OrviInitialize() == OrviSuccess);

    check_open_instrument(inst);

    CHECK(OrviDestroy() == OrviSuccess);
    CHECK(OrviSetHidBackend(NULL) == OrviSuccess);
    OrviVirtualBusDestroy(bus);

    if (failures == 0)
        printf("C interface: all checks passed\n");
    return failures == 0 ? 0 : 1;
}

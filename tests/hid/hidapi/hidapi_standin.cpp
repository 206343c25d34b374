// A libhidapi whose devices are the instruments of a virtual bus, answering as hidapi's hidraw
// backend documents: devices listed in the bus's order, one entry per top-level collection; a
// write takes the report-ID byte first (0 for unnumbered reports) and returns the length written
// including it; a read returns an unnumbered report without its report-ID byte, 0 on a time-out
// and -1 when the device is gone.
#include "hidapi/hidapi_standin.h"

#include <hidapi.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "bus_devices.h"

struct hid_device_ {
    void *connection;
};

namespace {

constexpr size_t kReportLength = 65; // report-ID byte and 64 payload bytes
constexpr uint32_t kForever = 0xFFFFFFFFu;

OrviVirtualBus_t *standInBus = nullptr;
std::map<const OrviVirtualInstrument_t *, int> collections;
size_t nextReadLength = 0; // 0: the whole report
HidStandInCalls calls;
const wchar_t *lastError = nullptr;

OrviHidBackend_t Backend()
{
    return BusBackend(*standInBus);
}

wchar_t *WideCopy(const wchar_t *text)
{
    const size_t length = std::wcslen(text);
    auto *copy = static_cast<wchar_t *>(std::calloc(length + 1, sizeof(wchar_t)));
    std::wmemcpy(copy, text, length);
    return copy;
}

hid_device_info *Entry(const SimInstrument &inst)
{
    auto *info = static_cast<hid_device_info *>(std::calloc(1, sizeof(hid_device_info)));
    info->path = strdup(inst.devicePath.c_str());
    info->vendor_id = inst.vendorId;
    info->product_id = inst.productId;
    info->serial_number = WideCopy(L"");
    info->manufacturer_string = WideCopy(L"Orvi");
    info->product_string = WideCopy(L"Orvi colorimeter");
    info->interface_number = 0;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

} // namespace

void HidStandInUseBus(OrviVirtualBus_t *bus)
{
    standInBus = bus;
    collections.clear();
    calls = HidStandInCalls{};
    nextReadLength = 0;
}

void HidStandInShortenNextRead(size_t payloadBytes)
{
    nextReadLength = payloadBytes;
}

void HidStandInSetCollections(const OrviVirtualInstrument_t *inst, int count)
{
    collections[inst] = std::max(count, 1);
}

const HidStandInCalls &HidStandInLastCalls()
{
    return calls;
}

extern "C" {

int HID_API_EXPORT hid_init(void)
{
    return 0;
}

int HID_API_EXPORT hid_exit(void)
{
    return 0;
}

struct hid_device_info HID_API_EXPORT *hid_enumerate(unsigned short vendor_id,
                                                     unsigned short product_id)
{
    hid_device_info *first = nullptr;
    hid_device_info **next = &first;
    if (standInBus == nullptr) {
        return nullptr;
    }
    for (const auto &inst : standInBus->instruments) {
        const bool wanted = (vendor_id == 0 || inst->vendorId == vendor_id) &&
                            (product_id == 0 || inst->productId == product_id);
        if (!inst->firmware.present || !wanted) {
            continue;
        }
        const auto found = collections.find(inst.get());
        const int count = found == collections.end() ? 1 : found->second;
        for (int collection = 0; collection < count; ++collection) {
            *next = Entry(*inst);
            next = &(*next)->next;
        }
    }
    return first;
}

void HID_API_EXPORT hid_free_enumeration(struct hid_device_info *devices)
{
    while (devices != nullptr) {
        hid_device_info *next = devices->next;
        std::free(devices->path);
        std::free(devices->serial_number);
        std::free(devices->manufacturer_string);
        std::free(devices->product_string);
        std::free(devices);
        devices = next;
    }
}

hid_device *HID_API_EXPORT hid_open_path(const char *path)
{
    SimInstrument *inst =
        standInBus != nullptr && path != nullptr ? PresentInstrument(*standInBus, path) : nullptr;
    if (inst == nullptr) {
        lastError = L"No such device";
        return nullptr;
    }
    // Listed but not ours to open (permissions, another program holds it exclusively).
    void *connection = OpenConnection(*standInBus, *inst);
    if (connection == nullptr) {
        lastError = L"Permission denied";
        return nullptr;
    }
    ++calls.opens;
    return new hid_device{connection};
}

int HID_API_EXPORT hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    calls.writeLength = length;
    calls.writeReportId = length > 0 ? data[0] : 0xFF;
    // The instrument takes only whole unnumbered output reports.
    int result = -1;
    if (length == kReportLength && data[0] == 0) {
        const OrviHidBackend_t backend = Backend();
        if (backend.write(backend.context, dev->connection, data, length) == 0) {
            result = static_cast<int>(length);
        }
    }
    lastError = result < 0 ? L"Broken pipe" : nullptr;
    calls.writeResult = result;
    return result;
}

int HID_API_EXPORT hid_read_timeout(hid_device *dev, unsigned char *data, size_t length,
                                    int milliseconds)
{
    calls.readLength = length;
    const OrviHidBackend_t backend = Backend();
    uint8_t report[kReportLength] = {};
    const uint32_t wait = milliseconds < 0 ? kForever : static_cast<uint32_t>(milliseconds);
    const int32_t result =
        backend.read(backend.context, dev->connection, report, sizeof report, wait);
    if (result == -2) {
        return 0;
    }
    if (result != 0) {
        lastError = L"No such device";
        return -1;
    }
    // An unnumbered report comes without its report-ID byte.
    size_t count = std::min(length, kReportLength - 1);
    if (nextReadLength != 0) {
        count = std::min(count, nextReadLength);
        nextReadLength = 0;
    }
    std::memcpy(data, report + 1, count);
    return static_cast<int>(count);
}

void HID_API_EXPORT hid_close(hid_device *dev)
{
    if (dev == nullptr) {
        return;
    }
    const OrviHidBackend_t backend = Backend();
    backend.close(backend.context, dev->connection);
    ++calls.closes;
    delete dev;
}

const wchar_t HID_API_EXPORT *hid_error(hid_device *)
{
    return lastError;
}

} // extern "C"

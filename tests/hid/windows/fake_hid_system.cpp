#include "windows/fake_hid_system.h"

#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

#include "link/windows/hid_system_calls.h"
#include "bus_devices.h"

using namespace orvi;

namespace {

constexpr DWORD kReportLength = 65; // report-ID byte and 64 payload bytes
constexpr DWORD kForever = 0xFFFFFFFFu;

enum class ReadState {
    Idle,
    InFlight,
    Cancelling,
    Completed
};

struct FakeEvent {
    bool signalled;
};

// One CreateFileA handle of a device, and the overlapped read it may have in flight.
struct FakeFile {
    SimInstrument *instrument;
    void *connection;
    ReadState state = ReadState::Idle;
    uint8_t *buffer = nullptr;
    FakeEvent *event = nullptr;
    bool succeeded = false;
    DWORD error = 0;
    bool writeInFlight = false; // a write the instrument has not taken (stallWrites)
    bool writeCancelled = false; // CancelIo was called on it
};

struct FakeInterfaceList {
    std::vector<SimInstrument *> interfaces;
};

OrviVirtualBus_t *fakeBus = nullptr;
FakeHidKnobs knobs;
FakeHidMisuse misuse;
DWORD lastError = 0;
std::set<FakeFile *> files;
std::set<FakeEvent *> events;

OrviHidBackend_t Backend()
{
    return BusBackend(*fakeBus);
}

FakeFile *FileOf(HANDLE handle)
{
    auto *file = static_cast<FakeFile *>(handle);
    return files.count(file) != 0 ? file : nullptr;
}

FakeEvent *EventOf(HANDLE handle)
{
    auto *event = static_cast<FakeEvent *>(handle);
    return events.count(event) != 0 ? event : nullptr;
}

FakeFile *ReadBoundTo(const FakeEvent *event)
{
    for (FakeFile *file : files) {
        if (file->event == event && file->state != ReadState::Idle) {
            return file;
        }
    }
    return nullptr;
}

BOOL Fail(DWORD error)
{
    lastError = error;
    return FALSE;
}

void Complete(FakeFile &file, bool succeeded, DWORD error)
{
    file.state = ReadState::Completed;
    file.succeeded = succeeded;
    file.error = error;
    file.event->signalled = true;
}

// Takes the instrument's reply into the read's buffer if one comes within timeoutMs; false while
// the read stays in flight.
bool TryComplete(FakeFile &file, uint32_t timeoutMs)
{
    const OrviHidBackend_t backend = Backend();
    const int32_t result =
        backend.read(backend.context, file.connection, file.buffer, kReportLength, timeoutMs);
    if (result == -2) {
        return false;
    }
    Complete(file, result == 0, result == 0 ? 0 : ERROR_DEVICE_NOT_CONNECTED);
    return true;
}

void NTAPI FakeGetHidGuid(LPGUID guid)
{
    *guid = GUID{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
}

HDEVINFO WINAPI FakeGetClassDevs(const GUID *, PCSTR, HWND, DWORD)
{
    auto *list = new FakeInterfaceList;
    for (const auto &inst : fakeBus->instruments) {
        if (inst->firmware.present) {
            list->interfaces.push_back(inst.get());
        }
    }
    return list;
}

FakeInterfaceList &ListOf(HDEVINFO set)
{
    return *static_cast<FakeInterfaceList *>(set);
}

BOOL WINAPI FakeEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA, const GUID *, DWORD member,
                                     PSP_DEVICE_INTERFACE_DATA data)
{
    if (data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    if (member >= ListOf(set).interfaces.size()) {
        return Fail(ERROR_NO_MORE_ITEMS);
    }
    data->Flags = SPINT_ACTIVE;
    data->Reserved = member;
    return TRUE;
}

BOOL WINAPI FakeGetDeviceInterfaceDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                         PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size,
                                         PDWORD required, PSP_DEVINFO_DATA)
{
    const std::string &path = ListOf(set).interfaces.at(data->Reserved)->devicePath;
    const DWORD needed = static_cast<DWORD>(
        offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
    if (required != nullptr) {
        *required = needed;
    }
    if (detail == nullptr || size < needed) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    std::memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL WINAPI FakeDestroyDeviceInfoList(HDEVINFO set)
{
    delete &ListOf(set);
    return TRUE;
}

BOOLEAN NTAPI FakeGetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes)
{
    const FakeFile *file = FileOf(handle);
    if (file == nullptr || attributes->Size != sizeof(HIDD_ATTRIBUTES)) {
        return FALSE;
    }
    attributes->VendorID = file->instrument->vendorId;
    attributes->ProductID = file->instrument->productId;
    attributes->VersionNumber = 0x0100;
    return TRUE;
}

BOOLEAN NTAPI FakeGetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA *preparsed)
{
    if (FileOf(handle) == nullptr) {
        return FALSE;
    }
    *preparsed = reinterpret_cast<PHIDP_PREPARSED_DATA>(new int(0));
    return TRUE;
}

NTSTATUS NTAPI FakeGetCaps(PHIDP_PREPARSED_DATA, PHIDP_CAPS capabilities)
{
    *capabilities = HIDP_CAPS{};
    capabilities->UsagePage = 0xFF00;
    capabilities->Usage = 0x0001;
    capabilities->InputReportByteLength = kReportLength;
    capabilities->OutputReportByteLength = kReportLength;
    return HIDP_STATUS_SUCCESS;
}

BOOLEAN NTAPI FakeFreePreparsedData(PHIDP_PREPARSED_DATA preparsed)
{
    delete reinterpret_cast<int *>(preparsed);
    return TRUE;
}

HANDLE WINAPI FakeCreateFile(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD flags,
                             HANDLE)
{
    SimInstrument *inst = PresentInstrument(*fakeBus, path);
    if (inst == nullptr) {
        lastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    const bool refused = (flags & FILE_FLAG_OVERLAPPED) != 0 && knobs.refuseOverlappedPath == path;
    void *connection = refused ? nullptr : OpenConnection(*fakeBus, *inst);
    if (connection == nullptr) {
        lastError = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    auto *file = new FakeFile{inst, connection};
    files.insert(file);
    return file;
}

BOOL WINAPI FakeCloseHandle(HANDLE handle)
{
    if (FakeFile *file = FileOf(handle)) {
        const OrviHidBackend_t backend = Backend();
        backend.close(backend.context, file->connection);
        files.erase(file);
        delete file;
        return TRUE;
    }
    if (FakeEvent *event = EventOf(handle)) {
        events.erase(event);
        delete event;
        return TRUE;
    }
    return Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI FakeReadFile(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD read,
                         LPOVERLAPPED overlapped)
{
    FakeFile *file = FileOf(handle);
    FakeEvent *event = overlapped != nullptr ? EventOf(overlapped->hEvent) : nullptr;
    if (file == nullptr || event == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (file->state == ReadState::InFlight || file->state == ReadState::Cancelling ||
        file->writeInFlight) {
        ++misuse.readWhilePending;
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (length != kReportLength) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    file->buffer = static_cast<uint8_t *>(buffer);
    file->event = event;
    file->state = ReadState::InFlight;
    event->signalled = false;
    if (!TryComplete(*file, 0)) {
        return Fail(ERROR_IO_PENDING);
    }
    if (!file->succeeded) {
        file->state = ReadState::Idle;
        return Fail(file->error);
    }
    *read = kReportLength;
    return TRUE;
}

BOOL WINAPI FakeWriteFile(HANDLE handle, LPCVOID buffer, DWORD length, LPDWORD written,
                          LPOVERLAPPED overlapped)
{
    *written = 0;
    FakeFile *file = FileOf(handle);
    const auto *report = static_cast<const uint8_t *>(buffer);
    if (file == nullptr) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    // The HID class driver takes exactly one output report, its report-ID byte first.
    if (length != kReportLength || report[0] != 0) {
        ++misuse.badWrites;
        return Fail(ERROR_INVALID_PARAMETER);
    }
    FakeEvent *event = overlapped != nullptr ? EventOf(overlapped->hEvent) : nullptr;
    if (event != nullptr) {
        event->signalled = false;
    }
    if (knobs.stallWrites) {
        file->writeInFlight = true;
        file->writeCancelled = false;
        return Fail(ERROR_IO_PENDING);
    }
    const OrviHidBackend_t backend = Backend();
    if (backend.write(backend.context, file->connection, report, length) != 0) {
        return Fail(ERROR_DEVICE_NOT_CONNECTED);
    }
    // A write that completes at once signals its event too.
    if (event != nullptr) {
        event->signalled = true;
    }
    *written = length;
    return TRUE;
}

// A cancelled read ends aborted, unless the reply arrives while the cancel takes its time.
void EndCancelled(FakeFile &file)
{
    if (knobs.cancelLatencyMs == 0 || !TryComplete(file, knobs.cancelLatencyMs)) {
        Complete(file, false, ERROR_OPERATION_ABORTED);
    }
}

BOOL WINAPI FakeGetOverlappedResult(HANDLE handle, LPOVERLAPPED, LPDWORD transferred, BOOL wait)
{
    FakeFile *file = FileOf(handle);
    if (file != nullptr && file->writeInFlight) {
        // A stalled write ends only by its cancel: without one, Windows would wait for ever.
        if (!wait) {
            return Fail(ERROR_IO_INCOMPLETE);
        }
        if (!file->writeCancelled) {
            ++misuse.uncancelledWriteWaits;
        }
        file->writeInFlight = false;
        *transferred = 0;
        return Fail(ERROR_OPERATION_ABORTED);
    }
    if (file == nullptr || file->state == ReadState::Idle) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (file->state != ReadState::Completed) {
        if (!wait) {
            return Fail(ERROR_IO_INCOMPLETE);
        }
        if (file->state == ReadState::Cancelling) {
            EndCancelled(*file);
        } else {
            TryComplete(*file, kForever);
        }
    }
    file->state = ReadState::Idle;
    *transferred = file->succeeded ? kReportLength : 0;
    return file->succeeded ? TRUE : Fail(file->error);
}

BOOL WINAPI FakeCancelIo(HANDLE handle)
{
    FakeFile *file = FileOf(handle);
    if (file == nullptr) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (file->state == ReadState::InFlight) {
        file->state = ReadState::Cancelling;
    }
    file->writeCancelled = file->writeInFlight;
    return TRUE;
}

DWORD WINAPI FakeWaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    FakeEvent *event = EventOf(handle);
    if (event == nullptr) {
        lastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    FakeFile *file = ReadBoundTo(event);
    if (knobs.failNextWait && milliseconds > 0 && file != nullptr &&
        file->state == ReadState::InFlight) {
        knobs.failNextWait = false;
        lastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    if (event->signalled) {
        return WAIT_OBJECT_0;
    }
    if (file != nullptr && file->state == ReadState::InFlight) {
        return TryComplete(*file, milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    const OrviHidBackend_t backend = Backend();
    backend.sleep(backend.context, milliseconds);
    return WAIT_TIMEOUT;
}

HANDLE WINAPI FakeCreateEvent(LPSECURITY_ATTRIBUTES, BOOL, BOOL initiallySignalled, LPCSTR)
{
    auto *event = new FakeEvent{initiallySignalled != FALSE};
    events.insert(event);
    return event;
}

BOOL WINAPI FakeResetEvent(HANDLE handle)
{
    FakeEvent *event = EventOf(handle);
    if (event == nullptr) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    event->signalled = false;
    return TRUE;
}

DWORD WINAPI FakeGetLastError()
{
    return lastError;
}

} // namespace

void FakeHidUseBus(OrviVirtualBus_t *bus)
{
    if (bus == nullptr) {
        SystemCalls() = RealSystemCalls();
        misuse.leakedHandles = static_cast<int>(files.size());
        fakeBus = nullptr;
        return;
    }
    fakeBus = bus;
    knobs = FakeHidKnobs{};
    misuse = FakeHidMisuse{};
    SystemCalls() = HidSystemCalls{
        FakeGetHidGuid,
        FakeGetClassDevs,
        FakeEnumDeviceInterfaces,
        FakeGetDeviceInterfaceDetail,
        FakeDestroyDeviceInfoList,
        FakeGetAttributes,
        FakeGetPreparsedData,
        FakeGetCaps,
        FakeFreePreparsedData,
        FakeCreateFile,
        FakeCloseHandle,
        FakeReadFile,
        FakeWriteFile,
        FakeGetOverlappedResult,
        FakeCancelIo,
        FakeWaitForSingleObject,
        FakeCreateEvent,
        FakeResetEvent,
        FakeGetLastError,
    };
}

FakeHidKnobs &FakeHidSettings()
{
    return knobs;
}

const FakeHidMisuse &FakeHidMisuses()
{
    return misuse;
}

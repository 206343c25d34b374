#include "calib/catalogue.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calib/block_matrices.h"
#include "colour/edr_data.h"
#include "base/file_open.h"
#include "colour/mapping_file.h"
#include "base/text_field.h"

namespace orvi {

namespace {

constexpr char kMappingFileName[] = "ORVIMapping.txt";
constexpr size_t kStoredNameWidth = sizeof(StoredMatrix::name);

CalibrationEntry NamedEntry(uint32_t type, const char *name, int16_t index)
{
    CalibrationEntry entry{};
    entry.type = type;
    CopyText(name, entry.name, sizeof entry.name);
    CopyText(name, entry.label, sizeof entry.label);
    entry.index = index;
    return entry;
}

CalibrationEntry StoredMatrixEntry(const StoredMatrix &stored, int16_t slot)
{
    CalibrationEntry entry{};
    entry.type = CalMatrix;
    entry.creationTime = stored.creationTime;
    CopyFieldText(stored.name, kStoredNameWidth, entry.name, sizeof entry.name);
    CopyFieldText(stored.name, kStoredNameWidth, entry.label, sizeof entry.label);
    entry.index = slot;
    return entry;
}

CalibrationEntry MappedEntry(const EDRHeaderView &header, const std::string &path)
{
    char name[sizeof(CalibrationEntry::name)];
    std::snprintf(name, sizeof name, "Generic Type %d", header.DisplayType());
    CalibrationEntry entry = NamedEntry(CalMappedDisplay, name, header.DisplayType());
    entry.creationTime = static_cast<uint64_t>(header.CreationTime());
    CopyText(path.c_str(), entry.path, sizeof entry.path);
    return entry;
}

CalibrationEntry UserEntry(const EDRHeaderView &header, const char *path)
{
    CalibrationEntry entry{};
    entry.type = CalUserDisplay;
    entry.creationTime = static_cast<uint64_t>(header.CreationTime());
    CopyText(path, entry.path, sizeof entry.path);
    header.DisplayName(entry.name, sizeof entry.name);
    header.LabelPrefix(entry.labelPrefix, sizeof entry.labelPrefix);
    header.LabelSuffix(entry.labelSuffix, sizeof entry.labelSuffix);
    const std::string label = std::string(entry.labelPrefix) + entry.labelSuffix;
    CopyText(label.c_str(), entry.label, sizeof entry.label);
    entry.index = header.DisplayType();
    return entry;
}

std::string SupportFolder(const CQuor2OrviCalibrator &instrument)
{
    return FieldString(instrument.supportFolder, sizeof instrument.supportFolder);
}

// One entry per line of the mapping file in the support folder, while room remains for the
// user entry. A missing mapping file adds nothing.
EDRStatus AppendMappedEntries(CQuor2OrviCalibrator &instrument)
{
    const std::string folder = SupportFolder(instrument);
    FilePtr mapping = OpenUtf8Path((folder + kMappingFileName).c_str(), "r");
    if (!mapping) {
        return EDRStatus::Ok;
    }
    std::string text;
    if (!ReadToEnd(mapping.get(), text)) {
        return EDRStatus::OutOfMemory;
    }
    mapping.reset();
    MappingFileReader reader(text);
    char name[sizeof(CalibrationEntry::path)];
    const size_t room = sizeof name - folder.size(); // folder and name must fit an entry's path
    while (instrument.catalogueCount < kMappedEntryLimit) {
        const MappingLine line = reader.Next(name, room);
        if (line == MappingLine::End) {
            break;
        }
        if (line == MappingLine::TooLong) {
            return EDRStatus::CannotOpen;
        }
        const std::string path = folder + name;
        CEDRData store;
        if (store.ReadDataFile(path.c_str(), true) != EDRStatus::Ok) {
            return EDRStatus::CannotOpen;
        }
        instrument.AppendToCatalogue(MappedEntry(store.Header(), path));
        store.Release();
    }
    return EDRStatus::Ok;
}

// The display data the caller supplied last: the kept buffer copy, else the file. The kept copy
// was read in full before it was kept and never changes, so its header is taken as it stands:
// reading it again would hold a second copy of its values beside it for the same result.
EDRStatus AppendUserEntry(CQuor2OrviCalibrator &instrument)
{
    if (instrument.calibrationBuffer) {
        instrument.AppendToCatalogue(UserEntry(EDRHeaderView{instrument.calibrationBuffer.get()},
                                               instrument.lastDisplayFile));
        return EDRStatus::Ok;
    }
    CEDRData store;
    if (store.ReadDataFile(instrument.lastDisplayFile, true) != EDRStatus::Ok) {
        return EDRStatus::CannotOpen;
    }
    instrument.AppendToCatalogue(UserEntry(store.Header(), instrument.lastDisplayFile));
    store.Release();
    return EDRStatus::Ok;
}

} // namespace

EDRStatus RebuildCatalogue(CQuor2OrviCalibrator &instrument)
{
    instrument.ClearCatalogue();
    CalibrationEntry *identity =
        instrument.AppendToCatalogue(NamedEntry(CalMatrix, "__IDENTITY__", -1));
    instrument.currentEntry = identity;
    const ExternalEEStruct &record = instrument.externalRecord;
    for (int16_t slot = 0; slot < 4; ++slot) {
        const StoredMatrix &stored = record.storedMatrices[slot];
        if (!std::isnan(stored.matrix[0][0])) {
            instrument.AppendToCatalogue(StoredMatrixEntry(stored, slot));
        }
    }
    if (std::isnan(record.sensitivity.sensitivityCurves[0][0])) {
        // No sensitivities: nothing can be generated from them.
        SetIdentityMatrix(instrument);
        instrument.currentEntry = identity;
        return EDRStatus::Ok;
    }
    if (CalibrationEntry *generic =
            instrument.AppendToCatalogue(NamedEntry(CalGenericCMF, "__Generic CMF__", 0))) {
        instrument.currentEntry = generic;
    }
    const EDRStatus status = AppendMappedEntries(instrument);
    if (status != EDRStatus::Ok || instrument.lastDisplayFile[0] == '\0') {
        return status;
    }
    return AppendUserEntry(instrument);
}

void ForgetCalibrationBuffer(CQuor2OrviCalibrator &instrument)
{
    instrument.calibrationBuffer.reset();
    instrument.calibrationBufferLength = 0;
}

void MakeUserEntryCurrent(CQuor2OrviCalibrator &instrument)
{
    RebuildCatalogue(instrument);
    const uint32_t count = instrument.catalogueCount;
    instrument.currentEntry = count > 0 ? instrument.catalogue[count - 1] : nullptr;
}

OrviStatus_t ApplyDisplayFile(CQuor2OrviCalibrator &instrument, const char *path,
                              CalibrationEntry *entry)
{
    if (entry == nullptr && FieldTextLength(path, kFolderTextSize) >= kFolderTextSize) {
        return OrviErrInvalidArgument; // the path would not fit lastDisplayFile
    }
    ForgetCalibrationBuffer(instrument);
    OrviStatus_t status = instrument.generator.LoadDisplayDataFile(path);
    if (status == OrviSuccess) {
        status = instrument.generator.ComputeDisplayMatrix(instrument.emissiveCMF);
    }
    if (status != OrviSuccess) {
        return status;
    }
    ApplyEmissiveMatrix(instrument);
    if (entry != nullptr) {
        instrument.currentEntry = entry;
        return OrviSuccess;
    }
    CopyText(path, instrument.lastDisplayFile, sizeof instrument.lastDisplayFile);
    MakeUserEntryCurrent(instrument);
    return OrviSuccess;
}

} // namespace orvi

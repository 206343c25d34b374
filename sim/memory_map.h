// Where the instrument keeps its calibration in its two memories (addresses in bytes).
#pragma once

#include <cstdint>

constexpr uint16_t kInternalMemorySize = 256;
constexpr uint16_t kExternalMemorySize = 8192;

// Internal calibration record.
constexpr uint16_t kDeviceNumberAddress = 0;
constexpr uint16_t kDarkPeriodCountsAddress = 4; // three 32-bit counts, R, G, B
constexpr uint16_t kSerialNumberAddress = 16;
constexpr uint16_t kSerialNumberLength = 20;
constexpr uint16_t kFirstUseTimeAddress = 55;
constexpr uint16_t kDirectConnectFlagAddress = 64;

// External calibration record.
constexpr uint16_t kHeaderAddress = 0;
constexpr uint16_t kChecksumAddress = 2;
constexpr uint16_t kChecksumFirst = 4;
constexpr uint16_t kExternalRecordSize = 6030; // the checksum covers [kChecksumFirst, 6030)
constexpr uint16_t kSensitivityNameAddress = 4;
constexpr uint16_t kNameLength = 25;
constexpr uint16_t kEmissiveCalStatusAddress = 29;
constexpr uint16_t kSensitivityStampAddress = 30;
constexpr uint16_t kSensitivityCurvesAddress = 38; // 3 rows of 351 floats, row r at 38 + 1404 r
constexpr uint16_t kAmbientFactorNameAddress = 4250;
constexpr uint16_t kAmbientCalStatusAddress = 4275;
constexpr uint16_t kAmbientFactorStampAddress = 4276;
constexpr uint16_t kAmbientFactorAddress = 4284; // 351 floats
constexpr uint16_t kCapabilityFlagsAddress = 5749;
constexpr uint16_t kStoredMatricesAddress = 5750; // four 70-byte slots
constexpr uint16_t kStoredMatrixSize = 70;
constexpr uint16_t kStoredMatrixSlots = 4;
constexpr uint16_t kStoredMatrixNameOffset = 36;
constexpr uint16_t kStoredMatrixStatusOffset = 61;
constexpr uint16_t kStoredMatrixTimeOffset = 62;

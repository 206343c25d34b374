// The rules a whole memory image is checked by before it is written, on the image's bytes and
// what the instrument holds: the external record's checksum (the same rule the full open
// applies), its erased state and sensor sensitivities, and the internal image's serial number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "orvi.h"

namespace orvi {

// The stored checksum is the sum of bytes 4..6029, or on hardware revisions below 2 that sum
// plus 3060.
bool ExternalChecksumHolds(uint16_t stored, uint16_t computed, uint8_t hardwareMajor);

// The checks of an external image (8192 bytes) that need nothing from the instrument but its
// revision: erased, then the checksum. Fills the two checksums of `check`.
OrviImageRule_t ExternalRecordRule(const uint8_t *image, uint8_t hardwareMajor,
                                   OrviImageCheck_t &check);

// Whether an intact external image carries the sensitivities of the instrument's present
// memory (8192 bytes); a present record whose checksum does not hold has none to compare.
bool SameSensitivities(const uint8_t *image, const uint8_t *present, uint8_t hardwareMajor);

// A 20-byte serial-number field as text: up to its first NUL, "" when its first byte is 0xFF.
std::string SerialNumberText(const uint8_t *field);
// The serial number of an internal image (256 bytes): its field at address 16.
std::string ImageSerialNumber(const uint8_t *image);

} // namespace orvi

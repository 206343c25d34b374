// Names and plain-language explanations of the library's statuses, for messages to people.
#pragma once

#include <cstdint>
#include <string>

// "OrviErrInstrumentLocked", or "instrument status 0x42" for an instrument's own status byte.
std::string StatusName(int32_t status);
// A sentence a person understands, e.g. "the instrument is locked: the unlock key was refused".
std::string StatusSentence(int32_t status);
// "<sentence> (<name>, <value>)".
std::string DescribeStatus(int32_t status);

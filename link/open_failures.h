// The interfaces with the enumeration's ids that the system listed but would not open, kept for
// the last enumeration so an application can say why no instrument was found.
#pragma once

#include <string>

namespace orvi {

// Forgets the failures of the enumeration before (called as an enumeration starts).
void ClearOpenFailures();
// Keeps the reason the interface at path could not be opened; a path noted again keeps the newer
// reason, so the repeated scans of one enumeration list each interface once.
void NoteOpenFailure(const std::string &path, const std::string &reason);
// "1 Orvi device at /dev/hidraw3 cannot be opened: Permission denied", or for several
// "2 Orvi devices cannot be opened: /dev/hidraw3: Permission denied; /dev/hidraw4: ...";
// empty when every listed interface opened.
std::string OpenFailuresText();

} // namespace orvi

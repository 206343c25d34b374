#include "link/open_failures.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace orvi {

namespace {

struct OpenFailure {
    std::string path;
    std::string reason;
};

// Guards failures. Never destroyed: an enumeration may run while the library unloads.
std::mutex failuresLock;
std::vector<OpenFailure> &failures = *new std::vector<OpenFailure>;

} // namespace

void ClearOpenFailures()
{
    const std::lock_guard lock(failuresLock);
    failures.clear();
}

void NoteOpenFailure(const std::string &path, const std::string &reason)
{
    const std::lock_guard lock(failuresLock);
    const auto known = std::find_if(failures.begin(), failures.end(),
                                    [&](const OpenFailure &failure) { return failure.path == path; });
    if (known != failures.end()) {
        known->reason = reason;
    } else {
        failures.push_back({path, reason});
    }
}

std::string OpenFailuresText()
{
    const std::lock_guard lock(failuresLock);
    if (failures.empty()) {
        return {};
    }
    if (failures.size() == 1) {
        return "1 Orvi device at " + failures[0].path + " cannot be opened: " + failures[0].reason;
    }
    std::string text = std::to_string(failures.size()) + " Orvi devices cannot be opened: ";
    for (size_t i = 0; i < failures.size(); ++i) {
        text += (i == 0 ? "" : "; ") + failures[i].path + ": " + failures[i].reason;
    }
    return text;
}

} // namespace orvi

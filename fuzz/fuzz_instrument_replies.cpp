// The instrument's side of the link: arbitrary bytes as the instrument's replies (and its
// time-outs and failed writes) to a full open and the measurements, reads and resets after it.
#include <cstdlib>

#include "generated_inputs.h"
#include "instrument_session.h"
#include "reply_backend.h"

namespace {

orvi_fuzz::ReplyBackend replies;

const std::string &EmptySupportFolder()
{
    static const orvi_inputs::ScratchFolder folder("orvi_fuzz_replies");
    static const std::string text = folder.Folder();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    replies.Play(data, size);
    const OrviHidBackend_t backend = replies.Backend();
    OrviSetHidBackend(&backend);
    for (OrviStatus_t status : orvi_fuzz::RunInstrumentSession(EmptySupportFolder().c_str())) {
        if (!orvi_fuzz::IsDocumentedStatus(status)) {
            std::abort(); // an export answered with a code it never gives
        }
    }
    OrviSetHidBackend(nullptr);
    return 0;
}

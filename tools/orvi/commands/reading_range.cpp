#include "tools/orvi/commands/reading_range.h"

#include <algorithm>
#include <iterator>

#include "tools/orvi/tool_error.h"

namespace orvi::tool {

std::string RangeName(ReadingRange range)
{
    switch (range) {
    case ReadingRange::Under:
        return "under";
    case ReadingRange::Over:
        return "over";
    default:
        return "ok";
    }
}

ReadingRange Worse(ReadingRange a, ReadingRange b)
{
    if (a == ReadingRange::Over || b == ReadingRange::Over) {
        return ReadingRange::Over;
    }
    return a == ReadingRange::Under || b == ReadingRange::Under ? ReadingRange::Under
                                                                : ReadingRange::Ok;
}

namespace {

OrviReadingVerdict_t LastVerdict(void *handle)
{
    OrviReadingVerdict_t verdict{};
    Check(OrviGetReadingVerdict(handle, &verdict), "judging the reading");
    return verdict;
}

} // namespace

ReadingRange RangeOf(const OrviReadingVerdict_t &verdict)
{
    if (verdict.kind == OrviReadingNone) {
        return ReadingRange::Under;
    }
    switch (verdict.range) {
    case OrviRangeOk:
        return ReadingRange::Ok;
    case OrviRangeOver:
        return ReadingRange::Over;
    default:
        return ReadingRange::Under;
    }
}

ReadingRange LastReadingRange(void *handle)
{
    return RangeOf(LastVerdict(handle));
}

bool LastChromaticityDefined(void *handle)
{
    const OrviReadingVerdict_t verdict = LastVerdict(handle);
    return verdict.chromaticityDefined != 0 &&
           std::none_of(std::begin(verdict.channelRange), std::end(verdict.channelRange),
                        [](OrviReadingRange_t range) { return range == OrviRangeOver; });
}

} // namespace orvi::tool

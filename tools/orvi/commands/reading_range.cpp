#include "tools/orvi/commands/reading_range.h"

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

ReadingRange LastReadingRange(void *handle)
{
    OrviReadingVerdict_t verdict{};
    Check(OrviGetReadingVerdict(handle, &verdict), "judging the reading");
    switch (verdict.range) {
    case OrviRangeOk:
        return ReadingRange::Ok;
    case OrviRangeOver:
        return ReadingRange::Over;
    default:
        return ReadingRange::Under;
    }
}

} // namespace orvi::tool

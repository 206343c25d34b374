#include "sweep_table.h"

namespace sweep {

const char *FaultName(Fault fault)
{
    switch (fault) {
    case Fault::kTimeout:
        return "time-out";
    case Fault::kWriteFail:
        return "failed write";
    case Fault::kStatus:
        return "status byte";
    case Fault::kWrongEcho:
        return "wrong echo";
    }
    return "?";
}

Step Ends(bool echoChecked, int32_t normal)
{
    return Results(OrviErrCommandTimeout, OrviErrCommandFailed, kStatusResult,
                   echoChecked ? OrviErrUnexpectedReply : normal);
}

Step PassedOver(int32_t afterLinkLost, int32_t normal)
{
    return Results(afterLinkLost, afterLinkLost, normal, normal);
}

Step Results(int32_t timeout, int32_t writeFail, int32_t status, int32_t wrongEcho)
{
    return Step{{timeout, writeFail, status, wrongEcho}};
}

std::vector<Step> Repeat(size_t count, Step step)
{
    return std::vector<Step>(count, step);
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (const std::vector<Step> &part : parts) {
        steps.insert(steps.end(), part.begin(), part.end());
    }
    return steps;
}

Untouched Whole(size_t size)
{
    return [size](Fault, size_t) { return Span{0, size}; };
}

Untouched FromPiece(std::vector<size_t> boundaries, size_t size)
{
    return [boundaries = std::move(boundaries), size](Fault, size_t exchange) {
        const size_t from = boundaries.at(exchange);
        return Span{from, size - from};
    };
}

} // namespace sweep

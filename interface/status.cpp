#include "interface/status.h"

OrviStatus_t TranslateStatus(OrviStatus_t status)
{
    return status;
}

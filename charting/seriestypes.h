// All series kinds and functions in one include for the callers that create series by type code.
#pragma once

#include "charting/functions.h"
#include "charting/seriesbar.h"
#include "charting/seriesline.h"

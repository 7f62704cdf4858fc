#include "platform/stringlist.h"
// Placeholder bodies; the full list comes with the platform layer.

#include "Mask.h"

CLASSLIB_IMPLEMENT(TCustomMaskEdit)

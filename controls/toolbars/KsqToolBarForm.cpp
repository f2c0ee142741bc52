#include "KsqToolBarForm.h"

CLASSLIB_IMPLEMENT(TKsqToolBarForm)

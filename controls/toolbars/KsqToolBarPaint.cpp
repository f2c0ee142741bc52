#include "KsqToolBarPaint.h"

/*
 * Supplies the implementation half of the CLASSLIB_CLASS declaration in TKVForm.
 */
#include "KVFormDef.h"

CLASSLIB_IMPLEMENT(TKVForm)

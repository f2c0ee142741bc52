/*
 * Forwards a change to OnChanged; one made while held is dropped, not queued.
 */
#include "VmrObject.h"

CLASSLIB_IMPLEMENT(TVmrObject)

void TVmrObject::NotifyChanged() {
  if (!ChangesHeld()) OnChanged(this);
}

/*
 * Reports a component's change through OnChange unless changes are held.
 */
#include "VmrCustomComponent.h"

CLASSLIB_IMPLEMENT(TVmrCustomComponent)

void TVmrCustomComponent::NotifyChanged() {
  if (!ChangesHeld()) OnChange(this);
}

/*
 * Publishes the base component's about text, kept out of stored descriptions.
 */
#include "ZqComponent.h"

CLASSLIB_IMPLEMENT(TZqComponent)

void TZqComponent::Publish(TPublisher<TZqComponent>& p) {
  p.Property("AboutZQXK", &TZqComponent::AboutZQXK, &TZqComponent::SetAboutZQXK).Stored(false);
}

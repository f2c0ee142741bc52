#include "VmrCustomImageList.h"

CLASSLIB_IMPLEMENT(TVmrCustomImageList)

void TVmrCustomImageList::Publish(TPublisher<TVmrCustomImageList>& p) {
  p.Property("DefaultPixelFormat", &TVmrCustomImageList::DefaultPixelFormat).Default(spfDefault);
}

void TVmrCustomImageList::AssignSettings(TVmrCustomContainer* source) {
  TVmrCustomContainer::AssignSettings(source);
  if (auto* list = dynamic_cast<TVmrCustomImageList*>(source)) DefaultPixelFormat = list->DefaultPixelFormat;
}

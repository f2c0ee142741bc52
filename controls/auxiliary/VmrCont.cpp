/*
 * Keeps four lists in one component and mirrors design-time changes into the global one. The
 * constructor routes the lists' OnChange to SubObjectChanged, which finds the list behind the
 * sender and has the list at the same place in GlobalContainer assign it.
 */
#include "VmrCont.h"

CLASSLIB_IMPLEMENT(TVmrContainer)

TVmrContainer* GlobalContainer = nullptr;

TVmrContainer::TVmrContainer(TComponent* owner)
    : TVmrBaseController(owner),
      bitmapList_(new TVmrBitmapList(this)),
      imageList_(new TVmrImageList(this)),
      stringList_(new TVmrStringList(this)),
      waveList_(new TVmrWaveList(this)) {
  for (TVmrCustomContainer* list : Lists()) list->OnChange = TNotifyEvent(this, &TVmrContainer::SubObjectChanged);
}

TVmrContainer::~TVmrContainer() {
  // Handlers go first on all lists, so nothing reported during the deletes reaches a half-freed
  // container.
  for (TVmrCustomContainer* list : Lists()) list->OnChange = nullptr;
  for (TVmrCustomContainer* list : Lists()) delete list;
}

std::array<TVmrCustomContainer*, 4> TVmrContainer::Lists() const {
  return {bitmapList_, imageList_, stringList_, waveList_};
}

void TVmrContainer::SubObjectChanged(TObject* sender) {
  auto* item = dynamic_cast<TVmrListItem*>(sender);
  TVmrCustomContainer* changed = item ? item->Container() : dynamic_cast<TVmrCustomContainer*>(sender);
  // The assignment below makes the global list report a change of its own; the test against
  // GlobalContainer ends the chain there.
  if (GlobalContainer && this != GlobalContainer && ComponentState().Contains(csDesigning)) {
    const auto mine = Lists(), global = GlobalContainer->Lists();
    for (size_t i = 0; i < mine.size(); ++i)
      if (changed == mine[i]) global[i]->Assign(changed);
  }
  TVmrBaseController::SubObjectChanged(sender);
}

TVmrCustomImageList* GlobalImageListNamed(const std::string& name) {
  if (!GlobalContainer) return nullptr;
  if (name == ListFileSignature(ltBitmapList)) return GlobalContainer->BitmapList();
  if (name == ListFileSignature(ltImageList)) return GlobalContainer->ImageList();
  return nullptr;
}

// What the support library's classes publish, list by list as their documentation gives them:
// a stored form, a property store and a look-up by name reach every one of these names, so a
// name left out makes a stored form fail to load. A stored value's Value has no type record
// here (it holds any kind of value): it is a stored form's value of its own, kept and read
// back in the form storage's tests.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TypInfo.h"
#include "ZqFormPlacement.h"
#include "ZqLinkLabel.h"

namespace {

struct PublishedList {
  TClass Class;
  const char* Names;  // separated by blanks
};

std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// clang-format off: one list a row, as documented.
const PublishedList kLists[] = {
    {TZqLinkLabel::StaticClass(),
     "Caption Text Anchors Transparent Layout LinkColor LinkColorClicked LinkColorHot LinkCursor LinkStyle HotLinks "
     "AutoHeight MarginWidth MarginHeight OnDynamicTagInit OnCaptionChanged OnLinkClick "
     "Enabled Align Color Constraints DragCursor DragMode Font Height ParentColor ParentFont ParentShowHint PopupMenu "
     "ShowHint Visible Width OnClick OnDblClick OnDragDrop OnDragOver OnStartDrag OnEndDrag OnMouseUp OnMouseDown "
     "OnMouseMove"},
    {TZqStoredValue::StaticClass(), "Name KeyString OnSave OnRestore"},
};
// clang-format on

TEST(SupportPublishedNames, EveryListedNameIsPublished) {
  for (const PublishedList& list : kLists)
    for (const std::string& name : Words(list.Names))
      EXPECT_NE(GetPropInfo(list.Class, name), nullptr) << list.Class->ClassName() << "." << name;
}

}  // namespace

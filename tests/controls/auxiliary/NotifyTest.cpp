// The change protocol of settings objects and components: held changes give one notice or
// none, and a controller tells its links in the order they registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "VmrBaseController.h"
#include "VmrObject.h"

namespace {
// A settings object with one value under the common setter rule.
class TCounter : public TVmrObject {
 public:
  void SetValue(int v) { Store(value_, v); }

 private:
  int value_ = 0;
};

// Collects the names of handlers in the order they ran. The handlers keep a pointer to this
// object, so it must outlive whatever they are attached to and must not be moved.
struct Notices {
  std::vector<std::string> Log;
  TNotifyEvent Named(const std::string& name) {
    return [this, name](TObject*) { Log.push_back(name); };
  }
};

TEST(ChangeProtocol, HeldChangesGiveOneNoticeOrNone) {
  TCounter counter;
  int notices = 0;
  counter.OnChanged = [&notices](TObject* sender) {
    ++notices;
    EXPECT_NE(sender, nullptr);
  };
  counter.SetValue(1);
  counter.SetValue(1);  // the same value: no notice
  EXPECT_EQ(notices, 1);

  counter.LockChanges();
  counter.SetValue(2);
  counter.SetValue(3);
  // Releasing with true sends one notice for both changes; releasing with false, further down,
  // drops it although the value did change.
  counter.UnlockChanges(true);
  EXPECT_EQ(notices, 2);

  counter.LockChanges();
  counter.SetValue(4);
  counter.UnlockChanges(false);
  EXPECT_EQ(notices, 2);

  // A flag, not a counter: two holds end with one release.
  counter.LockChanges();
  counter.LockChanges();
  counter.UnlockChanges(false);
  // A counter would still stand at one here, and the change to 5 would go unnoticed.
  EXPECT_FALSE(counter.ChangesHeld());
  counter.SetValue(5);
  EXPECT_EQ(notices, 3);
}

TEST(ChangeProtocol, AHoldLeftByAnExceptionEndsWithoutANotice) {
  TCounter counter;
  int notices = 0;
  counter.OnChanged = [&notices](TObject*) { ++notices; };
  try {
    // The hold ends in its destructor while the exception unwinds the block. The change before the
    // throw stays in the object but is not announced.
    TVmrHoldChanges hold(counter);
    counter.SetValue(9);
    throw EAbort("stop");
  } catch (const EAbort&) {
  }
  EXPECT_FALSE(counter.ChangesHeld());
  EXPECT_EQ(notices, 0);
}

TEST(Controller, TellsOnChangeThenEveryLinkInRegistrationOrder) {
  Notices notices;
  TVmrBaseController controller(nullptr);
  controller.OnChange = notices.Named("controller");
  TVmrChangeLink first, second, third;
  first.OnChange = notices.Named("first");
  second.OnChange = notices.Named("second");
  third.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &controller);
    notices.Log.push_back("third");
  };
  // Registered in another order than declared, so that the log can only match the order of
  // registration. The null link in between must be skipped without leaving an entry to call.
  controller.RegisterLink(&second);
  controller.RegisterLink(&first);
  controller.RegisterLink(nullptr);
  controller.RegisterLink(&third);
  EXPECT_EQ(first.Sender, &controller);
  controller.NotifyChanged();
  EXPECT_EQ(notices.Log, (std::vector<std::string>{"controller", "second", "first", "third"}));

  notices.Log.clear();
  controller.UnregisterLink(&first);
  EXPECT_EQ(first.Sender, nullptr);
  controller.LockChanges();
  // A notice asked for during a hold is kept back, and UnlockChanges(true) delivers it once to the
  // controller's own handler and the remaining links.
  controller.NotifyChanged();
  EXPECT_TRUE(notices.Log.empty());
  controller.UnlockChanges(true);
  EXPECT_EQ(notices.Log, (std::vector<std::string>{"controller", "second", "third"}));

  notices.Log.clear();
  // While the controller is loading it tells neither its own handler nor its links.
  controller.SetState(csLoading, true);
  controller.NotifyChanged();
  EXPECT_TRUE(notices.Log.empty());
}

TEST(Controller, LinksLeaveWhenEitherSideGoes) {
  auto controller = std::make_unique<TVmrBaseController>(nullptr);
  auto link = std::make_unique<TVmrChangeLink>();
  TVmrChangeLink other;
  controller->RegisterLink(link.get());
  controller->RegisterLink(link.get());  // twice: both entries go with the link
  controller->RegisterLink(&other);
  // The link takes itself out of the controller as it is destroyed; a remaining entry would make
  // the next NotifyChanged call into freed memory.
  link.reset();
  EXPECT_EQ(controller->LinkCount(), 1);
  controller->NotifyChanged();
  controller.reset();
  // The controller clears Sender in the links it leaves behind, so a link that lives longer does
  // not reach back to it when destroyed.
  EXPECT_EQ(other.Sender, nullptr);
}

TEST(Controller, AHandlerMayUnregisterLinksWhileTheyAreTold) {
  TVmrBaseController controller(nullptr);
  TVmrChangeLink first, second;
  int told = 0;
  // The first handler empties the list in the middle of the round. The walk must neither run past
  // the shortened list nor tell the second link from an old copy, which would make the count 2.
  first.OnChange = [&](TObject*) {
    ++told;
    controller.UnregisterLink(&first);
    controller.UnregisterLink(&second);
  };
  second.OnChange = [&](TObject*) { ++told; };
  controller.RegisterLink(&first);
  controller.RegisterLink(&second);
  controller.NotifyChanged();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(controller.LinkCount(), 0);
}

TEST(Controller, IsNotInheritableAndPublishesItsEvent) {
  TVmrBaseController controller(nullptr);
  TVmrCustomComponent component(nullptr);
  EXPECT_FALSE(controller.ComponentStyle().Contains(csInheritable));
  EXPECT_TRUE(component.ComponentStyle().Contains(csInheritable));
  // The event and About are found by name among the controller's published properties, while the
  // plain component does not offer OnChange.
  EXPECT_NE(GetPropInfo(&controller, "OnChange"), nullptr);
  EXPECT_NE(GetPropInfo(&controller, "About"), nullptr);
  EXPECT_EQ(GetPropInfo(&component, "OnChange"), nullptr);
}
}  // namespace

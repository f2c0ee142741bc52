/*
 * Tests ownership, naming, notifications, owned collections and the class registry by way of three
 * small classes. A probe writes to a log it shares with the test, so the order in which components
 * are told of each other and destroyed becomes a list of strings to compare. Building the tree
 * writes to that log too, so the tests clear it just before the step they check. The collection
 * tests use an item with one text and a component that holds a collection of such items.
 */
#include <gtest/gtest.h>

#include "Classes.h"

// Records what a component hears: insertions, removals and its end.
class TProbe : public TComponent {
  CLASSLIB_CLASS(TProbe, TComponent)
  explicit TProbe(TComponent* owner) : TComponent(owner) {}
  // Runs before the base destructor, so the name can still be read here.
  ~TProbe() override {
    if (log) log->push_back("destroy " + Name());
  }
  // Not owned: it must outlive the probe, which writes to it even while being destroyed. Null
  // keeps the probe silent.
  std::vector<std::string>* log = nullptr;
  TComponent* watched = nullptr;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    // The base goes first and passes the notice to the owned components, so their entries come
    // before this one's.
    inherited::Notification(c, op);
    if (log) log->push_back(Name() + (op == opInsert ? " +" : " -") + c->Name());
    // Cleared only by a removal notice for that very component, so a value left standing shows
    // that no notice came.
    if (op == opRemove && c == watched) watched = nullptr;
  }
};
CLASSLIB_IMPLEMENT(TProbe)

class TNamedItem : public TCollectionItem {
  CLASSLIB_CLASS(TNamedItem, TCollectionItem)
  explicit TNamedItem(TCollection* c) : TCollectionItem(c) {}
  static void Publish(TPublisher<TNamedItem>& p) { p.Property("Caption", &TNamedItem::Caption); }
  void Assign(TPersistent* source) override {
    if (auto* s = dynamic_cast<TNamedItem*>(source)) {
      Caption = s->Caption;
      return;
    }
    // A source of another class, or null, fails the cast and is left to the base class.
    inherited::Assign(source);
  }
  std::string Caption;
};
CLASSLIB_IMPLEMENT(TNamedItem)

class THolder : public TComponent {
  CLASSLIB_CLASS(THolder, TComponent)
  explicit THolder(TComponent* owner) : TComponent(owner), Items(this, TNamedItem::StaticClass()) {}
  // Published with no setter: the collection is a member, filled in place and not replaced.
  static void Publish(TPublisher<THolder>& p) { p.Property("Items", &THolder::GetItems, nullptr); }
  TOwnedCollection* GetItems() { return &Items; }
  TOwnedCollection Items;
};
CLASSLIB_IMPLEMENT(THolder)

namespace {
TEST(Component, OwnerFreesOwnedInReverseOrder) {
  std::vector<std::string> log;
  auto* root = new TProbe(nullptr);
  root->SetName("Root");
  for (const char* n : {"A", "B", "C"}) {
    auto* p = new TProbe(root);
    p->SetName(n);
    p->log = &log;
  }
  EXPECT_EQ(root->ComponentCount(), 3);
  EXPECT_EQ(root->FindComponent("b"), root->Components(1));
  EXPECT_EQ(root->FindComponent(""), nullptr);
  // The order becomes C, A, B; freeing from the end then gives B, A, C.
  root->Components(2)->SetComponentIndex(0);
  EXPECT_EQ(root->Components(0)->Name(), "C");
  log.clear();
  delete root;
  EXPECT_EQ(log, (std::vector<std::string>{"destroy B", "destroy A", "destroy C"}));
}

TEST(Component, NamesAreCheckedWithinTheOwner) {
  TProbe root(nullptr);
  auto* a = new TProbe(&root);
  a->SetName("Button1");
  auto* b = new TProbe(&root);
  try {
    b->SetName("BUTTON1");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message, "A component named BUTTON1 already exists");
  }
  try {
    b->SetName("1x");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message, "'1x' is not a valid component name");
  }
  a->SetName("button1");  // the same component may change the case of its own name
  EXPECT_EQ(b->Name(), "");
  // Without an owner the name meets no rival; the clash appears on insertion. The refused
  // component still belongs to the test, which deletes it.
  auto* c = new TProbe(nullptr);
  c->SetName("button1");
  EXPECT_THROW(root.InsertComponent(c), EComponentError);
  delete c;
}

TEST(Component, NotificationsReachOwnerAndOwnedComponents) {
  // Declared before the root so that it is destroyed after it: the root's destructor still logs.
  std::vector<std::string> log;
  TProbe root(nullptr);
  root.SetName("Root");
  root.log = &log;
  auto* child = new TProbe(&root);
  child->SetName("Child");
  child->log = &log;
  log.clear();
  auto* late = new TProbe(nullptr);
  late->SetName("Late");
  root.InsertComponent(late);
  EXPECT_EQ(log, (std::vector<std::string>{"Child +Late", "Root +Late"}));
  log.clear();
  delete late;
  EXPECT_EQ(log, (std::vector<std::string>{"Child -Late", "Root -Late"}));
}

TEST(Component, FreeNotificationAcrossOwners) {
  // With separate owners, the removal would not reach the user through the ownership tree, only
  // through the free notification.
  TProbe formA(nullptr), formB(nullptr);
  auto* user = new TProbe(&formA);
  auto* used = new TProbe(&formB);
  used->SetName("Used");
  user->watched = used;
  used->FreeNotification(user);
  EXPECT_TRUE(user->ComponentState().Contains(csFreeNotification));
  delete used;
  EXPECT_EQ(user->watched, nullptr);
  // A removed free notification is not delivered.
  auto* used2 = new TProbe(&formB);
  user->watched = used2;
  used2->FreeNotification(user);
  used2->RemoveFreeNotification(user);
  delete used2;
  // The pointer now dangles, so it is only compared with null and not followed.
  EXPECT_NE(user->watched, nullptr);
}

TEST(Component, AWatchedComponentIsAnnouncedToItsSiblingsWhenTheOwnerGoes) {
  std::vector<std::string> log;
  TProbe form(nullptr);
  auto* user = new TProbe(&form);
  user->SetName("User");
  user->log = &log;
  auto* used = new TProbe(&form);
  used->SetName("Used");
  auto* plain = new TProbe(&form);
  plain->SetName("Plain");
  used->FreeNotification(user);
  log.clear();
  // Plain goes first, unannounced; then Used, announced to User; User goes last. Used and Plain
  // have no log, so their own ends leave no entry.
  form.DestroyComponents();
  // The last made goes first; only the watched one is announced before its end.
  EXPECT_EQ(log, (std::vector<std::string>{"User -Used", "destroy User"}));
}

TEST(Component, LoadedClearsTheLoadingState) {
  TProbe p(nullptr);
  p.SetState(csLoading, true);
  p.Loaded();
  EXPECT_FALSE(p.ComponentState().Contains(csLoading));
}

TEST(Collection, ItemsIdsIndexesAndNamePath) {
  TProbe form(nullptr);
  form.SetName("Form1");
  auto* holder = new THolder(&form);
  holder->SetName("Holder");
  auto* a = static_cast<TNamedItem*>(holder->Items.Add());
  auto* b = static_cast<TNamedItem*>(holder->Items.Add());
  auto* c = static_cast<TNamedItem*>(holder->Items.Insert(0));
  // Ids follow creation, not position: the items now stand as c, a, b with ids 2, 0, 1.
  EXPECT_EQ(std::make_tuple(a->ID(), b->ID(), c->ID()), std::make_tuple(0, 1, 2));
  EXPECT_EQ(c->Index(), 0);
  EXPECT_EQ(holder->Items.FindItemID(1), b);
  EXPECT_EQ(b->GetNamePath(), "Holder.Items[2]");
  // The order becomes b, c, a, so deleting index 1 removes c and leaves b, a.
  b->SetIndex(0);
  EXPECT_EQ(holder->Items.Items(0), b);
  holder->Items.Delete(1);
  EXPECT_EQ(holder->Items.Count(), 2);
  EXPECT_THROW(holder->Items.Items(2), EListError);
  delete a;  // an item freed on its own leaves its collection
  EXPECT_EQ(holder->Items.Count(), 1);
  EXPECT_EQ(b->DisplayName(), "TNamedItem");
}

TEST(Collection, AssignCopiesItems) {
  THolder x(nullptr), y(nullptr);
  static_cast<TNamedItem*>(x.Items.Add())->Caption = "one";
  static_cast<TNamedItem*>(x.Items.Add())->Caption = "two";
  // An item already there shows that assigning replaces the contents: the count ends at 2, not 3.
  y.Items.Add();
  y.Items.Assign(&x.Items);
  ASSERT_EQ(y.Items.Count(), 2);
  EXPECT_EQ(static_cast<TNamedItem*>(y.Items.Items(1))->Caption, "two");
  TStringList notACollection;
  EXPECT_THROW(y.Items.Assign(&notACollection), EConvertError);
}

TEST(ClassRegistry, ByNameWithoutCase) {
  // The registry is shared by the whole process; the probe class stays registered after this test.
  RegisterClasses({TProbe::StaticClass(), THolder::StaticClass()});
  EXPECT_EQ(GetClass("tprobe"), TProbe::StaticClass());
  EXPECT_EQ(GetClass("TNope"), nullptr);
  try {
    FindClass("TNope");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message, "Class TNope not found");
  }
  // Created by class name with no owner, so the test must delete it.
  TObject* o = FindClass("THolder")->Create(nullptr);
  EXPECT_EQ(o->ClassName(), "THolder");
  delete o;
  UnRegisterClass(THolder::StaticClass());
  EXPECT_EQ(GetClass("THolder"), nullptr);
}
}  // namespace

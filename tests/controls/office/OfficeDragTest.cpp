// Drag and drop between the office controls, as a stored form sets it up: the drag names read
// from its description, handlers bound by name, and a drag by the mouse from each control to
// the next reaching the source's and the target's events.
#include <vector>

#include "KsqGroupBox.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeStatusBar.h"
#include "KsqPanel.h"
#include "OfficeTestSupport.h"

namespace {

struct Heard {
  TObject* Sender;
  TObject* Other;  // the source of a drag over or drop, the target of an end
};

}  // namespace

class TDragForm : public TForm {
  CLASSLIB_CLASS(TDragForm, TForm)
  explicit TDragForm(TComponent* owner) : TForm(owner) {}
  static void Publish(TPublisher<TDragForm>& p) {
    p.Method("Started", &TDragForm::Started);
    p.Method("Accepting", &TDragForm::Accepting);
    p.Method("Dropped", &TDragForm::Dropped);
    p.Method("Ended", &TDragForm::Ended);
  }
  void Started(TObject* sender, TDragObject*&) { Starts.push_back(sender); }
  void Accepting(TObject* sender, TObject* source, int, int, TDragState, bool& accept) {
    accept = true;
    Overs.push_back({sender, source});
  }
  void Dropped(TObject* sender, TObject* source, int, int) { Drops.push_back({sender, source}); }
  void Ended(TObject* sender, TObject* target, int, int) { Ends.push_back({sender, target}); }
  std::vector<TObject*> Starts;
  std::vector<Heard> Overs, Drops, Ends;
};
CLASSLIB_IMPLEMENT(TDragForm)

namespace {

// Every control drags automatically with a cursor of its own (crHandPoint, by number: the
// class library reads no cursor names) and hears all it publishes; the check box publishes no
// OnStartDrag.
const char* const kDragForm = R"(object DragForm: TDragForm
  Left = 100
  Top = 100
  Width = 420
  Height = 300
  object Bar: TKsqOfficeStatusBar
    Left = 10
    Top = 10
    Width = 150
    Height = 19
    Align = alNone
    DragCursor = -21
    DragMode = dmAutomatic
    OnStartDrag = Started
    OnDragOver = Accepting
    OnDragDrop = Dropped
    OnEndDrag = Ended
  end
  object Check: TKsqOfficeCheckBox
    Left = 10
    Top = 50
    Width = 120
    Height = 20
    Caption = 'Verify'
    DragCursor = -21
    DragMode = dmAutomatic
    OnDragOver = Accepting
    OnDragDrop = Dropped
    OnEndDrag = Ended
  end
  object Group: TKsqGroupBox
    Left = 10
    Top = 90
    Width = 150
    Height = 60
    Caption = 'Fuses'
    DragCursor = -21
    DragMode = dmAutomatic
    OnStartDrag = Started
    OnDragOver = Accepting
    OnDragDrop = Dropped
    OnEndDrag = Ended
  end
  object Panel: TKsqPanel
    Left = 200
    Top = 10
    Width = 150
    Height = 60
    DragCursor = -21
    DragMode = dmAutomatic
    HelpContext = 12
    Locked = True
    OnStartDrag = Started
    OnDragOver = Accepting
    OnDragDrop = Dropped
    OnEndDrag = Ended
  end
  object Stack: TKsqPanelGroup
    Left = 200
    Top = 100
    Width = 150
    Height = 80
    DragCursor = -21
    DragMode = dmAutomatic
    OnStartDrag = Started
    OnDragOver = Accepting
    OnDragDrop = Dropped
    OnEndDrag = Ended
  end
end
)";

using OfficeDragTest = OfficeFormTest;

// Presses on the source, moves onto the middle of the target and lets go there.
void DragByMouse(TWinControl* source, TControl* target) {
  const POINT press = source->ClientToScreen({5, 5});
  SetCursorPos(press.x, press.y);
  const POINT over = source->ScreenToClient(target->ClientToScreen({target->Width() / 2, target->Height() / 2}));
  SendMessageA(source->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(source->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x - 1, over.y));
  SendMessageA(source->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
  SendMessageA(source->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
}

TEST_F(OfficeDragTest, EachOfficeControlDragsOntoTheNextAndHearsItsEvents) {
  TDragForm dragForm(nullptr);
  dragForm.ReadDescription(kDragForm, "DragForm.dfm");
  dragForm.Show();
  const char* const names[] = {"Bar", "Check", "Group", "Panel", "Stack"};
  std::vector<TWinControl*> controls;
  for (const char* name : names) {
    auto* c = dynamic_cast<TWinControl*>(dragForm.FindComponent(name));
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->DragMode(), dmAutomatic) << name;
    EXPECT_EQ(c->DragCursor(), crHandPoint) << name;
    controls.push_back(c);
  }
  auto* panel = static_cast<TKsqPanel*>(controls[3]);
  EXPECT_EQ(panel->HelpContext, 12);
  EXPECT_TRUE(panel->Locked);

  for (size_t i = 0; i < controls.size(); ++i) {
    TWinControl* source = controls[i];
    TWinControl* target = controls[(i + 1) % controls.size()];
    SCOPED_TRACE(testing::Message() << source->Name() << " onto " << target->Name());
    dragForm.Starts.clear();
    dragForm.Overs.clear();
    dragForm.Drops.clear();
    dragForm.Ends.clear();
    DragByMouse(source, target);
    EXPECT_FALSE(source->Dragging());
    const bool startsHeard = source != controls[1];
    EXPECT_EQ(dragForm.Starts, startsHeard ? std::vector<TObject*>{source} : std::vector<TObject*>{});
    ASSERT_FALSE(dragForm.Overs.empty());
    EXPECT_EQ(dragForm.Overs.back().Sender, target);
    EXPECT_EQ(dragForm.Overs.back().Other, source);
    ASSERT_EQ(dragForm.Drops.size(), 1u);
    EXPECT_EQ(dragForm.Drops[0].Sender, target);
    EXPECT_EQ(dragForm.Drops[0].Other, source);
    ASSERT_EQ(dragForm.Ends.size(), 1u);
    EXPECT_EQ(dragForm.Ends[0].Sender, source);
    EXPECT_EQ(dragForm.Ends[0].Other, target);
  }
  EXPECT_FALSE(static_cast<TKsqOfficeCheckBox*>(controls[1])->Checked()) << "a drag is no click";
}

}  // namespace

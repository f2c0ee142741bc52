// Drag and drop between controls: one drag at a time, driven by the mouse messages of the
// window that holds the capture. The control under the cursor is found among the forms on
// the screen when the system cannot name the window (Wine's null graphics driver answers the
// desktop for every point).
#include "Controls.h"

#include <cstdlib>
#include <memory>

#include "ControlsInternal.h"
#include "Forms.h"

using namespace controls_internal;

CLASSLIB_IMPLEMENT(TDragObject)
CLASSLIB_IMPLEMENT(TDragControlObject)

// The drag's way to the controls' protected drag operations.
struct TDragAccess {
  static void StartDrag(TControl* source, TDragObject*& object) { source->DoStartDrag(object); }
  static void EndDrag(TControl* source, TControl* target, POINT at) { source->DoEndDrag(target, at.x, at.y); }
};

namespace {

constexpr int kDragThreshold = 5;

struct TDrag {
  TControl* Source = nullptr;
  std::unique_ptr<TDragObject> OwnObject;  // made when OnStartDrag made none
  TDragObject* Object = nullptr;
  POINT Start{};
  int Threshold = 0;
  bool Started = false;
  TControl* Target = nullptr;
  bool Accepted = false;
};
TDrag drag;

// What the events see as the source: the control, or the object OnStartDrag made.
TObject* EventSource(const TDrag& d) {
  if (auto* own = dynamic_cast<TDragControlObject*>(d.OwnObject.get())) return own->Control;
  return d.Object;
}

// The deepest visible, enabled control of a form under a screen point.
TControl* ControlOfFormAt(TCustomForm* form, POINT screen) {
  TControl* found = nullptr;
  TWinControl* within = form;
  while (within) {
    const POINT local = within->ScreenToClient(screen);
    RECT client = within->ClientRect();
    if (!PtInRect(&client, local)) break;
    found = within;
    TControl* child = within->ControlAtPos(local, false, true);
    if (!child) break;
    found = child;
    within = dynamic_cast<TWinControl*>(child);
  }
  return found;
}

TControl* DragTargetAt(POINT screen) {
  if (TControl* found = FindDragTarget(screen, false)) return found;
  if (!Screen) return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (form->Visible())
      if (TControl* found = ControlOfFormAt(form, screen)) return found;
  }
  return nullptr;
}

// Sends CM_DRAG to a target; the answer of a move or enter is whether it takes the drop.
bool SendDrag(TControl* target, TDragMessage message, POINT screen, const TDrag& d = drag) {
  TDragRec rec{message, EventSource(d), target->ScreenToClient(screen), false};
  target->Perform(CM_DRAG, message, reinterpret_cast<LPARAM>(&rec));
  return rec.Accept;
}

void MoveTo(POINT screen) {
  TControl* target = DragTargetAt(screen);
  if (target != drag.Target) {
    if (drag.Target) SendDrag(drag.Target, dmDragLeave, screen);
    drag.Target = target;
    drag.Accepted = target && SendDrag(target, dmDragEnter, screen);
  }
  if (target) drag.Accepted = SendDrag(target, dmDragMove, screen);
  if (Screen) ::SetCursor(Screen->Cursors(drag.Accepted ? drag.Source->DragCursor() : crNoDrop));
}

void Start(POINT screen) {
  drag.Started = true;
  TDragObject* object = nullptr;
  TDragAccess::StartDrag(drag.Source, object);
  if (!object) {
    drag.OwnObject = std::make_unique<TDragControlObject>(drag.Source);
    object = drag.OwnObject.get();
  }
  drag.Object = object;
  MoveTo(screen);
}

// Ends the drag in progress: the accepting target gets the drop (or the leave), the source
// hears where it ended.
void FinishDrag(bool drop, POINT screen) {
  TDrag done = std::move(drag);
  drag = TDrag{};
  TControl* source = done.Source;
  if (!source) return;
  if (source->MouseCapture()) source->SetMouseCapture(false);
  if (!done.Started) return;
  TControl* target = drop && done.Accepted ? done.Target : nullptr;
  POINT at = screen;
  if (target) {
    SendDrag(target, dmDragDrop, screen, done);
    at = target->ScreenToClient(screen);
  } else if (done.Target) {
    SendDrag(done.Target, dmDragLeave, screen, done);
  }
  TDragAccess::EndDrag(source, target, at);
  if (Screen) ::SetCursor(Screen->Cursors(crDefault));
}

}  // namespace

void TControl::BeginDrag(bool immediate, int threshold) {
  if (drag.Source) return;
  drag = TDrag{};
  drag.Source = this;
  GetCursorPos(&drag.Start);
  drag.Threshold = immediate ? 0 : threshold < 0 ? kDragThreshold : threshold;
  SetMouseCapture(true);
  if (immediate) Start(drag.Start);
}

bool TControl::Dragging() const { return drag.Source == this; }

void TControl::EndDrag(bool drop) {
  if (drag.Source != this) return;
  POINT screen;
  GetCursorPos(&screen);
  FinishDrag(drop, screen);
}

namespace controls_internal {

bool DragMouseMessage(HWND wnd, TMessage& m) {
  if (!drag.Source) return false;
  POINT screen = PointOf(m.LParam);
  ClientToScreen(wnd, &screen);
  switch (m.Msg) {
    case WM_MOUSEMOVE:
      if (!drag.Started) {
        if (std::abs(screen.x - drag.Start.x) <= drag.Threshold && std::abs(screen.y - drag.Start.y) <= drag.Threshold)
          return false;
        drag.Start = screen;
        Start(screen);
        return true;
      }
      MoveTo(screen);
      return true;
    case WM_LBUTTONUP: {
      const bool started = drag.Started;
      FinishDrag(true, screen);
      return started;
    }
    case WM_RBUTTONDOWN: FinishDrag(false, screen); return true;
    default: return drag.Started;
  }
}

bool DragKeyMessage(const TMessage& m) {
  if (!drag.Source || m.Msg != WM_KEYDOWN || m.WParam != VK_ESCAPE) return false;
  POINT screen;
  GetCursorPos(&screen);
  FinishDrag(false, screen);
  return true;
}

}  // namespace controls_internal

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  accept = bool(OnDragOver);
  if (accept) OnDragOver(this, source, x, y, state, accept);
}

void TControl::CMDrag(TMessage& m) {
  auto* rec = reinterpret_cast<TDragRec*>(m.LParam);
  static constexpr TDragState kStates[] = {dsDragEnter, dsDragLeave, dsDragMove};
  switch (rec->Msg) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: DragOver(rec->Source, rec->Pos.x, rec->Pos.y, kStates[rec->Msg], rec->Accept); break;
    case dmDragDrop: DragDrop(rec->Source, rec->Pos.x, rec->Pos.y); break;
    case dmDragCancel: break;
  }
  m.Result = rec->Accept;
}

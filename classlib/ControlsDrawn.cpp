// Controls that draw themselves: the control canvas, graphic controls and custom controls.
#include "Controls.h"

#include "ControlsInternal.h"

using namespace controls_internal;

// ---- TControlCanvas -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TControlCanvas)

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* c) {
  // The held context belongs to the old control's window, so it is released before the control
  // changes.
  FreeHandle();
  control_ = c;
}

HDC TControlCanvas::AcquireHandle() {
  if (HandleAllocated()) return Handle();
  // Without a control, or with a graphic control that has no parent, the canvas ends up with no
  // context.
  if (!control_) return nullptr;
  HDC dc = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(control_)) {
    ownedWnd_ = w->Handle();
    dc = GetDC(ownedWnd_);
  } else if (control_->Parent()) {
    ownedWnd_ = control_->Parent()->Handle();
    dc = GetDC(ownedWnd_);
    // A graphic control draws in its parent's window. For one at (30, 20) the shifted origin puts
    // its (0, 0) there, and the clipping keeps it inside its own bounds.
    SetWindowOrgEx(dc, -control_->Left(), -control_->Top(), nullptr);
    ::IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
  }
  // Marks the context as obtained here; FreeHandle releases no other.
  owned_ = dc;
  SetHandle(dc);
  return dc;
}

void TControlCanvas::FreeHandle() {
  if (!owned_) return;
  HDC dc = owned_;
  owned_ = nullptr;
  SetHandle(nullptr);
  ReleaseDC(ownedWnd_, dc);
}

// ---- TGraphicControl ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TGraphicControl)

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& m) {
  // The context comes in WParam; a WM_PAINT without one goes on to TControl.
  if (m.Msg == WM_PAINT && m.WParam) {
    TCanvasLoan loan(*canvas_, reinterpret_cast<HDC>(m.WParam));
    // Assigned before each Paint, so changes made to the canvas font in an earlier one do not
    // carry over.
    canvas_->Font()->Assign(Font());
    Paint();
    return;
  }
  TControl::Dispatch(m);
}

// ---- TCustomControl -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomControl)

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC dc) {
  TCanvasLoan loan(*canvas_, dc);
  canvas_->Font()->Assign(Font());
  // Font and brush start from the control's own values on every paint.
  canvas_->Brush()->SetColor(Color());
  Paint();
}

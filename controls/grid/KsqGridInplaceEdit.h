// The default inplace editor (KsqGridInplaceEdit.cpp).
#pragma once

#include <string>

#include "Grids.h"
#include "KsqGridLookupKeys.h"

class TKsqStringGrid;

// The grid's text editor for the inplace editor kinds: a character filter per kind, pastes,
// cuts and copies the application may veto, lookup completion, keys that validate the text
// and walk out of the cell, and validation when the focus goes elsewhere. It decides
// nothing itself: the grid's editing state and settings say what each key does.
class TKsqInplaceEdit : public TInplaceEdit {
  CLASSLIB_CLASS(TKsqInplaceEdit, TInplaceEdit)
  explicit TKsqInplaceEdit(TComponent* owner);
  static void Publish(TPublisher<TKsqInplaceEdit>& p);
  // Right-justified text; a change makes the window anew.
  bool VAlign() const { return vAlign_; }
  void SetVAlign(bool v);
  // Lines wrap instead of scrolling sideways; a change makes the window anew.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  // The most characters typing and pasting may leave; 0 or less: no limit.
  int LengthLimit = 0;
  // The cell the editor was last filled for (its displayed column).
  int EditCol() const { return editCol_; }
  int EditRow() const { return editRow_; }
  void UpdateContents() override;
  void BoundsChanged() override;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void Change() override;

 private:
  TKsqStringGrid* OwnerGrid() const;
  void WMChar(TMessage& m);
  void TypeMixedCase(TMessage& m);
  void AdvanceWhenMaskFilled();
  void WMPaste(TMessage& m);
  void PasteText(std::string text);
  bool AcceptPastedText(std::string& text);
  void WMClipboardVeto(TMessage& m);
  void WMKeyDown(TMessage& m);
  bool KeyDownMessageGoesOn(WORD key, TShiftState shift);
  bool ValidateOrTakeHandlersText();
  bool WriteAndValidate();
  void TabOut(bool backward);
  void WMKeyUp(TMessage& m);
  bool WalkOut(WORD key, TShiftState shift);
  void CompleteLookup(WORD key);
  void WMSetFocus(TMessage& m);
  void WMKillFocus(TMessage& m);
  void EndEditOnFocusLoss(bool toGrid);
  int CaretPos();
  int TextLength();
  bool CaretOnFirstLine();
  bool CaretOnLastLine();
  bool HasSelection();
  std::string EditedText();
  std::string CurrentRawText();
  void SetTextAsTyped(const std::string& text);
  void SetTextQuietly(const std::string& text);

  bool vAlign_ = false, wordWrap_ = false, passwordWindow_ = false;
  int editCol_ = -1, editRow_ = -1;
  // The caret at the last key-down: as the notification saw it and as the message did.
  int keyDownCaret_ = 0, keyMessageCaret_ = 0;
  TLookupKeys<std::string> lookupKeys_{false};
  bool altBackspaceHeld_ = false, leftByUpDown_ = false, enterRefused_ = false;
  // Changed by its user since it was filled.
  bool typed_ = false;
};

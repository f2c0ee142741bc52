// The search footer (KsqGridSearchFooter.cpp): its settings and the panel at the grid's bottom.
#pragma once

#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "StdCtrls.h"

enum TSearchDirection { sdTopBottom, sdLeftRight };
CLASSLIB_ENUM(TSearchDirection, "sdTopBottom", "sdLeftRight")

// What the search footer shows and how its searches run. Every setter fires OnChange (the
// Show... and Visible setters only on a change); the grid then refreshes the panel.
class TSearchFooter : public TPersistent {
  CLASSLIB_CLASS(TSearchFooter, TPersistent)
  TSearchFooter();
  ~TSearchFooter() override;
  static void Publish(TPublisher<TSearchFooter>& p);
  // Copies all but AutoSearch and SearchFixedCells, without firing OnChange.
  void Assign(TPersistent* source) override;
  bool AutoSearch() const { return autoSearch_; }
  void SetAutoSearch(bool v) { Store(autoSearch_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { Store(colorTo_, v); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  // Captions and hints, each with its setter firing OnChange.
  const std::string& FindNextCaption() const { return texts_[0]; }
  void SetFindNextCaption(const std::string& v) { Store(texts_[0], v); }
  const std::string& FindPrevCaption() const { return texts_[1]; }
  void SetFindPrevCaption(const std::string& v) { Store(texts_[1], v); }
  const std::string& HighLightCaption() const { return texts_[2]; }
  void SetHighLightCaption(const std::string& v) { Store(texts_[2], v); }
  const std::string& HintClose() const { return texts_[3]; }
  void SetHintClose(const std::string& v) { Store(texts_[3], v); }
  const std::string& HintFindNext() const { return texts_[4]; }
  void SetHintFindNext(const std::string& v) { Store(texts_[4], v); }
  const std::string& HintFindPrev() const { return texts_[5]; }
  void SetHintFindPrev(const std::string& v) { Store(texts_[5], v); }
  const std::string& HintHighlight() const { return texts_[6]; }
  void SetHintHighlight(const std::string& v) { Store(texts_[6], v); }
  const std::string& MatchCaseCaption() const { return texts_[7]; }
  void SetMatchCaseCaption(const std::string& v) { Store(texts_[7], v); }
  bool SearchActiveColumnOnly() const { return searchActiveColumnOnly_; }
  void SetSearchActiveColumnOnly(bool v) { Store(searchActiveColumnOnly_, v); }
  int SearchColumn() const { return searchColumn_; }
  void SetSearchColumn(int v) { Store(searchColumn_, v); }
  bool SearchMatchStart() const { return searchMatchStart_; }
  void SetSearchMatchStart(bool v) { Store(searchMatchStart_, v); }
  bool SearchFixedCells() const { return searchFixedCells_; }
  void SetSearchFixedCells(bool v) { Store(searchFixedCells_, v); }
  TSearchDirection SearchDirection() const { return searchDirection_; }
  void SetSearchDirection(TSearchDirection v) { Store(searchDirection_, v); }
  bool ShowClose() const { return shows_[0]; }
  void SetShowClose(bool v) { StoreChanged(shows_[0], v); }
  bool ShowFindNext() const { return shows_[1]; }
  void SetShowFindNext(bool v) { StoreChanged(shows_[1], v); }
  bool ShowFindPrev() const { return shows_[2]; }
  void SetShowFindPrev(bool v) { StoreChanged(shows_[2], v); }
  bool ShowHighLight() const { return shows_[3]; }
  void SetShowHighLight(bool v) { StoreChanged(shows_[3], v); }
  bool ShowMatchCase() const { return shows_[4]; }
  void SetShowMatchCase(bool v) { StoreChanged(shows_[4], v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { StoreChanged(visible_, v); }
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v) { Store(autoThemeAdapt_, v); }
  // The text the buttons searched for last.
  std::string LastSearch;
  TNotifyEvent OnChange;
  // Captions, hints and the font are written to a description only once changed.
  template <int I>
  bool TextStored() const {
    return texts_[I] != kDefaultTexts[I];
  }
  bool FontStored() const { return fontChanged_; }

 private:
  static constexpr const char* kDefaultTexts[8] = {
      "Find &next",           "Find &previous", "Highlight", "Close", "Find next occurence", "Find previous occurence",
      "Highlight occurences", "Match case"};
  template <class T>
  void Store(T& field, T value) {
    field = value;
    OnChange(this);
  }
  template <class T>
  void StoreChanged(T& field, T value) {
    if (field != value) Store(field, value);
  }
  bool autoSearch_ = true;
  TColor color_ = clWhite, colorTo_ = clBtnFace;
  std::unique_ptr<TFont> font_;
  std::string texts_[8] = {kDefaultTexts[0], kDefaultTexts[1], kDefaultTexts[2], kDefaultTexts[3],
                           kDefaultTexts[4], kDefaultTexts[5], kDefaultTexts[6], kDefaultTexts[7]};
  bool fontChanged_ = false;
  bool searchActiveColumnOnly_ = false, searchMatchStart_ = false, searchFixedCells_ = false;
  int searchColumn_ = -1;
  TSearchDirection searchDirection_ = sdTopBottom;
  bool shows_[5] = {true, true, true, true, true};
  bool visible_ = false, autoThemeAdapt_ = false;
};

// The find edit: Enter and Ctrl+Enter are its own (no line break, no beep).
class TRetEdit : public TEdit {
  CLASSLIB_CLASS(TRetEdit, TEdit)
  explicit TRetEdit(TComponent* owner) : TEdit(owner) {}
  void Dispatch(TMessage& message) override;
  TNotifyEvent OnReturn, OnCtrlReturn;

 protected:
  void CreateParams(TCreateParams& params) override;
};

class TKsqGridButton;
class TCheckBox;

// The search footer's panel at the grid's bottom: find edit, find-next, find-previous,
// highlight and close buttons and a match-case box.
class TSearchPanel : public TPanel {
  CLASSLIB_CLASS(TSearchPanel, TPanel)
  explicit TSearchPanel(TComponent* owner);
  static void Publish(TPublisher<TSearchPanel>& p);
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v);
  TColor LineColor = clSilver;
  TRetEdit* FindEdit() const { return edit_; }
  TKsqGridButton* ForwardButton() const { return forward_; }
  TKsqGridButton* BackwardButton() const { return backward_; }
  TKsqGridButton* HighlightButton() const { return highlight_; }
  TKsqGridButton* CloseButton() const { return close_; }
  TCheckBox* MatchCase() const { return matchCase_; }
  // Places the children (mirrored when reading right to left).
  void PlaceChildren();
  // The width the placed children need: a panel as wide shows every caption whole.
  int ContentWidth() const { return contentWidth_; }
  TNotifyEvent OnForwardClick, OnBackwardClick, OnEditChange, OnHighlightClick, OnCloseClick, OnCreated;

 protected:
  void CreateWnd() override;
  void Paint() override;

 private:
  void EditChanged(TObject*);
  TRetEdit* edit_;
  TKsqGridButton *forward_, *backward_, *highlight_, *close_;
  TCheckBox* matchCase_;
  TColor colorTo_ = clNone;
  int contentWidth_ = 0;
};

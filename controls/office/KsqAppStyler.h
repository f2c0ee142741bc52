// One look for a whole window, or for every window: the form styler hands a TKsqStyle to
// every component of its form (or frame, nested frames included) that takes looks; the
// application styler sets one look on all its form stylers. Both can follow the Windows XP
// colour scheme.
#pragma once

#include <vector>

#include "Forms.h"
#include "KsqStyleIF.h"
#include "KsqThemeWatch.h"

class TKsqAppStyler;

CLASSLIB_EVENT(TApplyStyleEvent, void(TObject* Sender, TComponent* AComponent, bool& Allow));

class TKsqFormStyler;

// The one way a look reaches a window: every component of Owner (a form or a frame; a
// frame's nested frames too) that takes looks takes Look, unless the asking styler's
// OnApplyStyle refuses it; then every panel there takes its styler's settings again, since
// a panel styler restyles only the panels of its own window.
void ApplyLook(TComponent& Owner, TKsqStyle Look, TKsqFormStyler* Asking = nullptr);

// The theme-changed notifier of the form and application stylers.
class TThemeNotifierWindow : public TNotifierWindow {
  CLASSLIB_CLASS(TThemeNotifierWindow, TNotifierWindow)
  explicit TThemeNotifierWindow(TComponent* owner) : TNotifierWindow(owner) {}
};

class TKsqFormStyler : public TComponent {
  CLASSLIB_CLASS(TKsqFormStyler, TComponent)
  explicit TKsqFormStyler(TComponent* owner);
  ~TKsqFormStyler() override;
  static void Publish(TPublisher<TKsqFormStyler>& p);
  // From another form styler: AutoThemeAdapt, then Style; anything else is ignored.
  void Assign(TPersistent* source) override;

  TKsqStyle Style() const { return style_; }
  // A new look is applied to the owner (unless tsCustom), then OnChange.
  void SetStyle(TKsqStyle v);
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v);
  TKsqAppStyler* AppStyle() const { return appStyle_; }
  void SetAppStyle(TKsqAppStyler* v);
  // The application styler goes away: forgotten, its list left alone.
  void ForgetAppStyle() { appStyle_ = nullptr; }
  std::string Version() const;
  void SetVersion(const std::string&) {}
  // With AutoThemeAdapt, the look of the Windows XP colour scheme in use.
  void ThemeChanged();
  TThemeNotifierWindow* Notifier() const { return notifier_; }

  TApplyStyleEvent OnApplyStyle;
  TNotifyEvent OnChange;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ApplyToOwner(TKsqStyle style);

  TKsqStyle style_ = tsCustom;
  bool autoThemeAdapt_ = false;
  TKsqAppStyler* appStyle_ = nullptr;
  TThemeNotifierWindow* notifier_ = nullptr;  // owned as a component, at run time
};

class TKsqAppStyler : public TComponent {
  CLASSLIB_CLASS(TKsqAppStyler, TComponent)
  explicit TKsqAppStyler(TComponent* owner);
  ~TKsqAppStyler() override;
  static void Publish(TPublisher<TKsqAppStyler>& p);
  // From another application styler: Style, then AutoThemeAdapt; anything else is ignored.
  void Assign(TPersistent* source) override;

  TKsqStyle Style() const { return style_; }
  // A new look goes to every listed form styler in order (not while loading or designing),
  // then OnChange.
  void SetStyle(TKsqStyle v);
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v);
  std::string Version() const;
  void SetVersion(const std::string&) {}
  void AddFormStyler(TKsqFormStyler* styler);
  void RemoveFormStyler(TKsqFormStyler* styler);
  const std::vector<TKsqFormStyler*>& FormStylers() const { return formStylers_; }
  void ThemeChanged();
  TThemeNotifierWindow* Notifier() const { return notifier_; }

  TNotifyEvent OnChange;

 protected:
  void Loaded() override;

 private:
  TKsqStyle style_ = tsCustom;
  bool autoThemeAdapt_ = false;
  std::vector<TKsqFormStyler*> formStylers_;
  TThemeNotifierWindow* notifier_ = nullptr;  // owned as a component, at run time
};

// The look of the Windows XP colour scheme in use: blue, olive, silver, else classic.
TKsqStyle StyleOfXPScheme(int scheme);

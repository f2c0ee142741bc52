// The about window: the program's pictures, the maker's contact paragraph and its web and
// mail links, read from its stored description (About.dfm). Borderless and on top; Escape
// or a click on it closes it, a click on a link opens the address through the shell.
#pragma once

#include <optional>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqAppStyler.h"
#include "KsqPanel.h"
#include "StdCtrls.h"
#include "ZqLinkLabel.h"

// What a link label of the window holds: a web address or a mail address.
enum class TAboutLink { Web, Mail };

// The shell target of a link text: a web address as given with "http://" or "https://", or
// with "http://" put before a bare one; a mail address after "mailto:". Nothing for any other
// text (another scheme, a path, a mail address carrying more than an address).
std::optional<std::string> AboutLinkTarget(TAboutLink Kind, const std::string& LinkText);

class TForm_About : public TForm {
  CLASSLIB_CLASS(TForm_About, TForm)
  // Make it with TCustomForm::Create<TForm_About>.
  explicit TForm_About(TComponent* Owner);
  ~TForm_About() override;
  static void Publish(TPublisher<TForm_About>& p);

  // Centres the window over the main window (the main window's first show does this).
  void CenterOver(TCustomForm* MainWindow);
  // The main window's "About" item: centres the window over the main window, then shows it.
  void ShowOver(TCustomForm* MainWindow);

  void FormActivate(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void MainPanelClick(TObject* Sender);
  void ZqLinkLabel_WEBsuppLinkClick(TObject* Sender, int LinkNumber, const std::string& LinkText,
                                    const std::string& LinkParam);
  void ZqLinkLabel_WEBLinkClick(TObject* Sender, int LinkNumber, const std::string& LinkText,
                                const std::string& LinkParam);
  void ZqLinkLabel_MAIL2LinkClick(TObject* Sender, int LinkNumber, const std::string& LinkText,
                                  const std::string& LinkParam);

  TKsqPanel* KsqPanel1 = nullptr;
  TKsqPanel* MainPanel = nullptr;
  TImage* Image_Side = nullptr;
  TImage* Image_Title = nullptr;
  TLabel* Label_Contact = nullptr;
  TLabel* Label_Support = nullptr;
  TZqLinkLabel* ZqLinkLabel_WEBsupp = nullptr;
  TLabel* Label_Credits = nullptr;
  TLabel* Label_WEB = nullptr;
  TZqLinkLabel* ZqLinkLabel_WEB = nullptr;
  TLabel* Label_Mail = nullptr;
  TZqLinkLabel* ZqLinkLabel_MAIL2 = nullptr;
  TLabel* Label1 = nullptr;
  TKsqPanelStyler* KsqPanelStylerAbout = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;

 private:
  static void OpenLink(TAboutLink Kind, int LinkNumber, const std::string& LinkText);
};

extern TForm_About* Form_About;

/*
 * Turns a click on a link label into a shell target: the link handlers pass the clicked text and
 * its kind to OpenLink, AboutLinkTarget checks it and adds any prefix, and a text that fails goes
 * no further. Publish ties fields and handlers to the names by which the stored description finds
 * them. The other methods use those fields without null tests, so the description must be read
 * before the window is activated.
 */
#include "About.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ZqLinkLabelTools.h"

CLASSLIB_IMPLEMENT(TForm_About)

TForm_About* Form_About = nullptr;

namespace {
// Runs during static initialization, so the classes are registered before a description that names
// them is read; the comma expression only gives the call a value to store.
const bool registeredAbout = (RegisterClasses({TKsqPanel::StaticClass(), TKsqPanelStyler::StaticClass(),
                                               TKsqFormStyler::StaticClass(), TZqLinkLabel::StaticClass()}),
                              true);

// strchr also finds the zero that ends its string, so c is tested first to keep a null character
// out.
bool IsAddressChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c && std::strchr(".-_+", c)); }

// Printable characters without blanks, quotes or angle brackets: what an address needs.
bool IsWebChar(char c) { return c > ' ' && c < 0x7F && !std::strchr("\"<>\\", c); }

std::optional<std::string> WebTarget(const std::string& text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsWebChar)) return std::nullopt;
  // Tested before the colon check because both prefixes contain a colon; a bare host with a port,
  // such as host:8080, is refused below.
  if (StartsText("http://", text) || StartsText("https://", text)) return text;
  // Any other scheme, or a drive, is not a web page of ours.
  if (text.find(':') != std::string::npos) return std::nullopt;
  return "http://" + text;
}

std::optional<std::string> MailTarget(const std::string& text) {
  // Exactly one @ also means the text is not empty, so front and back may be read. Characters such
  // as ? and % are outside the set, so no subject or header can follow the address.
  const auto at = std::count(text.begin(), text.end(), '@');
  if (at != 1 || text.front() == '@' || text.back() == '@' ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c == '@' || IsAddressChar(c); }))
    return std::nullopt;
  return "mailto:" + text;
}
}  // namespace

std::optional<std::string> AboutLinkTarget(TAboutLink Kind, const std::string& LinkText) {
  return Kind == TAboutLink::Web ? WebTarget(LinkText) : MailTarget(LinkText);
}

TForm_About::TForm_About(TComponent* Owner) : TForm(Owner) { Form_About = this; }

TForm_About::~TForm_About() {
  if (Form_About == this) Form_About = nullptr;
}

void TForm_About::Publish(TPublisher<TForm_About>& p) {
  using T = TForm_About;
  p.Field("KsqPanel1", &T::KsqPanel1);
  p.Field("MainPanel", &T::MainPanel);
  p.Field("Image_Side", &T::Image_Side);
  p.Field("Image_Title", &T::Image_Title);
  p.Field("Label_Contact", &T::Label_Contact);
  p.Field("Label_Support", &T::Label_Support);
  p.Field("ZqLinkLabel_WEBsupp", &T::ZqLinkLabel_WEBsupp);
  p.Field("Label_Credits", &T::Label_Credits);
  p.Field("Label_WEB", &T::Label_WEB);
  p.Field("ZqLinkLabel_WEB", &T::ZqLinkLabel_WEB);
  p.Field("Label_Mail", &T::Label_Mail);
  p.Field("ZqLinkLabel_MAIL2", &T::ZqLinkLabel_MAIL2);
  p.Field("Label1", &T::Label1);
  p.Field("KsqPanelStylerAbout", &T::KsqPanelStylerAbout);
  p.Field("KsqFormStyler1", &T::KsqFormStyler1);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("FormKeyDown", &T::FormKeyDown);
  p.Method("MainPanelClick", &T::MainPanelClick);
  p.Method("ZqLinkLabel_WEBsuppLinkClick", &T::ZqLinkLabel_WEBsuppLinkClick);
  p.Method("ZqLinkLabel_WEBLinkClick", &T::ZqLinkLabel_WEBLinkClick);
  p.Method("ZqLinkLabel_MAIL2LinkClick", &T::ZqLinkLabel_MAIL2LinkClick);
}

void TForm_About::CenterOver(TCustomForm* MainWindow) {
  // Half the size difference is the offset: a 300 wide window over an 800 wide one at left 100
  // goes to 100 + 250 = 350. A larger window gets a negative offset and overlaps both sides.
  SetBounds(MainWindow->Left() + (MainWindow->Width() - Width()) / 2,
            MainWindow->Top() + (MainWindow->Height() - Height()) / 2, Width(), Height());
}

void TForm_About::ShowOver(TCustomForm* MainWindow) {
  CenterOver(MainWindow);
  Show();
}

// The about window keeps its own dark look, whatever theme the settings chose.
void TForm_About::FormActivate(TObject*) {
  MainPanel->Repaint();
  KsqPanelStylerAbout->SetStyle(ksq_panel::psOffice2007Obsidian);
}

void TForm_About::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) Close();
}

void TForm_About::MainPanelClick(TObject*) { Close(); }

void TForm_About::OpenLink(TAboutLink Kind, int LinkNumber, const std::string& LinkText) {
  // Only a label's first link, number 0, opens anything.
  if (LinkNumber != 0) return;
  if (const auto target = AboutLinkTarget(Kind, LinkText)) TWebTools::OpenLinkTarget(*target);
}

void TForm_About::ZqLinkLabel_WEBsuppLinkClick(TObject*, int LinkNumber, const std::string& LinkText,
                                               const std::string&) {
  OpenLink(TAboutLink::Web, LinkNumber, LinkText);
}

void TForm_About::ZqLinkLabel_WEBLinkClick(TObject*, int LinkNumber, const std::string& LinkText, const std::string&) {
  OpenLink(TAboutLink::Web, LinkNumber, LinkText);
}

void TForm_About::ZqLinkLabel_MAIL2LinkClick(TObject*, int LinkNumber, const std::string& LinkText,
                                             const std::string&) {
  OpenLink(TAboutLink::Mail, LinkNumber, LinkText);
}

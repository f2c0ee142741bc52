// The link label's sample, laid out like the about window: a wrapped paragraph in several
// styles and colours, then three labels of one link each (two web addresses, one mail
// address) that open through the shell, hot links on, and a transparent label on a panel.
// "support_linklabel_demo --bmp FILE" paints the form through PaintTo into FILE and exits.
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "ZqLinkLabel.h"
#include "ZqLinkLabelTools.h"
#include "SupportSample.h"

namespace {

class TAboutLikeForm : public TForm {
 public:
  explicit TAboutLikeForm(TComponent* owner) : TForm(owner) {
    SetCaption("Support library: link labels");
    SetClientWidth(420);
    SetClientHeight(240);
    SetColor(clWindow);
    // Arial (Liberation) has real bold and italic faces in every Wine prefix.
    Font()->SetName("Arial");
    Font()->SetHeight(-13);

    auto* story = Label(10, 10, 400);
    story->SetCaption(
        "If you want any additional information or you are experiencing problems with any of our products, "
        "<B>please let us know</B>. We are <I>committed</I> to meeting your every need: "
        "<COLOR=clMaroon>questions, comments</COLOR> or a <U>business proposal</U>, "
        "see <LINK=faq>the answers we gave before</LINK> or contact us:");
    Caption(10, 100, "Technical Support:");
    Link(130, 100, "<link>www.example.com/support</link><br>", "http:\\\\");
    Caption(10, 124, "WEB:");
    Link(130, 124, "<link>www.example.com</link><br>", "http:\\\\");
    Caption(10, 148, "E-mail:");
    Link(130, 148, "<link>office@example.com</link><br>", "mailto:");

    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetBounds(10, 190, 400, 40);
    panel->SetColor(clSkyBlue);
    auto* onPanel = new TZqLinkLabel(this);
    onPanel->SetParent(panel);
    onPanel->SetBounds(8, 12, 380, 17);
    onPanel->SetTransparent(true);
    onPanel->SetCaption("Transparent on a panel: <LINK>hover me</LINK>, <COLOR=clGreen><B>green bold</B></COLOR>");
    onPanel->SetHotLinks(true);
  }

 private:
  TZqLinkLabel* Label(int x, int y, int width) {
    auto* label = new TZqLinkLabel(this);
    label->SetParent(this);
    label->SetBounds(x, y, width, 17);
    label->SetHotLinks(true);
    return label;
  }
  void Caption(int x, int y, const std::string& text) {
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetBounds(x, y, 100, 17);
    label->SetCaption(text);
  }
  // The about window's handler: link 0 opens its text behind the prefix.
  void Link(int x, int y, const std::string& markup, const std::string& prefix) {
    auto* label = Label(x, y, 270);
    label->SetCaption(markup);
    label->OnLinkClick = [prefix](TObject*, int number, const std::string& text, const std::string&) {
      if (number == 0) TWebTools::OpenLinkTarget(prefix + text);
    };
  }
};

}  // namespace

int main(int argc, char** argv) { return RunSupportSample<TAboutLikeForm>(argc, argv); }

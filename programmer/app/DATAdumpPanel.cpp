// The DATA view's side of the office components: its top panel, buttons and stylers (kept
// apart from the grid's headers, see DATAdump.h).
#include "DATAdump.h"
#include "KsqAppStyler.h"
#include "KsqGlowButton.h"
#include "KsqPanel.h"
#include "MemoryViews.h"

CLASSLIB_IMPLEMENT(TForm_DATA)

namespace {

const bool registeredDataView = (RegisterClasses({TKsqPanel::StaticClass(), TKsqPanelStyler::StaticClass(),
                                                  TKsqFormStyler::StaticClass(), TKsqGlowButton::StaticClass()}),
                                 true);

}  // namespace

void TForm_DATA::Publish(TPublisher<TForm_DATA>& p) {
  using T = TForm_DATA;
  p.Field("TopPanel", &T::TopPanel);
  p.Field("SpeedButton_BufferErase", &T::SpeedButton_BufferErase);
  p.Field("SpeedButton_BufferRandom", &T::SpeedButton_BufferRandom);
  p.Field("KsqFormStyler1", &T::KsqFormStyler1);
  p.Field("KsqPanelStyler1", &T::KsqPanelStyler1);
  PublishGrid(p);
}

// The address label lies on the caption too: it is written in the caption's text colour.
void TForm_DATA::ShowSizeCaption() {
  TopPanel->Caption()->SetText("<BR><P align=\"center\">DATA (EEPROM) Memory Size: " + std::to_string(Size) +
                               " Bytes</P>");
  TopPanel->Caption()->SetHeight(MemorySizeCaptionHeight);
  AdrLabel->Font()->SetColor(TopPanel->Caption()->Font()->Color());
}

int TForm_DATA::TopPanelHeight() const { return TopPanel->Height(); }

void TForm_DATA::WatchStylerChanges() {
  KsqFormStyler1->OnChange = TNotifyEvent(this, &TForm_DATA::KsqFormStyler1Change);
}

void TForm_DATA::KsqFormStyler1Change(TObject*) { ShowSizeCaption(); }

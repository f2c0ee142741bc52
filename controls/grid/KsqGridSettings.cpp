// The grid's settings objects: their published properties with defaults, the setters with
// effects, and assignment from an object of the same class.
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

// Describes the grid's settings objects to the publisher and copies one object into another
// through that same description. Publish names each property with its member or its getter and
// setter, and most Assign methods hand the work to AssignSame, which follows that list;
// TControlLook copies by hand. Setters store the value first and then tell the grid, either
// directly through grid_, which may be null, or through OnChange. The grid owns one object of each
// kind, and its own property setters at the end pass the incoming object to Assign, so the owned
// object is never swapped.
CLASSLIB_IMPLEMENT(TCellNode)
CLASSLIB_IMPLEMENT(TSizeWhileTyping)
CLASSLIB_IMPLEMENT(TMouseActions)
CLASSLIB_IMPLEMENT(TColumnSize)
CLASSLIB_IMPLEMENT(TNavigation)
CLASSLIB_IMPLEMENT(THTMLSettings)
CLASSLIB_IMPLEMENT(TPrintSettings)
CLASSLIB_IMPLEMENT(TDragScrollDelays)
CLASSLIB_IMPLEMENT(TDragScrollMargins)
CLASSLIB_IMPLEMENT(TDragScrollOptions)
CLASSLIB_IMPLEMENT(TControlLook)
CLASSLIB_IMPLEMENT(TSortSettings)
CLASSLIB_IMPLEMENT(TShowModified)

namespace {
// The settings' Assign: every published property from an object of the same class; another
// source changes nothing.
template <class T>
void AssignSame(T* dest, TPersistent* source, std::initializer_list<std::string_view> kept = {}) {
  // The cast gives null for a null source as well as for another class, so both are quietly
  // ignored, and so is assignment to itself. The names in kept are the properties that dest holds
  // on to.
  if (auto* s = dynamic_cast<T*>(source); s && s != dest) AssignPublishedProperties(dest, s, kept);
}

// The same, with the object's change notice kept quiet meanwhile.
template <class T>
void AssignSilently(T* dest, TPersistent* source, std::initializer_list<std::string_view> kept = {}) {
  // The handler is saved by value before it is cleared, since the guard needs it after dest has
  // lost its own.
  const TNotifyEvent onChange = dest->OnChange;
  dest->OnChange = nullptr;
  // The guard puts the handler back even when the copy throws; otherwise the object would stay
  // mute for good.
  TScopeGuard restore([&] { dest->OnChange = onChange; });
  AssignSame(dest, source, kept);
}
}  // namespace

// ---- TCellNode ----------------------------------------------------------------------------
TCellNode::TCellNode(TKsqStringGrid* grid)
    : grid_(grid), expandGlyph_(std::make_unique<TBitmap>()), contractGlyph_(std::make_unique<TBitmap>()) {}

// Defined here, where TBitmap is a complete type, so that the owned glyphs can be destroyed.
TCellNode::~TCellNode() = default;

// A property given only a member is written straight into the field, while one with a setter runs
// the setter's side effects too. A Default must agree with the value the field starts with,
// because a description may leave out a property that still has its default.
void TCellNode::Publish(TPublisher<TCellNode>& p) {
  p.Property("Color", &TCellNode::Color).Default(TColor(0xC0C0C0));
  p.Property("ExpandOne", &TCellNode::ExpandOne).Default(false);
  p.Property("NodeType", &TCellNode::NodeType, &TCellNode::SetNodeType).Default(cnXP);
  p.Property("NodeColor", &TCellNode::NodeColor).Default(TColor(0));
  p.Property("NodeIndent", &TCellNode::NodeIndent, &TCellNode::SetNodeIndent).Default(12);
  // The glyphs are objects the node owns, so they are published with setters and have no default
  // to compare with.
  p.Property("ExpandGlyph", &TCellNode::ExpandGlyph, &TCellNode::SetExpandGlyph);
  p.Property("ContractGlyph", &TCellNode::ContractGlyph, &TCellNode::SetContractGlyph);
  p.Property("ShowTree", &TCellNode::ShowTree, &TCellNode::SetShowTree).Default(true);
  p.Property("ShowTreeFull", &TCellNode::ShowTreeFull, &TCellNode::SetShowTreeFull).Default(true);
  p.Property("TreeColor", &TCellNode::TreeColor, &TCellNode::SetTreeColor).Default(TColor(0x808080));
}

// The grid pointer is not published, so the copy leaves this node attached to its own grid.
void TCellNode::Assign(TPersistent* source) { AssignSame(this, source); }

// ---- TSizeWhileTyping ---------------------------------------------------------------------
void TSizeWhileTyping::Publish(TPublisher<TSizeWhileTyping>& p) {
  p.Property("Height", &TSizeWhileTyping::Height).Default(false);
  p.Property("Width", &TSizeWhileTyping::Width).Default(false);
}

// Both switches are plain members, so the copy has no effect beyond the two fields.
void TSizeWhileTyping::Assign(TPersistent* source) { AssignSame(this, source); }

// ---- TMouseActions ------------------------------------------------------------------------
void TMouseActions::Publish(TPublisher<TMouseActions>& p) {
  // Most switches here are plain members: changing one does nothing at that moment, and it counts
  // the next time it is read. Those with a setter also act on the grid, on the other switches or
  // on OnChange.
  p.Property("AllColumnSize", &TMouseActions::AllColumnSize).Default(false);
  p.Property("AllRowSize", &TMouseActions::AllRowSize).Default(false);
  p.Property("AllSelect", &TMouseActions::AllSelect).Default(false);
  p.Property("AutoSizeColOnDblClick", &TMouseActions::AutoSizeColOnDblClick).Default(true);
  p.Property("CaretPositioning", &TMouseActions::CaretPositioning).Default(false);
  p.Property("CheckAllCheck", &TMouseActions::CheckAllCheck).Default(false);
  p.Property("ColSelect", &TMouseActions::ColSelect).Default(false);
  p.Property("DirectComboClose", &TMouseActions::DirectComboClose).Default(false);
  p.Property("DirectComboDrop", &TMouseActions::DirectComboDrop).Default(false);
  p.Property("DirectDateClose", &TMouseActions::DirectDateClose).Default(false);
  p.Property("DirectDateDrop", &TMouseActions::DirectDateDrop).Default(false);
  p.Property("DirectEdit", &TMouseActions::DirectEdit).Default(false);
  // The three disjunct switches need setters because in the designer turning one on turns the
  // other two off; see SetDisjunct.
  p.Property("DisjunctRowSelect", &TMouseActions::DisjunctRowSelect, &TMouseActions::SetDisjunctRowSelect)
      .Default(false);
  p.Property("DisjunctColSelect", &TMouseActions::DisjunctColSelect, &TMouseActions::SetDisjunctColSelect)
      .Default(false);
  p.Property("DisjunctCellSelect", &TMouseActions::DisjunctCellSelect, &TMouseActions::SetDisjunctCellSelect)
      .Default(false);
  // Switching this on also takes goEditing out of the grid's options, so it is more than a stored
  // flag.
  p.Property("EditOnDblClickOnly", &TMouseActions::EditOnDblClickOnly, &TMouseActions::SetEditOnDblClickOnly)
      .Default(false);
  p.Property("FixedRowsEdit", &TMouseActions::FixedRowsEdit).Default(fceNone);
  p.Property("FixedColsEdit", &TMouseActions::FixedColsEdit).Default(fceNone);
  p.Property("HotmailRowSelect", &TMouseActions::HotmailRowSelect, &TMouseActions::SetHotmailRowSelect).Default(false);
  p.Property("MoveRowOnNodeClick", &TMouseActions::MoveRowOnNodeClick).Default(false);
  p.Property("NoAutoRangeScroll", &TMouseActions::NoAutoRangeScroll).Default(false);
  p.Property("NodeAllExpandContract", &TMouseActions::NodeAllExpandContract).Default(false);
  p.Property("NoScrollOnPartialRow", &TMouseActions::NoScrollOnPartialRow).Default(false);
  p.Property("PreciseCheckBoxCheck", &TMouseActions::PreciseCheckBoxCheck).Default(false);
  p.Property("RangeSelectAndEdit", &TMouseActions::RangeSelectAndEdit).Default(false);
  p.Property("RowSelect", &TMouseActions::RowSelect).Default(false);
  p.Property("RowSelectPersistent", &TMouseActions::RowSelectPersistent).Default(false);
  p.Property("SelectOnRightClick", &TMouseActions::SelectOnRightClick).Default(false);
  p.Property("SizeFixedCol", &TMouseActions::SizeFixedCol).Default(false);
  p.Property("SizeFixedRow", &TMouseActions::SizeFixedRow).Default(false);
  p.Property("WheelIncrement", &TMouseActions::WheelIncrement).Default(0);
  // The setter fires OnChange, but only when the action really changes.
  p.Property("WheelAction", &TMouseActions::WheelAction, &TMouseActions::SetWheelAction).Default(waMoveSelection);
}

void TMouseActions::Assign(TPersistent* source) {
  // These three stay as the destination has them. Two of them act on the grid when set:
  // HotmailRowSelect repaints it and EditOnDblClickOnly removes goEditing, so assigning mouse
  // settings causes neither.
  AssignSame(this, source, {"SizeFixedRow", "HotmailRowSelect", "EditOnDblClickOnly"});
}

void TMouseActions::SetHotmailRowSelect(bool v) {
  hotmailRowSelect_ = v;
  // The value is not compared with the old one, so each call repaints. An object without a grid
  // just stores it.
  if (grid_) grid_->Invalidate();
}

void TMouseActions::SetEditOnDblClickOnly(bool v) {
  editOnDblClickOnly_ = v;
  // This works one way only: switching the setting off does not put goEditing back, so whoever
  // wants it again must add it to the options.
  if (v && grid_) grid_->SetOptions(grid_->Options() - TGridOptions{goEditing});
}

// The three disjunct selections exclude each other only as the designer sets them.
void TMouseActions::SetDisjunct(bool& field, bool v) {
  // The value is stored before the tests below, so it takes hold in the designer, at run time and
  // without a grid alike.
  field = v;
  // Switching one off never touches the others, and at run time several may be on together; code
  // that reads them must not count on just one being set.
  if (!v || !grid_ || !grid_->InDesigner()) return;
  // The fields are compared by address, so field has to be one of these three members. With row
  // selection on, setting column selection clears row and cell. The others are written directly,
  // not through their setters, which avoids setters calling each other.
  for (bool* other : {&disjunctRowSelect_, &disjunctColSelect_, &disjunctCellSelect_})
    if (other != &field) *other = false;
}

void TMouseActions::SetWheelAction(TWheelAction v) {
  if (v == wheelAction_) return;
  wheelAction_ = v;
  // The new value is already stored, so a handler that reads WheelAction back gets the new action.
  OnChange(this);
}

// ---- TColumnSize --------------------------------------------------------------------------
void TColumnSize::Publish(TPublisher<TColumnSize>& p) {
  // Stretch is the one property here with a setter, because it can resize columns at once; the
  // others are only stored.
  p.Property("Save", &TColumnSize::Save).Default(false);
  // Key and Section are published without a default, unlike the switches and numbers around them.
  p.Property("Key", &TColumnSize::Key);
  p.Property("Section", &TColumnSize::Section);
  p.Property("Stretch", &TColumnSize::Stretch, &TColumnSize::SetStretch).Default(false);
  p.Property("StretchColumn", &TColumnSize::StretchColumn).Default(-1);
  p.Property("SynchWithGrid", &TColumnSize::SynchWithGrid).Default(false);
  p.Property("SynchNormalCellsOnly", &TColumnSize::SynchNormalCellsOnly).Default(false);
  p.Property("Location", &TColumnSize::Location).Default(ksq_grid::clRegistry);
}

// Copying can change column widths on the spot, since Stretch has a setter that calls the grid.
void TColumnSize::Assign(TPersistent* source) { AssignSame(this, source); }

void TColumnSize::SetStretch(bool v) {
  stretch_ = v;
  // The method called is the grid's, while the argument is this object's own StretchColumn
  // property. The call is made for false as well as true. Until the grid has a parent the flag is
  // only stored, so setting it early resizes nothing.
  if (grid_ && grid_->Parent()) grid_->StretchColumn(StretchColumn);
}

// ---- TNavigation --------------------------------------------------------------------------
void TNavigation::Publish(TPublisher<TNavigation>& p) {
  // Only AdvanceInsert and AdvanceDirection report a change through OnChange. A change to any
  // other setting here goes unannounced, so code that depends on one has to read it when it is
  // needed.
  p.Property("AllowInsertRow", &TNavigation::AllowInsertRow).Default(false);
  p.Property("AllowDeleteRow", &TNavigation::AllowDeleteRow).Default(false);
  p.Property("AlwaysEdit", &TNavigation::AlwaysEdit).Default(false);
  p.Property("AdvanceOnEnter", &TNavigation::AdvanceOnEnter).Default(false);
  p.Property("AdvanceInsert", &TNavigation::AdvanceInsert, &TNavigation::SetAdvanceInsert).Default(false);
  // Some switches in this list start as true among many that start as false, so check the default
  // before treating an untouched object as having everything off.
  p.Property("AdvanceAutoEdit", &TNavigation::AdvanceAutoEdit).Default(true);
  p.Property("AutoGotoWhenSorted", &TNavigation::AutoGotoWhenSorted).Default(false);
  p.Property("AutoGotoIncremental", &TNavigation::AutoGotoIncremental).Default(false);
  p.Property("AutoComboDropSize", &TNavigation::AutoComboDropSize).Default(false);
  p.Property("AdvanceDirection", &TNavigation::AdvanceDirection, &TNavigation::SetAdvanceDirection)
      .Default(adLeftRight);
  p.Property("AllowClipboardShortCuts", &TNavigation::AllowClipboardShortCuts).Default(false);
  p.Property("AllowCtrlEnter", &TNavigation::AllowCtrlEnter).Default(true);
  p.Property("AllowSmartClipboard", &TNavigation::AllowSmartClipboard).Default(false);
  p.Property("AllowRTFClipboard", &TNavigation::AllowRTFClipboard).Default(false);
  p.Property("AllowFmtClipboard", &TNavigation::AllowFmtClipboard).Default(false);
  p.Property("AllowClipboardAlways", &TNavigation::AllowClipboardAlways).Default(false);
  // Growing by rows and growing by columns are separate switches, and both start on.
  p.Property("AllowClipboardRowGrow", &TNavigation::AllowClipboardRowGrow).Default(true);
  p.Property("AllowClipboardColGrow", &TNavigation::AllowClipboardColGrow).Default(true);
  p.Property("AdvanceAuto", &TNavigation::AdvanceAuto).Default(false);
  p.Property("AppendOnArrowDown", &TNavigation::AppendOnArrowDown).Default(false);
  p.Property("EditSelectAll", &TNavigation::EditSelectAll).Default(true);
  p.Property("InsertPosition", &TNavigation::InsertPosition).Default(pInsertBefore);
  p.Property("ClipboardPasteAction", &TNavigation::ClipboardPasteAction).Default(paReplace);
  p.Property("CursorWalkEditor", &TNavigation::CursorWalkEditor).Default(false);
  p.Property("CursorWalkAlwaysEdit", &TNavigation::CursorWalkAlwaysEdit).Default(true);
  p.Property("MoveRowOnSort", &TNavigation::MoveRowOnSort).Default(false);
  p.Property("KeepScrollOnSort", &TNavigation::KeepScrollOnSort).Default(false);
  p.Property("MoveScrollOnly", &TNavigation::MoveScrollOnly).Default(false);
  p.Property("ImproveMaskSel", &TNavigation::ImproveMaskSel).Default(false);
  p.Property("LeftRightRowSelect", &TNavigation::LeftRightRowSelect).Default(true);
  p.Property("CopyHTMLTagsToClipboard", &TNavigation::CopyHTMLTagsToClipboard).Default(true);
  p.Property("KeepHorizScroll", &TNavigation::KeepHorizScroll).Default(false);
  p.Property("LineFeedOnEnter", &TNavigation::LineFeedOnEnter).Default(false);
  p.Property("HomeEndKey", &TNavigation::HomeEndKey).Default(heFirstLastColumn);
  p.Property("SkipFixedCells", &TNavigation::SkipFixedCells).Default(true);
  p.Property("TabToNextAtEnd", &TNavigation::TabToNextAtEnd).Default(false);
  // Despite its likeness to AdvanceDirection this is a plain member, so changing it fires no
  // OnChange.
  p.Property("TabAdvanceDirection", &TNavigation::TabAdvanceDirection).Default(adLeftRight);
}

// The copy is not silenced as it is for TShowModified: OnChange can fire for the advance settings
// while copying is under way, so a handler may meet an object that is only partly copied.
void TNavigation::Assign(TPersistent* source) { AssignSame(this, source); }

void TNavigation::SetAdvanceInsert(bool v) {
  // The test keeps OnChange to real changes; setting the same value twice fires it once at most.
  if (v == advanceInsert_) return;
  advanceInsert_ = v;
  OnChange(this);
}

void TNavigation::SetAdvanceDirection(TAdvanceDirection v) {
  if (v == advanceDirection_) return;
  // Stored before the notice, so the handler already reads the new direction.
  advanceDirection_ = v;
  OnChange(this);
}

// ---- THTMLSettings ------------------------------------------------------------------------
void THTMLSettings::Publish(TPublisher<THTMLSettings>& p) {
  // All of these are plain members, so setting one has no immediate effect. The file names, tags,
  // summary and table style have no default declared.
  p.Property("AutoPreview", &THTMLSettings::AutoPreview).Default(false);
  p.Property("BorderSize", &THTMLSettings::BorderSize).Default(1);
  p.Property("CellSpacing", &THTMLSettings::CellSpacing).Default(0);
  p.Property("CellPadding", &THTMLSettings::CellPadding).Default(0);
  p.Property("ConvertSpecialChars", &THTMLSettings::ConvertSpecialChars).Default(false);
  p.Property("ExportImages", &THTMLSettings::ExportImages).Default(true);
  p.Property("FooterFile", &THTMLSettings::FooterFile);
  p.Property("HeaderFile", &THTMLSettings::HeaderFile);
  p.Property("NonBreakingText", &THTMLSettings::NonBreakingText).Default(false);
  p.Property("PrefixTag", &THTMLSettings::PrefixTag);
  p.Property("SaveColor", &THTMLSettings::SaveColor).Default(true);
  p.Property("SaveFonts", &THTMLSettings::SaveFonts).Default(true);
  p.Property("SuffixTag", &THTMLSettings::SuffixTag);
  p.Property("Summary", &THTMLSettings::Summary);
  p.Property("TableStyle", &THTMLSettings::TableStyle);
  p.Property("Width", &THTMLSettings::Width).Default(100);
  p.Property("XHTML", &THTMLSettings::XHTML).Default(false);
}

// Texts and switches alike come over, since both are in the published list; a source of another
// class leaves the present export settings as they were.
void THTMLSettings::Assign(TPersistent* source) { AssignSame(this, source); }

// ---- TPrintSettings -----------------------------------------------------------------------
TPrintSettings::TPrintSettings()
    : titleLines_(std::make_unique<TStringList>()),
      font_(std::make_unique<TFont>()),
      fixedFont_(std::make_unique<TFont>()),
      headerFont_(std::make_unique<TFont>()),
      footerFont_(std::make_unique<TFont>()) {}

// Defined here, where TStringList and TFont are complete types, so that the title lines and the
// four fonts can be destroyed.
TPrintSettings::~TPrintSettings() = default;

void TPrintSettings::Publish(TPublisher<TPrintSettings>& p) {
  // Sizes and spacings start at 0 throughout this list. Except for the title lines and the fonts
  // the properties are plain members, so a change is just stored.
  p.Property("FooterSize", &TPrintSettings::FooterSize).Default(0);
  p.Property("HeaderSize", &TPrintSettings::HeaderSize).Default(0);
  // Time, date, page number and title each carry a position of their own and start at ppNone, so a
  // caller has to choose a place for each one it wants.
  p.Property("Time", &TPrintSettings::Time).Default(ppNone);
  p.Property("Date", &TPrintSettings::Date).Default(ppNone);
  p.Property("PageNr", &TPrintSettings::PageNr).Default(ppNone);
  p.Property("Title", &TPrintSettings::Title).Default(ppNone);
  p.Property("DateFormat", &TPrintSettings::DateFormat);
  p.Property("TitleText", &TPrintSettings::TitleText);
  // The title lines and the four fonts are objects owned by these settings. They are published
  // with setters, so that assigning one does not replace the pointer held here.
  p.Property("TitleLines", &TPrintSettings::TitleLines, &TPrintSettings::SetTitleLines);
  p.Property("Font", &TPrintSettings::Font, &TPrintSettings::SetFont);
  p.Property("FixedFont", &TPrintSettings::FixedFont, &TPrintSettings::SetFixedFont);
  p.Property("HeaderFont", &TPrintSettings::HeaderFont, &TPrintSettings::SetHeaderFont);
  p.Property("FooterFont", &TPrintSettings::FooterFont, &TPrintSettings::SetFooterFont);
  p.Property("Borders", &TPrintSettings::Borders).Default(pbSingle);
  p.Property("BorderStyle", &TPrintSettings::BorderStyle).Default(psSolid);
  p.Property("BorderColor", &TPrintSettings::BorderColor).Default(TColor(0));
  p.Property("Centered", &TPrintSettings::Centered).Default(true);
  p.Property("RepeatFixedRows", &TPrintSettings::RepeatFixedRows).Default(false);
  p.Property("RepeatFixedCols", &TPrintSettings::RepeatFixedCols).Default(false);
  p.Property("LeftSize", &TPrintSettings::LeftSize).Default(0);
  p.Property("RightSize", &TPrintSettings::RightSize).Default(0);
  p.Property("ColumnSpacing", &TPrintSettings::ColumnSpacing).Default(0);
  p.Property("RowSpacing", &TPrintSettings::RowSpacing).Default(0);
  p.Property("TitleSpacing", &TPrintSettings::TitleSpacing).Default(0);
  p.Property("Orientation", &TPrintSettings::Orientation).Default(poPortrait);
  p.Property("PagePrefix", &TPrintSettings::PagePrefix);
  p.Property("PageSuffix", &TPrintSettings::PageSuffix);
  p.Property("PageNumberOffset", &TPrintSettings::PageNumberOffset).Default(0);
  p.Property("MaxPagesOffset", &TPrintSettings::MaxPagesOffset).Default(0);
  // Each fixed size goes with a switch further down, UseFixedWidth or UseFixedHeight, and these
  // start as false; setting the number does not turn its switch on.
  p.Property("FixedWidth", &TPrintSettings::FixedWidth).Default(0);
  p.Property("FixedHeight", &TPrintSettings::FixedHeight).Default(0);
  p.Property("UseFixedHeight", &TPrintSettings::UseFixedHeight).Default(false);
  p.Property("UseFixedWidth", &TPrintSettings::UseFixedWidth).Default(false);
  p.Property("FitToPage", &TPrintSettings::FitToPage).Default(fpNever);
  p.Property("JobName", &TPrintSettings::JobName);
  p.Property("PageNumSep", &TPrintSettings::PageNumSep);
  p.Property("NoAutoSize", &TPrintSettings::NoAutoSize).Default(false);
  p.Property("NoAutoSizeRow", &TPrintSettings::NoAutoSizeRow).Default(false);
  p.Property("PrintGraphics", &TPrintSettings::PrintGraphics).Default(false);
  // This starts as true although Font and its companions are also published; assigning a font does
  // not change the switch.
  p.Property("UseDisplayFont", &TPrintSettings::UseDisplayFont).Default(true);
  p.Property("UseDefaultOrientation", &TPrintSettings::UseDefaultOrientation).Default(false);
}

void TPrintSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TPrintSettings*>(source);
  // Stricter than the other settings: a null source or one of another class raises here instead of
  // being ignored. The test comes before any copying, so a refused assignment leaves the settings
  // unchanged.
  if (!s) RaiseInvalidCast();
  // Assigning the object to itself is accepted and does nothing.
  if (s != this) AssignPublishedProperties(this, s);
}

// ---- Drag scrolling -----------------------------------------------------------------------
void TDragScrollDelays::Publish(TPublisher<TDragScrollDelays>& p) {
  // The first delay and the repeat delay are independent numbers; nothing here checks that the
  // first is the longer.
  p.Property("InitialDelay", &TDragScrollDelays::InitialDelay).Default(1000);
  p.Property("RepeatDelay", &TDragScrollDelays::RepeatDelay).Default(250);
}

void TDragScrollDelays::Assign(TPersistent* source) { AssignSame(this, source); }

void TDragScrollMargins::Publish(TPublisher<TDragScrollMargins>& p) {
  // The four margins are set separately and are not tied to each other, though they start out
  // equal.
  p.Property("TopMargin", &TDragScrollMargins::TopMargin).Default(50);
  p.Property("BottomMargin", &TDragScrollMargins::BottomMargin).Default(50);
  p.Property("LeftMargin", &TDragScrollMargins::LeftMargin).Default(50);
  p.Property("RightMargin", &TDragScrollMargins::RightMargin).Default(50);
}

void TDragScrollMargins::Assign(TPersistent* source) { AssignSame(this, source); }

void TDragScrollOptions::Publish(TPublisher<TDragScrollOptions>& p) {
  p.Property("Active", &TDragScrollOptions::Active).Default(false);
  // Delays and Margins are settings objects in their own right, each with its own Publish and
  // Assign, and therefore have setters and no default.
  p.Property("Delays", &TDragScrollOptions::Delays, &TDragScrollOptions::SetDelays);
  p.Property("Margins", &TDragScrollOptions::Margins, &TDragScrollOptions::SetMargins);
}

// The nested delays and margins are in the published list, so they are part of the copy along with
// Active.
void TDragScrollOptions::Assign(TPersistent* source) { AssignSame(this, source); }

// ---- TControlLook -------------------------------------------------------------------------
void TControlLook::Publish(TPublisher<TControlLook>& p) {
  // Assign for this class copies field by field and does not follow this list. A property added
  // here is therefore not copied until it gets a line there, unless it is meant to stay with its
  // object.
  p.Property("CheckSize", &TControlLook::CheckSize, &TControlLook::SetCheckSize).Default(15);
  p.Property("RadioSize", &TControlLook::RadioSize, &TControlLook::SetRadioSize).Default(10);
  p.Property("DropDownAlwaysVisible", &TControlLook::DropDownAlwaysVisible, &TControlLook::SetDropDownAlwaysVisible)
      .Default(false);
  p.Property("SpinButtonsAlwaysVisible", &TControlLook::SpinButtonsAlwaysVisible,
             &TControlLook::SetSpinButtonsAlwaysVisible)
      .Default(false);
  // The gradient colours form three sets, normal, hover and down, each with From, To, Mirror and
  // MirrorTo. Hover and down also publish a Border, the normal set does not, which makes 4 + 5 + 5
  // = 14 properties. All start at clNone, a value StoreGradient does not send to the grid.
  p.Property("FixedGradientFrom", &TControlLook::FixedGradientFrom, &TControlLook::SetFixedGradientFrom)
      .Default(clNone);
  p.Property("FixedGradientTo", &TControlLook::FixedGradientTo, &TControlLook::SetFixedGradientTo).Default(clNone);
  p.Property("FixedGradientMirrorFrom", &TControlLook::FixedGradientMirrorFrom,
             &TControlLook::SetFixedGradientMirrorFrom)
      .Default(clNone);
  p.Property("FixedGradientMirrorTo", &TControlLook::FixedGradientMirrorTo, &TControlLook::SetFixedGradientMirrorTo)
      .Default(clNone);
  p.Property("FixedGradientHoverFrom", &TControlLook::FixedGradientHoverFrom, &TControlLook::SetFixedGradientHoverFrom)
      .Default(clNone);
  p.Property("FixedGradientHoverTo", &TControlLook::FixedGradientHoverTo, &TControlLook::SetFixedGradientHoverTo)
      .Default(clNone);
  p.Property("FixedGradientHoverMirrorFrom", &TControlLook::FixedGradientHoverMirrorFrom,
             &TControlLook::SetFixedGradientHoverMirrorFrom)
      .Default(clNone);
  p.Property("FixedGradientHoverMirrorTo", &TControlLook::FixedGradientHoverMirrorTo,
             &TControlLook::SetFixedGradientHoverMirrorTo)
      .Default(clNone);
  p.Property("FixedGradientHoverBorder", &TControlLook::FixedGradientHoverBorder,
             &TControlLook::SetFixedGradientHoverBorder)
      .Default(clNone);
  p.Property("FixedGradientDownFrom", &TControlLook::FixedGradientDownFrom, &TControlLook::SetFixedGradientDownFrom)
      .Default(clNone);
  p.Property("FixedGradientDownTo", &TControlLook::FixedGradientDownTo, &TControlLook::SetFixedGradientDownTo)
      .Default(clNone);
  p.Property("FixedGradientDownMirrorFrom", &TControlLook::FixedGradientDownMirrorFrom,
             &TControlLook::SetFixedGradientDownMirrorFrom)
      .Default(clNone);
  p.Property("FixedGradientDownMirrorTo", &TControlLook::FixedGradientDownMirrorTo,
             &TControlLook::SetFixedGradientDownMirrorTo)
      .Default(clNone);
  p.Property("FixedGradientDownBorder", &TControlLook::FixedGradientDownBorder,
             &TControlLook::SetFixedGradientDownBorder)
      .Default(clNone);
  // A plain member, so a change shows only at the next repaint.
  p.Property("FixedDropDownButton", &TControlLook::FixedDropDownButton).Default(false);
  p.Property("ControlStyle", &TControlLook::ControlStyle, &TControlLook::SetControlStyle).Default(csTheme);
  p.Property("Color", &TControlLook::Color, &TControlLook::SetColor).Default(clBlack);
  p.Property("CommentColor", &TControlLook::CommentColor, &TControlLook::SetCommentColor).Default(clRed);
  // The four glyphs are kept in one array of owned bitmaps, which StoreGlyph fills by index.
  p.Property("CheckedGlyph", &TControlLook::CheckedGlyph, &TControlLook::SetCheckedGlyph);
  p.Property("UnCheckedGlyph", &TControlLook::UnCheckedGlyph, &TControlLook::SetUnCheckedGlyph);
  p.Property("RadioOnGlyph", &TControlLook::RadioOnGlyph, &TControlLook::SetRadioOnGlyph);
  p.Property("RadioOffGlyph", &TControlLook::RadioOffGlyph, &TControlLook::SetRadioOffGlyph);
  p.Property("CheckAlwaysActive", &TControlLook::CheckAlwaysActive).Default(false);
  p.Property("RadioAlwaysActive", &TControlLook::RadioAlwaysActive).Default(false);
  p.Property("FlatButton", &TControlLook::FlatButton, &TControlLook::SetFlatButton).Default(false);
  p.Property("NoDisabledCheckRadioLook", &TControlLook::NoDisabledCheckRadioLook,
             &TControlLook::SetNoDisabledCheckRadioLook)
      .Default(false);
  p.Property("NoDisabledButtonLook", &TControlLook::NoDisabledButtonLook, &TControlLook::SetNoDisabledButtonLook)
      .Default(false);
  // The border colour has no setter, unlike the margins below, so changing it does not act on the
  // grid by itself.
  p.Property("ProgressBorderColor", &TControlLook::ProgressBorderColor).Default(clGray);
  p.Property("ProgressMarginX", &TControlLook::ProgressMarginX, &TControlLook::SetProgressMarginX).Default(2);
  p.Property("ProgressMarginY", &TControlLook::ProgressMarginY, &TControlLook::SetProgressMarginY).Default(2);
  p.Property("ProgressXP", &TControlLook::ProgressXP, &TControlLook::SetProgressXP).Default(false);
}

void TControlLook::StoreGlyph(int index, TBitmap* v) {
  // The picture is copied into the bitmap owned here and v stays with the caller. The index must
  // be 0 to 3, as there are four glyphs.
  glyphs_[index]->Assign(v);
  if (grid_) grid_->Invalidate();
}

// Set and member pointer together pick one colour, so a single method serves the whole table:
// fcsHover with &TFixedCellColors::To is the hover gradient's end colour.
void TControlLook::StoreGradient(TFixedColorSet set, TColor TFixedCellColors::*part, TColor v) {
  sets_[set].*part = v;
  // The grid holds its own copies of these colours and has to be told of each new one. clNone is
  // stored here but not passed on, so this call leaves the grid's copy as it was.
  if (v != clNone && grid_) grid_->TakeFixedColor(set, part, v);
}

// Each gradient colour is taken straight (a copy that swapped From and To turned the gradient
// over), through the setters so that the grid's copies follow; the button and progress
// switches stay.
void TControlLook::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TControlLook*>(source);
  // Null, another class and the object itself all end here before anything is written.
  if (!s || s == this) return;
  // These fields are written directly, past their setters, so copying them does not trigger one
  // grid update after another.
  checkSize_ = s->checkSize_;
  radioSize_ = s->radioSize_;
  dropDownAlwaysVisible_ = s->dropDownAlwaysVisible_;
  spinButtonsAlwaysVisible_ = s->spinButtonsAlwaysVisible_;
  controlStyle_ = s->controlStyle_;
  // The contents are copied from bitmap to bitmap, so both objects keep their own four glyphs and
  // neither depends on the other's lifetime.
  for (int i = 0; i < 4; ++i) glyphs_[i]->Assign(s->glyphs_[i].get());
  progressMarginX_ = s->progressMarginX_;
  progressMarginY_ = s->progressMarginY_;
  commentColor_ = s->commentColor_;
  color_ = s->color_;
  ProgressBorderColor = s->ProgressBorderColor;
  CheckAlwaysActive = s->CheckAlwaysActive;
  RadioAlwaysActive = s->RadioAlwaysActive;
  for (TFixedColorSet set : {fcsLook, fcsHover, fcsDown}) {
    // A snapshot of the whole set; the loop below reads its five parts from here.
    const TFixedCellColors from = s->sets_[set];
    // Three sets with five parts make 15 calls. The normal set's Border is included although it
    // has no published property, which a copy by published names would miss.
    for (TColor TFixedCellColors::*part : {&TFixedCellColors::From, &TFixedCellColors::To, &TFixedCellColors::Mirror,
                                           &TFixedCellColors::MirrorTo, &TFixedCellColors::Border})
      StoreGradient(set, part, from.*part);
  }
}

// ---- TSortSettings ------------------------------------------------------------------------
TSortSettings::TSortSettings(TKsqStringGrid* grid) : grid_(grid) {
  // Each slot gets an empty bitmap at once, so the glyph pointers are valid from construction on
  // and setters can copy into them without a test.
  for (auto& glyph : glyphs_) glyph = std::make_unique<TBitmap>();
}

// Defined here, where TBitmap is a complete type, so that the glyphs can be destroyed.
TSortSettings::~TSortSettings() = default;

void TSortSettings::Publish(TPublisher<TSortSettings>& p) {
  p.Property("AutoSortForGrouping", &TSortSettings::AutoSortForGrouping).Default(true);
  p.Property("AutoColumnMerge", &TSortSettings::AutoColumnMerge).Default(false);
  // The default of -1 is not a column index, so code that uses Column must allow for it before
  // reading cells.
  p.Property("Column", &TSortSettings::Column).Default(-1);
  // Show repaints the grid when set, whereas IndexShow just below is a plain member and does not.
  p.Property("Show", &TSortSettings::Show, &TSortSettings::SetShow).Default(false);
  p.Property("IndexShow", &TSortSettings::IndexShow).Default(false);
  p.Property("IndexColor", &TSortSettings::IndexColor).Default(clYellow);
  p.Property("Full", &TSortSettings::Full).Default(true);
  p.Property("SingleColumn", &TSortSettings::SingleColumn).Default(false);
  p.Property("IgnoreBlanks", &TSortSettings::IgnoreBlanks).Default(false);
  p.Property("BlankPos", &TSortSettings::BlankPos).Default(blFirst);
  p.Property("AutoFormat", &TSortSettings::AutoFormat).Default(true);
  p.Property("Direction", &TSortSettings::Direction).Default(sdAscending);
  p.Property("UpGlyph", &TSortSettings::UpGlyph, &TSortSettings::SetUpGlyph);
  p.Property("DownGlyph", &TSortSettings::DownGlyph, &TSortSettings::SetDownGlyph);
  // Left out when settings are assigned; see Assign.
  p.Property("IgnoreCase", &TSortSettings::IgnoreCase).Default(false);
  p.Property("IndexUpGlyph", &TSortSettings::IndexUpGlyph, &TSortSettings::SetIndexUpGlyph);
  p.Property("IndexDownGlyph", &TSortSettings::IndexDownGlyph, &TSortSettings::SetIndexDownGlyph);
  p.Property("InitSortDirection", &TSortSettings::InitSortDirection).Default(sdAscending);
  p.Property("FixedCols", &TSortSettings::FixedCols).Default(false);
  p.Property("NormalCellsOnly", &TSortSettings::NormalCellsOnly).Default(false);
  // The setter checks the row against the grid's fixed rows, so setting this property can raise.
  p.Property("Row", &TSortSettings::Row, &TSortSettings::SetRow).Default(0);
  p.Property("UndoSort", &TSortSettings::UndoSort).Default(false);
  // Like IgnoreCase, this one is not taken over by Assign.
  p.Property("SortOnVirtualCells", &TSortSettings::SortOnVirtualCells).Default(true);
  p.Property("HeaderColor", &TSortSettings::HeaderColor, &TSortSettings::SetHeaderColor).Default(clNone);
  p.Property("HeaderColorTo", &TSortSettings::HeaderColorTo, &TSortSettings::SetHeaderColorTo).Default(clNone);
  p.Property("HeaderMirrorColor", &TSortSettings::HeaderMirrorColor, &TSortSettings::SetHeaderMirrorColor)
      .Default(clNone);
  p.Property("HeaderMirrorColorTo", &TSortSettings::HeaderMirrorColorTo, &TSortSettings::SetHeaderMirrorColorTo)
      .Default(clNone);
}

// SortOnVirtualCells and IgnoreCase stay as the destination has them. Row is copied through its
// setter, so a source whose row lies beyond this grid's fixed rows makes the assignment raise.
void TSortSettings::Assign(TPersistent* source) { AssignSame(this, source, {"SortOnVirtualCells", "IgnoreCase"}); }

void TSortSettings::SetShow(bool v) {
  show_ = v;
  // Repaints on each call, changed or not; without a grid the flag is only stored.
  if (grid_) grid_->Invalidate();
}

// Stored descriptions set the row before the grid's fixed rows are read.
void TSortSettings::SetRow(int v) {
  const bool loading = grid_ && grid_->ComponentState().Contains(csLoading);
  // Rows count from 0, so two fixed rows allow 0 and 1, and 2 raises. The test comes before the
  // store, so a refused value leaves the old row in place. Without a grid, or during loading, the
  // value is taken unchecked.
  if (grid_ && !loading && v >= grid_->GetFixedRows())
    throw Exception("Sort row should be smaller than number of fixed rows");
  row_ = v;
}

void TSortSettings::StoreHeader(TColor& field, TColor v) {
  // The header colours share this method, and an unchanged colour costs no repaint.
  if (field == v) return;
  field = v;
  // Only the last fixed row is repainted: with 2 fixed rows that is row 1. Without fixed rows the
  // index would be -1, hence the test.
  if (grid_ && grid_->FixedRows() > 0) grid_->InvalidateRow(grid_->FixedRows() - 1);
}

// ---- TShowModified ------------------------------------------------------------------------
void TShowModified::Publish(TPublisher<TShowModified>& p) {
  // Color has a setter and Enabled is a plain member, so switching Enabled does not announce
  // itself.
  p.Property("Color", &TShowModified::Color, &TShowModified::SetColor).Default(clYellow);
  p.Property("Enabled", &TShowModified::Enabled).Default(false);
}

// The copy runs with OnChange cleared, so a handler hears nothing of the new colour; a caller that
// needs the grid redrawn has to ask for it.
void TShowModified::Assign(TPersistent* source) { AssignSilently(this, source); }

// ---- The grid's settings properties: setting one copies into the owned object ----
void TKsqStringGrid::SetNavigation(TNavigation* v) { navigation_->Assign(v); }
// The caller keeps v and may free it afterwards. A null v changes nothing, and the three
// properties named in TMouseActions::Assign stay as they are.
void TKsqStringGrid::SetMouseActions(TMouseActions* v) { mouseActions_->Assign(v); }
// May resize columns straight away, since the copied Stretch acts on the grid once it has a
// parent.
void TKsqStringGrid::SetColumnSize(TColumnSize* v) { columnSize_->Assign(v); }
void TKsqStringGrid::SetCellNode(TCellNode* v) { cellNode_->Assign(v); }
void TKsqStringGrid::SetSizeWhileTyping(TSizeWhileTyping* v) { sizeWhileTyping_->Assign(v); }
void TKsqStringGrid::SetHTMLSettings(THTMLSettings* v) { htmlSettings_->Assign(v); }
// The exception among these setters: a null v raises here, where the others leave the settings
// unchanged.
void TKsqStringGrid::SetPrintSettings(TPrintSettings* v) { printSettings_->Assign(v); }
void TKsqStringGrid::SetDragScrollOptions(TDragScrollOptions* v) { dragScrollOptions_->Assign(v); }
// Gradient colours other than clNone also reach the grid's own copies during this call.
void TKsqStringGrid::SetControlLook(TControlLook* v) { controlLook_->Assign(v); }
// Can raise when the incoming sort row does not fit this grid's fixed rows, which may leave the
// settings partly copied.
void TKsqStringGrid::SetSortSettings(TSortSettings* v) { sortSettings_->Assign(v); }
void TKsqStringGrid::SetShowModified(TShowModified* v) { showModified_->Assign(v); }

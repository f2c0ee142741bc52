{ The grid's cell-block records mirrored with Free Pascal's own component streaming, which
  reads and writes the binary component images the grid's blocks are made of.
    block_mirror read FILE    prints every record of a block, one line each
    block_mirror write FILE   writes a block of two cells: a coloured one with a radio group,
                              and one whose text holds a zero byte }
program block_mirror;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

type
  TColor = type LongInt;
  TBrushStyle = (bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross);
  TFontStyle = (fsBold, fsItalic, fsUnderline, fsStrikeOut);
  TFontStyles = set of TFontStyle;
  TAlignment = (taLeftJustify, taRightJustify, taCenter);
  TVAlignment = (vtaTop, vtaCenter, vtaBottom);
  TCellGradientDirection = (GradientVertical, GradientHorizontal);
  TEditorType = (edNormal, edSpinEdit, edComboEdit, edComboList, edEditBtn, edCheckBox, edDateEdit,
    edDateEditUpDown, edTimeEdit, edButton, edDataCheckBox, edNumeric, edPositiveNumeric, edFloat, edCapital,
    edMixedCase, edPassword, edUnitEditBtn, edLowerCase, edUpperCase, edFloatSpinEdit, edTimeSpinEdit,
    edDateSpinEdit, edNumericEditBtn, edFloatEditBtn, edCustom, edRichEdit, edNone, edUniEdit, edUniComboEdit,
    edUniComboList, edUniEditBtn, edUniMemo, edDateTimeEdit, edValidChars);
  TCellType = (ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage, ctNode,
    ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment, ctButton, ctBitButton,
    ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary, ctRangeIndicator, ctXPProgress, ctInterface,
    ctScrollbar, ctRadioButton, ctBalloon);
  TCellVAlign = (vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull);
  TCellHAlign = (haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull);

  TGridPropIO = class(TComponent)
  private
    FColCount, FRowCount, FID: LongInt;
    FColWidths, FRowHeights: string;
    FFullGrid: Boolean;
  published
    property ColCount: LongInt read FColCount write FColCount;
    property RowCount: LongInt read FRowCount write FRowCount;
    property ColWidths: string read FColWidths write FColWidths;
    property RowHeights: string read FRowHeights write FRowHeights;
    property FullGrid: Boolean read FFullGrid write FFullGrid;
    property ID: LongInt read FID write FID;
  end;

  TGridCellIO = class(TComponent)
  private
    FCol, FRow: LongInt;
    FCell: string;
    FHasProp: Boolean;
  published
    property Col: LongInt read FCol write FCol;
    property Row: LongInt read FRow write FRow;
    property Cell: string read FCell write FCell;
    property HasProp: Boolean read FHasProp write FHasProp;
  end;

  TCellProperties = class(TPersistent)
  private
    FIsBaseCell, FReadOnly, FWordWrap: Boolean;
    FCellSpanX, FCellSpanY, FBorderWidth, FFontSize, FNodeLevel: LongInt;
    FAlignment: TAlignment;
    FBorderColor, FBrushColor, FBrushColorTo, FFontColor: TColor;
    FBrushStyle: TBrushStyle;
    FFontName: string;
    FFontStyle: TFontStyles;
    FEditor: TEditorType;
    FGradientDirection: TCellGradientDirection;
    FVAlignment: TVAlignment;
  published
    property IsBaseCell: Boolean read FIsBaseCell write FIsBaseCell;
    property CellSpanX: LongInt read FCellSpanX write FCellSpanX;
    property CellSpanY: LongInt read FCellSpanY write FCellSpanY;
    property Alignment: TAlignment read FAlignment write FAlignment;
    property BorderColor: TColor read FBorderColor write FBorderColor;
    property BorderWidth: LongInt read FBorderWidth write FBorderWidth;
    property BrushColor: TColor read FBrushColor write FBrushColor;
    property BrushColorTo: TColor read FBrushColorTo write FBrushColorTo;
    property BrushStyle: TBrushStyle read FBrushStyle write FBrushStyle;
    property FontColor: TColor read FFontColor write FFontColor;
    property FontName: string read FFontName write FFontName;
    property FontSize: LongInt read FFontSize write FFontSize;
    property FontStyle: TFontStyles read FFontStyle write FFontStyle;
    property Editor: TEditorType read FEditor write FEditor;
    property GradientDirection: TCellGradientDirection read FGradientDirection write FGradientDirection;
    property ReadOnly: Boolean read FReadOnly write FReadOnly;
    property VAlignment: TVAlignment read FVAlignment write FVAlignment;
    property WordWrap: Boolean read FWordWrap write FWordWrap;
    property NodeLevel: LongInt read FNodeLevel write FNodeLevel;
  end;

  TGridCellPropIO = class(TComponent)
  private
    FCellProperties: TCellProperties;
    FHasGraphic: Boolean;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property CellProperties: TCellProperties read FCellProperties write FCellProperties;
    property HasGraphic: Boolean read FHasGraphic write FHasGraphic;
  end;

  TCellGraphic = class(TPersistent)
  private
    FCellType: TCellType;
    FCellVAlign: TCellVAlign;
    FCellHAlign: TCellHAlign;
    FCellIndex, FCellAngle, FCellErrFrom, FCellErrLen: LongInt;
    FCellTransparent, FCellCreated, FCellBoolean: Boolean;
    FCellValue: Double;
    FCellText: string;
  published
    property CellType: TCellType read FCellType write FCellType;
    property CellVAlign: TCellVAlign read FCellVAlign write FCellVAlign;
    property CellHAlign: TCellHAlign read FCellHAlign write FCellHAlign;
    property CellIndex: LongInt read FCellIndex write FCellIndex;
    property CellTransparent: Boolean read FCellTransparent write FCellTransparent;
    property CellCreated: Boolean read FCellCreated write FCellCreated;
    property CellBoolean: Boolean read FCellBoolean write FCellBoolean;
    property CellAngle: LongInt read FCellAngle write FCellAngle;
    property CellValue: Double read FCellValue write FCellValue;
    property CellErrFrom: LongInt read FCellErrFrom write FCellErrFrom;
    property CellErrLen: LongInt read FCellErrLen write FCellErrLen;
    property CellText: string read FCellText write FCellText;
  end;

  TGridGraphicIO = class(TComponent)
  private
    FCellGraphic: TCellGraphic;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property CellGraphic: TCellGraphic read FCellGraphic write FCellGraphic;
  end;

  TGridSLIO = class(TComponent)
  private
    FStrings: TStringList;
    procedure SetStrings(Value: TStringList);
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property Strings: TStringList read FStrings write SetStrings;
  end;

  { A bitmap's stored form: its bytes under "Data". }
  TBitmapData = class(TPersistent)
  private
    FData: TMemoryStream;
    procedure ReadData(Stream: TStream);
    procedure WriteData(Stream: TStream);
  protected
    procedure DefineProperties(Filer: TFiler); override;
  public
    constructor Create;
    destructor Destroy; override;
  end;

  TGridBMPIO = class(TComponent)
  private
    FBitmap: TBitmapData;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property Bitmap: TBitmapData read FBitmap write FBitmap;
  end;

const
  Colors: array[0..11] of TIdentMapEntry = (
    (Value: $000000; Name: 'clBlack'), (Value: $0000FF; Name: 'clRed'), (Value: $00FF00; Name: 'clLime'),
    (Value: $FF0000; Name: 'clBlue'), (Value: $FFFFFF; Name: 'clWhite'), (Value: $808080; Name: 'clGray'),
    (Value: $C0C0C0; Name: 'clSilver'), (Value: $1FFFFFFF; Name: 'clNone'), (Value: LongInt($20000000); Name: 'clDefault'),
    (Value: LongInt($FF000005); Name: 'clWindow'), (Value: LongInt($FF000008); Name: 'clWindowText'),
    (Value: LongInt($FF00000F); Name: 'clBtnFace'));

function IdentToColor(const Ident: string; var Color: LongInt): Boolean;
begin
  Result := IdentToInt(Ident, Color, Colors);
end;

function ColorToIdent(Color: LongInt; var Ident: string): Boolean;
begin
  Result := IntToIdent(Color, Ident, Colors);
end;

constructor TGridCellPropIO.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FCellProperties := TCellProperties.Create;
end;

destructor TGridCellPropIO.Destroy;
begin
  FCellProperties.Free;
  inherited Destroy;
end;

constructor TGridGraphicIO.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FCellGraphic := TCellGraphic.Create;
end;

destructor TGridGraphicIO.Destroy;
begin
  FCellGraphic.Free;
  inherited Destroy;
end;

constructor TGridSLIO.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FStrings := TStringList.Create;
end;

destructor TGridSLIO.Destroy;
begin
  FStrings.Free;
  inherited Destroy;
end;

procedure TGridSLIO.SetStrings(Value: TStringList);
begin
  FStrings.Assign(Value);
end;

constructor TBitmapData.Create;
begin
  inherited Create;
  FData := TMemoryStream.Create;
end;

destructor TBitmapData.Destroy;
begin
  FData.Free;
  inherited Destroy;
end;

procedure TBitmapData.ReadData(Stream: TStream);
var
  Size: LongInt;
begin
  Size := 0;
  Stream.ReadBuffer(Size, 4);
  FData.Clear;
  FData.CopyFrom(Stream, Size);
end;

procedure TBitmapData.WriteData(Stream: TStream);
var
  Size: LongInt;
begin
  Size := FData.Size;
  Stream.WriteBuffer(Size, 4);
  FData.Position := 0;
  Stream.CopyFrom(FData, Size);
end;

procedure TBitmapData.DefineProperties(Filer: TFiler);
begin
  Filer.DefineBinaryProperty('Data', @ReadData, @WriteData, FData.Size > 0);
end;

constructor TGridBMPIO.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FBitmap := TBitmapData.Create;
end;

destructor TGridBMPIO.Destroy;
begin
  FBitmap.Free;
  inherited Destroy;
end;

function Hex(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do Result := Result + IntToHex(Ord(S[I]), 2);
end;

function ObjectRecord(CellType: TCellType): TComponent;
begin
  case CellType of
    ctBitmap, ctBitButton: Result := TGridBMPIO.Create(nil);
    ctRadio, ctImages: Result := TGridSLIO.Create(nil);
  else
    Result := nil;
  end;
end;

procedure ReadBlock(const FileName: string);
var
  Stream: TFileStream;
  Header: TGridPropIO;
  Cell: TGridCellIO;
  Prop: TGridCellPropIO;
  Graphic: TGridGraphicIO;
  Obj: TComponent;
  P: TCellProperties;
begin
  Stream := TFileStream.Create(FileName, fmOpenRead);
  Header := TGridPropIO.Create(nil);
  Stream.ReadComponent(Header);
  WriteLn('header ', Header.ColCount, ' ', Header.RowCount, ' ', Header.ColWidths, ' ', Header.RowHeights, ' ',
    Header.FullGrid);
  while Stream.Size - Stream.Position >= 2 do
  begin
    Cell := TGridCellIO.Create(nil);
    Stream.ReadComponent(Cell);
    WriteLn('cell ', Cell.Col, ' ', Cell.Row, ' ', Hex(Cell.Cell), ' ', Cell.HasProp);
    if Cell.HasProp then
    begin
      Prop := TGridCellPropIO.Create(nil);
      Stream.ReadComponent(Prop);
      P := Prop.CellProperties;
      WriteLn('prop ', P.BrushColor, ' ', P.BrushColorTo, ' ', Integer(P.FontStyle), ' ', Ord(P.Alignment), ' ',
        P.CellSpanX, ' ', Ord(P.Editor), ' ', Prop.HasGraphic);
      if Prop.HasGraphic then
      begin
        Graphic := TGridGraphicIO.Create(nil);
        Stream.ReadComponent(Graphic);
        WriteLn('graphic ', Ord(Graphic.CellGraphic.CellType), ' ', Graphic.CellGraphic.CellCreated);
        Obj := ObjectRecord(Graphic.CellGraphic.CellType);
        if Obj <> nil then
        begin
          Stream.ReadComponent(Obj);
          if Obj is TGridSLIO then WriteLn('strings ', TGridSLIO(Obj).Strings.CommaText);
          if Obj is TGridBMPIO then WriteLn('bitmap ', TGridBMPIO(Obj).Bitmap.FData.Size);
          Obj.Free;
        end;
        Graphic.Free;
      end;
      Prop.Free;
    end;
    Cell.Free;
  end;
  Header.Free;
  Stream.Free;
end;

procedure WriteBlock(const FileName: string);
var
  Stream: TFileStream;
  Header: TGridPropIO;
  Cell: TGridCellIO;
  Prop: TGridCellPropIO;
  Graphic: TGridGraphicIO;
  Radio: TGridSLIO;
begin
  Stream := TFileStream.Create(FileName, fmCreate);
  Header := TGridPropIO.Create(nil);
  Header.ColCount := 2;
  Header.RowCount := 1;
  Header.ColWidths := '50,61';
  Header.RowHeights := '23';
  Stream.WriteComponent(Header);
  Cell := TGridCellIO.Create(nil);
  Cell.Col := 70000;
  Cell.Row := 3;
  Cell.Cell := 'fpc';
  Cell.HasProp := True;
  Stream.WriteComponent(Cell);
  Prop := TGridCellPropIO.Create(nil);
  Prop.CellProperties.IsBaseCell := True;
  Prop.CellProperties.BrushColor := $0000FF;
  Prop.CellProperties.BrushColorTo := $1FFFFFFF;
  Prop.CellProperties.FontColor := $FF0000;
  Prop.CellProperties.FontStyle := [fsItalic];
  Prop.CellProperties.Alignment := taCenter;
  Prop.CellProperties.Editor := edComboList;
  Prop.HasGraphic := True;
  Stream.WriteComponent(Prop);
  Graphic := TGridGraphicIO.Create(nil);
  Graphic.CellGraphic.CellType := ctRadio;
  Graphic.CellGraphic.CellCreated := True;
  Stream.WriteComponent(Graphic);
  Radio := TGridSLIO.Create(nil);
  Radio.Strings.CommaText := 'left,right';
  Stream.WriteComponent(Radio);
  Cell.Col := 70001;
  Cell.Cell := 'zero'#0'byte';
  Cell.HasProp := False;
  Stream.WriteComponent(Cell);
  Stream.Free;
end;

begin
  RegisterIntegerConsts(TypeInfo(TColor), @IdentToColor, @ColorToIdent);
  if ParamStr(1) = 'read' then ReadBlock(ParamStr(2))
  else if ParamStr(1) = 'write' then WriteBlock(ParamStr(2))
  else Halt(2);
end.

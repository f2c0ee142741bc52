{ Writes and reads cell records in Free Pascal's own component stream, so the class
  library's TPF0 reader and writer can be checked against an independent one.
    tpf0 write <file>   writes the two records the C++ test writes too
    tpf0 read <file>    reads records until the end and prints one line per property }
program tpf0;
{$mode objfpc}{$H+}
uses Classes, SysUtils, TypInfo;

type
  TShade = (shLight, shMedium, shDark);
  TShades = set of TShade;

  TCellItem = class(TCollectionItem)
  private
    FCaption: string;
    FWidth: Integer;
  published
    property Caption: string read FCaption write FCaption;
    property Width: Integer read FWidth write FWidth;
  end;

  TCellRecord = class(TComponent)
  private
    FIntValue, FSmall: Integer;
    FText: string;
    FFlag: Boolean;
    FShade: TShade;
    FShades: TShades;
    FRatio: Double;
    FBig: Int64;
    FLines: TStrings;
    FItems: TCollection;
    procedure SetLines(Value: TStrings);
    procedure SetItems(Value: TCollection);
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property IntValue: Integer read FIntValue write FIntValue;
    property Small: Integer read FSmall write FSmall default 5;
    property Text: string read FText write FText;
    property Flag: Boolean read FFlag write FFlag;
    property Shade: TShade read FShade write FShade default shMedium;
    property Shades: TShades read FShades write FShades;
    property Ratio: Double read FRatio write FRatio;
    property Big: Int64 read FBig write FBig;
    property Lines: TStrings read FLines write SetLines;
    property Items: TCollection read FItems write SetItems;
  end;

constructor TCellRecord.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FSmall := 5;
  FShade := shMedium;
  FLines := TStringList.Create;
  FItems := TCollection.Create(TCellItem);
end;

destructor TCellRecord.Destroy;
begin
  FLines.Free;
  FItems.Free;
  inherited Destroy;
end;

procedure TCellRecord.SetLines(Value: TStrings);
begin
  FLines.Assign(Value);
end;

procedure TCellRecord.SetItems(Value: TCollection);
begin
  FItems.Assign(Value);
end;

procedure Fill(R: TCellRecord; Variant: Integer);
var
  Item: TCellItem;
begin
  if Variant = 1 then
  begin
    R.IntValue := -70000;
    R.Small := 5;
    R.Text := 'caf' + #233 + ' ' + StringOfChar('x', 300);
    R.Flag := True;
    R.Shade := shDark;
    R.Shades := [shLight, shDark];
    R.Ratio := -1234.5;
    R.Big := 12345678901;
    R.Lines.Add('one');
    R.Lines.Add('');
    R.Lines.Add('three');
    Item := TCellItem(R.Items.Add);
    Item.Caption := 'first';
    Item.Width := 300;
    Item := TCellItem(R.Items.Add);
    Item.Width := 0;
  end
  else
  begin
    R.IntValue := 0;
    R.Small := 200;
    R.Ratio := 0.1;
    R.Big := -5;
  end;
end;

function Dump(R: TCellRecord): string;
var
  I: Integer;
  S: string;
  E: TShade;
begin
  S := '';
  for E := Low(TShade) to High(TShade) do
    if E in R.Shades then
    begin
      if S <> '' then S := S + ',';
      S := S + GetEnumName(TypeInfo(TShade), Ord(E));
    end;
  Result := 'IntValue=' + IntToStr(R.IntValue) + LineEnding +
    'Small=' + IntToStr(R.Small) + LineEnding +
    'Text=' + R.Text + LineEnding +
    'Flag=' + BoolToStr(R.Flag, True) + LineEnding +
    'Shade=' + GetEnumName(TypeInfo(TShade), Ord(R.Shade)) + LineEnding +
    'Shades=[' + S + ']' + LineEnding +
    'Ratio=' + FloatToStr(R.Ratio) + LineEnding +
    'Big=' + IntToStr(R.Big) + LineEnding +
    'Lines=' + StringReplace(R.Lines.Text, LineEnding, '|', [rfReplaceAll]) + LineEnding +
    'Items=';
  for I := 0 to R.Items.Count - 1 do
    Result := Result + TCellItem(R.Items.Items[I]).Caption + ':' +
      IntToStr(TCellItem(R.Items.Items[I]).Width) + ';';
  Result := Result + LineEnding;
end;

var
  Stream: TFileStream;
  R: TCellRecord;
  V: Integer;
begin
  DefaultFormatSettings.DecimalSeparator := '.';
  if ParamStr(1) = 'write' then
  begin
    Stream := TFileStream.Create(ParamStr(2), fmCreate);
    for V := 1 to 2 do
    begin
      R := TCellRecord.Create(nil);
      Fill(R, V);
      Stream.WriteComponent(R);
      R.Free;
    end;
    Stream.Free;
  end
  else
  begin
    Stream := TFileStream.Create(ParamStr(2), fmOpenRead);
    while Stream.Position < Stream.Size do
    begin
      R := TCellRecord.Create(nil);
      Stream.ReadComponent(R);
      Write(Dump(R));
      R.Free;
    end;
    Stream.Free;
  end;
end.

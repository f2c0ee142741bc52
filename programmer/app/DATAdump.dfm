object Form_DATA: TForm_DATA
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'EEprom Dump'
  ClientHeight = 376
  ClientWidth = 472
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  FormStyle = fsStayOnTop
  KeyPreview = True
  OldCreateOrder = False
  Position = poDesigned
  OnActivate = FormActivate
  OnClose = FormClose
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  TextHeight = 13
  object TopPanel: TKsqPanel
    Left = 0
    Top = 0
    Width = 472
    Height = 56
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    Caption.Height = 56
    Caption.Visible = True
    Styler = KsqPanelStyler1
    object AdrLabel: TLabel
      Left = 8
      Top = 20
      Width = 56
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = '0x0000'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -12
      Font.Name = 'Fixedsys'
      Font.Style = []
      ParentFont = False
      Transparent = True
    end
    object HexEdit: TEdit
      Left = 70
      Top = 17
      Width = 28
      Height = 22
      CharCase = ecUpperCase
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -12
      Font.Name = 'Fixedsys'
      Font.Style = []
      MaxLength = 2
      ParentFont = False
      TabOrder = 0
      Text = 'FF'
      OnChange = HexEditChange
      OnExit = HexEditExit
      OnKeyPress = HexEditKeyPress
    end
    object SpeedButton_BufferErase: TKsqGlowButton
      Left = 392
      Top = 5
      Width = 65
      Height = 21
      Caption = 'Erase'
      OfficeHint.Title = 'Erase DATA Memory'
      ShowHint = True
      TabOrder = 1
      OnClick = SpeedButton_BufferEraseClick
    end
    object SpeedButton_BufferRandom: TKsqGlowButton
      Left = 392
      Top = 30
      Width = 65
      Height = 21
      Caption = 'Randomise'
      OfficeHint.Title = 'Randomize DATA Memory'
      ShowHint = True
      TabOrder = 2
      OnClick = SpeedButton_BufferRandomClick
    end
  end
  object DataGrid: TKsqStringGrid
    Left = 0
    Top = 56
    Width = 472
    Height = 320
    Align = alClient
    ColCount = 17
    DefaultColWidth = 24
    DefaultRowHeight = 19
    FixedRows = 0
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -12
    Font.Name = 'Fixedsys'
    Font.Style = []
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking]
    ParentFont = False
    RowCount = 16
    TabOrder = 1
    OnKeyPress = DataGridKeyPress
    OnSelectCell = DataGridSelectCell
    FixedFont.Charset = DEFAULT_CHARSET
    FixedFont.Color = clWindowText
    FixedFont.Height = -12
    FixedFont.Name = 'Fixedsys'
    FixedFont.Style = []
    ColWidths = (
      50
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24)
  end
  object KsqFormStyler1: TKsqFormStyler
    Style = tsWhidbey
  end
  object KsqPanelStyler1: TKsqPanelStyler
  end
end

object Form_CODE: TForm_CODE
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Program Memory Dump - Read Only'
  ClientHeight = 440
  ClientWidth = 372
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
  OnMouseWheel = FormMouseWheel
  PixelsPerInch = 96
  TextHeight = 13
  object TopPanel: TKsqPanel
    Left = 0
    Top = 0
    Width = 372
    Height = 56
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    Caption.Height = 56
    Caption.Visible = True
    Styler = KsqPanelStyler1
    object SpeedButton_BufferErase: TKsqGlowButton
      Left = 292
      Top = 5
      Width = 65
      Height = 21
      Caption = 'Erase'
      OfficeHint.Title = 'Erase CODE Memory'
      ShowHint = True
      TabOrder = 0
      OnClick = SpeedButton_BufferEraseClick
    end
    object SpeedButton_BufferRandom: TKsqGlowButton
      Left = 292
      Top = 30
      Width = 65
      Height = 21
      Caption = 'Randomize'
      OfficeHint.Title = 'Randomize CODE Memory'
      ShowHint = True
      TabOrder = 1
      OnClick = SpeedButton_BufferRandomClick
    end
  end
  object DumpPanel: TPanel
    Left = 0
    Top = 56
    Width = 372
    Height = 384
    Align = alClient
    BevelOuter = bvNone
    Color = clWhite
    ParentBackground = False
    TabOrder = 1
    object PaintBox: TPaintBox
      Left = 0
      Top = 0
      Width = 355
      Height = 384
      Align = alClient
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -12
      Font.Name = 'Fixedsys'
      Font.Style = []
      ParentFont = False
    end
    object ScrollBar_V: TScrollBar
      Left = 355
      Top = 0
      Width = 17
      Height = 384
      Align = alRight
      Kind = sbVertical
      PageSize = 0
      TabOrder = 0
    end
  end
  object KsqFormStyler1: TKsqFormStyler
    Style = tsWhidbey
  end
  object KsqPanelStyler1: TKsqPanelStyler
  end
end

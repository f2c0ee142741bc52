object Form_USB: TForm_USB
  Left = 0
  Top = 0
  BorderIcons = []
  BorderStyle = bsSingle
  Caption = 'Select USB Programmer Device'
  ClientHeight = 191
  ClientWidth = 261
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnActivate = FormActivate
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object KsqPanel1: TKsqPanel
    Left = 0
    Top = 0
    Width = 261
    Height = 191
    Align = alClient
    BevelInner = bvRaised
    BevelOuter = bvLowered
    Color = clWhite
    TabOrder = 0
    Styler = KsqPanelStyler1
    object Label_DrvVer: TLabel
      Left = 8
      Top = 10
      Width = 245
      Height = 13
      Alignment = taCenter
      AutoSize = False
      Caption = 'WDM Internal Version: 0.00.00000'
      Transparent = True
    end
    object ListBox_Devices: TListBox
      Left = 8
      Top = 30
      Width = 245
      Height = 118
      ItemHeight = 13
      TabOrder = 0
      OnClick = ListBox_DevicesClick
      OnDblClick = ListBox_DevicesDblClick
    end
    object BitBtn_Ok: TZqXPButton
      Left = 93
      Top = 156
      Width = 75
      Height = 25
      Caption = 'Ok'
      ModalResult = 1
      TabOrder = 1
      OnClick = BitBtn_OkClick
    end
  end
  object Timer_TimeOut: TTimer
    Enabled = False
    Interval = 250
    OnTimer = Timer_TimeOutTimer
  end
  object KsqFormStyler1: TKsqFormStyler
    Style = tsWhidbey
  end
  object KsqPanelStyler1: TKsqPanelStyler
  end
end

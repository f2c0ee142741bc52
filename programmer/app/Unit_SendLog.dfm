object Form_SendLog: TForm_SendLog
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Send Driver System Log'
  ClientHeight = 305
  ClientWidth = 473
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnActivate = FormActivate
  PixelsPerInch = 96
  TextHeight = 13
  object Label_Name: TLabel
    Left = 12
    Top = 10
    Width = 24
    Height = 13
    Caption = 'Name'
  end
  object Edit_Name: TEdit
    Left = 12
    Top = 26
    Width = 215
    Height = 21
    TabOrder = 0
  end
  object Label_LastName: TLabel
    Left = 246
    Top = 10
    Width = 54
    Height = 13
    Caption = 'Last Name'
  end
  object Edit_LastName: TEdit
    Left = 246
    Top = 26
    Width = 215
    Height = 21
    TabOrder = 1
  end
  object Label_EMail: TLabel
    Left = 12
    Top = 54
    Width = 36
    Height = 13
    Caption = 'E-Mail'
  end
  object Edit_EMail: TEdit
    Left = 12
    Top = 70
    Width = 215
    Height = 21
    TabOrder = 2
  end
  object Label_Company: TLabel
    Left = 246
    Top = 54
    Width = 108
    Height = 13
    Caption = 'Company (Optional)'
  end
  object Edit_Company: TEdit
    Left = 246
    Top = 70
    Width = 215
    Height = 21
    TabOrder = 3
  end
  object Label_Invoice: TLabel
    Left = 12
    Top = 98
    Width = 186
    Height = 13
    Caption = 'Invoice/Order Number (Optional)'
  end
  object Edit_Invoice: TEdit
    Left = 12
    Top = 114
    Width = 215
    Height = 21
    TabOrder = 4
  end
  object Label_Description: TLabel
    Left = 12
    Top = 142
    Width = 132
    Height = 13
    Caption = 'Description (Optional)'
  end
  object Memo_Description: TMemo
    Left = 12
    Top = 158
    Width = 449
    Height = 104
    ScrollBars = ssVertical
    TabOrder = 5
  end
  object ZqXPButton_Send: TKsqGlowButton
    Left = 305
    Top = 272
    Width = 75
    Height = 25
    Caption = 'Send'
    Default = True
    TabOrder = 6
    OnClick = ZqXPButton_SendClick
  end
  object ZqXPButton_Cancel: TKsqGlowButton
    Left = 386
    Top = 272
    Width = 75
    Height = 25
    Caption = 'Close'
    ModalResult = 2
    TabOrder = 7
    OnClick = ZqXPButton_CancelClick
  end
  object ZqMail: TZqMail
    OnError = ZqMailError
  end
  object KsqFormStyler1: TKsqFormStyler
  end
end

object Form_FInfo: TForm_FInfo
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'File Information'
  ClientHeight = 166
  ClientWidth = 427
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  Scaled = False
  OnActivate = FormActivate
  PixelsPerInch = 96
  TextHeight = 13
  object KsqPanel1: TKsqPanel
    Left = 0
    Top = 0
    Width = 427
    Height = 166
    Align = alClient
    BevelOuter = bvNone
    Color = clWhite
    TabOrder = 0
    Styler = Form_MAIN.KsqPanelStyler1
    object Label_Name: TLabel
      Left = 12
      Top = 14
      Width = 50
      Height = 13
      Caption = 'File Name:'
      Transparent = True
    end
    object Label_Location: TLabel
      Left = 12
      Top = 36
      Width = 66
      Height = 13
      Caption = 'File Location:'
      Transparent = True
    end
    object Label_Attributes: TLabel
      Left = 12
      Top = 60
      Width = 74
      Height = 13
      Caption = 'File Attributes:'
      Transparent = True
    end
    object Label_Size: TLabel
      Left = 12
      Top = 136
      Width = 45
      Height = 13
      Caption = 'File Size:'
      Transparent = True
    end
    object Edit_Name: TEdit
      Left = 100
      Top = 14
      Width = 315
      Height = 16
      BorderStyle = bsNone
      ParentColor = True
      ReadOnly = True
      TabOrder = 0
    end
    object Edit_Location: TEdit
      Left = 100
      Top = 36
      Width = 315
      Height = 16
      BorderStyle = bsNone
      ParentColor = True
      ReadOnly = True
      TabOrder = 1
    end
    object CheckListBox_Fattr: TCheckListBox
      Left = 100
      Top = 58
      Width = 121
      Height = 68
      OnClickCheck = CheckListBox_FattrClickCheck
      ItemHeight = 16
      Items.Strings = (
        'Archive'
        'Hidden'
        'Read Only'
        'System')
      TabOrder = 2
    end
    object Label_Fsize: TLabel
      Left = 100
      Top = 136
      Width = 6
      Height = 13
      Caption = '?'
      Transparent = True
    end
    object BitBtn_Close: TZqXPButton
      Left = 340
      Top = 131
      Width = 75
      Height = 25
      Caption = 'Close'
      Default = True
      ModalResult = 2
      TabOrder = 3
    end
  end
  object KsqFormStyler1: TKsqFormStyler
  end
end

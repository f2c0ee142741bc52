object Form_Settings: TForm_Settings
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Options'
  ClientHeight = 257
  ClientWidth = 540
  Color = clWhite
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object GroupBox_W: TKsqGroupBox
    Left = 8
    Top = 8
    Width = 150
    Height = 142
    Caption = 'Program Options:'
    TabOrder = 0
    object CheckBox_W_ALL: TKsqOfficeCheckBox
      Left = 12
      Top = 20
      Width = 130
      Height = 20
      Caption = 'Program ALL'
      TabOrder = 0
      TabStop = True
      OnClick = CheckBox_W_ALLClick
    end
    object CheckBox_W_CODE: TKsqOfficeCheckBox
      Left = 12
      Top = 44
      Width = 130
      Height = 20
      Caption = 'CODE'
      TabOrder = 1
      TabStop = True
      Checked = True
    end
    object CheckBox_W_DATA: TKsqOfficeCheckBox
      Left = 12
      Top = 68
      Width = 130
      Height = 20
      Caption = 'DATA (EEPROM)'
      TabOrder = 2
      TabStop = True
      Checked = True
    end
    object CheckBox_W_LOCK: TKsqOfficeCheckBox
      Left = 12
      Top = 92
      Width = 130
      Height = 20
      Caption = 'LOCK bits'
      TabOrder = 3
      TabStop = True
      Checked = True
    end
    object CheckBox_W_FUSE: TKsqOfficeCheckBox
      Left = 12
      Top = 116
      Width = 130
      Height = 20
      Caption = 'FUSE bits'
      TabOrder = 4
      TabStop = True
      Checked = True
    end
  end
  object GroupBox_V: TKsqGroupBox
    Left = 164
    Top = 8
    Width = 150
    Height = 142
    Caption = 'Verify Options:'
    TabOrder = 1
    object CheckBox_V_ALL: TKsqOfficeCheckBox
      Left = 12
      Top = 20
      Width = 130
      Height = 20
      Caption = 'Program ALL'
      TabOrder = 0
      TabStop = True
      OnClick = CheckBox_V_ALLClick
    end
    object CheckBox_V_CODE: TKsqOfficeCheckBox
      Left = 12
      Top = 44
      Width = 130
      Height = 20
      Caption = 'CODE'
      TabOrder = 1
      TabStop = True
      Checked = True
    end
    object CheckBox_V_DATA: TKsqOfficeCheckBox
      Left = 12
      Top = 68
      Width = 130
      Height = 20
      Caption = 'DATA (EEPROM)'
      TabOrder = 2
      TabStop = True
      Checked = True
    end
    object CheckBox_V_LOCK: TKsqOfficeCheckBox
      Left = 12
      Top = 92
      Width = 130
      Height = 20
      Caption = 'LOCK bits'
      TabOrder = 3
      TabStop = True
      Checked = True
    end
    object CheckBox_V_FUSE: TKsqOfficeCheckBox
      Left = 12
      Top = 116
      Width = 130
      Height = 20
      Caption = 'FUSE bits'
      TabOrder = 4
      TabStop = True
      Checked = True
    end
  end
  object GroupBox_ADVANCED: TKsqGroupBox
    Left = 320
    Top = 8
    Width = 212
    Height = 142
    Caption = 'Advanced Options:'
    TabOrder = 2
    object CheckBox_VerifyWR: TKsqOfficeCheckBox
      Left = 12
      Top = 20
      Width = 192
      Height = 20
      Caption = 'Verify Writes'
      TabOrder = 0
      TabStop = True
      Checked = True
      ShowHint = True
    end
    object CheckBox_SPIENprg: TKsqOfficeCheckBox
      Left = 12
      Top = 44
      Width = 192
      Height = 20
      Caption = 'Enable SPI FUSE prog.'
      TabOrder = 1
      TabStop = True
    end
    object CheckBox_AutoHEXReload: TKsqOfficeCheckBox
      Left = 12
      Top = 68
      Width = 192
      Height = 20
      Caption = 'Automatic HEX File Reload'
      TabOrder = 2
      TabStop = True
      Checked = True
      ShowHint = True
    end
    object CheckBox_ClrBuffOnLOAD: TKsqOfficeCheckBox
      Left = 12
      Top = 92
      Width = 192
      Height = 20
      Caption = 'Clear Buffers Before Load'
      TabOrder = 3
      TabStop = True
      Checked = True
    end
    object CheckBox_DATApreserve: TKsqOfficeCheckBox
      Left = 12
      Top = 116
      Width = 192
      Height = 20
      Caption = 'Preserve DATA (EEPROM)'
      TabOrder = 4
      TabStop = True
    end
  end
  object KsqGroupBox1: TKsqGroupBox
    Left = 8
    Top = 156
    Width = 524
    Height = 58
    Caption = 'Visual Settings'
    TabOrder = 3
    object CheckBox_HINTSD: TKsqOfficeCheckBox
      Left = 12
      Top = 24
      Width = 150
      Height = 20
      Caption = 'Hints Disabled'
      TabOrder = 0
      TabStop = True
      OnClick = CheckBox_HINTSDClick
    end
    object EllipsLabel1: TEllipsLabel
      Left = 185
      Top = 28
      Width = 40
      Height = 13
      Caption = 'Theme:'
      Transparent = True
    end
    object KsqGlowMenuButton1: TKsqGlowMenuButton
      Left = 230
      Top = 20
      Width = 160
      Height = 27
      Caption = 'Default'
      TabOrder = 1
      TabStop = True
      DropDownMenu = KsqPopupMenu1
      Hint = 'Set application style'
      OfficeHint.Title = 'Visual Style Option'
      OfficeHint.Notes.Strings = (
        'Set Visual style for programmer')
      ShowHint = True
    end
  end
  object Button_Ok: TButton
    Left = 232
    Top = 224
    Width = 75
    Height = 25
    Caption = 'Ok'
    Default = True
    ModalResult = 1
    TabOrder = 4
  end
  object KsqPopupMenu1: TKsqPopupMenu
    object MenuItem_Theme1: TMenuItem
      Tag = 0
      Caption = 'Default'
      OnClick = Office2007LunaClick
    end
    object MenuItem_Theme2: TMenuItem
      Tag = 5
      Caption = 'Office 2007 Luna'
      OnClick = Office2007LunaClick
    end
    object MenuItem_Theme3: TMenuItem
      Tag = 1
      Caption = 'Office 2007 Obsidian'
      OnClick = Office2007LunaClick
    end
    object MenuItem_Theme4: TMenuItem
      Tag = 7
      Caption = 'Office 2007 Silver'
      OnClick = Office2007LunaClick
    end
    object MenuItem_Theme5: TMenuItem
      Tag = 2
      Caption = 'Office 2003 Blue'
      OnClick = Office2007LunaClick
    end
    object MenuItem_Theme6: TMenuItem
      Tag = 3
      Caption = 'Office 2003 Olive'
      OnClick = Office2007LunaClick
    end
    object MenuItem_Theme7: TMenuItem
      Tag = 4
      Caption = 'Office 2003 Silver'
      OnClick = Office2007LunaClick
    end
    object MenuItem_Theme8: TMenuItem
      Tag = 6
      Caption = 'Windows 98'
      OnClick = Office2007LunaClick
    end
  end
  object KsqFormStyler1: TKsqFormStyler
    Style = tsWhidbey
  end
end

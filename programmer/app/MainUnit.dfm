object Form_MAIN: TForm_MAIN
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Korvalis - Quillon Programmer'
  ClientHeight = 446
  ClientWidth = 604
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Menu = MainMenu
  OldCreateOrder = False
  PopupMenu = KsqPopupMenu1
  Position = poDesigned
  OnActivate = FormActivate
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnShow = FormShow
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  TextHeight = 13
  object VmrStatusBar_FileF: TKsqOfficeStatusBar
    Left = 0
    Top = 390
    Width = 604
    Height = 19
    Align = alBottom
    Panels = <
      item
        Text = 'FLASH HEX File:'
        Width = 575
      end
      item
        Enabled = False
        ImageIndex = 0
        OfficeHint.Title = 'USB Device'
        OfficeHint.Notes.Strings = (
          'Show USB Programer connection')
        Style = psImage
        Width = 50
      end>
    Images = ImageList_Usb
    ShowHint = True
    SizeGrip = False
    Styler = KsqOfficeStatusBarOfficeStyler2
    OnMouseUp = VmrStatusBar_FileFMouseUp
    OnPanelClick = VmrStatusBarPanelClick
  end
  object VmrStatusBar_FileE: TKsqOfficeStatusBar
    Left = 0
    Top = 409
    Width = 604
    Height = 19
    Align = alBottom
    Panels = <
      item
        Text = 'EEPROM HEX File:'
        Width = 604
      end>
    SizeGrip = False
    Styler = KsqOfficeStatusBarOfficeStyler2
  end
  object VmrStatusBar: TKsqOfficeStatusBar
    Left = 0
    Top = 428
    Width = 604
    Height = 18
    Align = alBottom
    Panels = <
      item
        Text = 'Device:'
        Width = 180
      end
      item
        Width = 200
      end
      item
        Width = 130
      end>
    ShowHint = True
    SizeGrip = False
    Styler = KsqOfficeStatusBarOfficeStyler2
    OnPanelClick = VmrStatusBarPanelClick
  end
  object Panel_Buttons: TKsqPanel
    Left = 437
    Top = 0
    Width = 167
    Height = 390
    Align = alRight
    Styler = KsqPanelStyler1
    TabOrder = 1
    object Label_Device: TLabel
      Left = 8
      Top = 6
      Width = 34
      Height = 13
      Caption = 'Device'
      Transparent = True
    end
    object ComboBox_MPU: TComboBox
      Left = 8
      Top = 21
      Width = 151
      Height = 22
      DropDownCount = 20
      ItemHeight = 16
      Style = csOwnerDrawFixed
      TabOrder = 0
      OnDrawItem = ComboBox_MPUDrawItem
      OnSelect = ComboBox_MPUSelect
    end
    object Label_Clock: TLabel
      Left = 8
      Top = 48
      Width = 120
      Height = 13
      Caption = 'Device frequency [MHz]'
      Transparent = True
    end
    object ComboBox_MPUclk: TComboBox
      Left = 8
      Top = 63
      Width = 151
      Height = 21
      DropDownCount = 20
      Hint = 'For proper operation, select frequency'#13#10'EQUAL or LESS !!!'
      Items.Strings = (
        ' 1.0'
        ' 2.0'
        ' 4.0'
        ' 6.0'
        ' 8.0'
        ' 10.0'
        ' 11.0592'
        ' 12.0'
        ' 16.0'
        ' 20.0'
        ' 24.0'
        ' 25.0'
        ' 27.0'
        ' 30.0'
        ' 32.0'
        ' 33.0')
      ParentShowHint = False
      ShowHint = True
      Style = csDropDownList
      TabOrder = 1
      OnSelect = ComboBox_MPUclkSelect
    end
    object SpeedButton_RD: TKsqGlowButton
      Left = 8
      Top = 94
      Width = 73
      Height = 27
      Caption = 'Read'
      OfficeHint.Title = 'Read from MCU'
      OfficeHint.Notes.Strings = (
        'With this function you can read code from MCU')
      ShowHint = True
      OnClick = SpeedButton_RDClick
    end
    object SpeedButton_WR: TKsqGlowButton
      Left = 86
      Top = 94
      Width = 73
      Height = 27
      Caption = 'Write'
      OfficeHint.Title = 'Write Code'
      OfficeHint.Notes.Strings = (
        'Write your code into MCU')
      ShowHint = True
      OnClick = SpeedButton_WRClick
    end
    object SpeedButton_VERIFY: TKsqGlowButton
      Left = 8
      Top = 125
      Width = 73
      Height = 27
      Caption = 'Verify'
      OfficeHint.Title = 'Verify'
      OfficeHint.Notes.Strings = (
        'Verify Programing')
      ShowHint = True
      OnClick = SpeedButton_VERIFYClick
    end
    object SpeedButton_ERASE: TKsqGlowButton
      Left = 86
      Top = 125
      Width = 73
      Height = 27
      Caption = 'Erase'
      OfficeHint.Title = 'Erase'
      OfficeHint.Notes.Strings = (
        'Erase your MCU')
      ShowHint = True
      OnClick = SpeedButton_ERASEClick
    end
    object GroupBox_F: TKsqGroupBox
      Left = 8
      Top = 158
      Width = 151
      Height = 68
      Caption = 'CODE'
      TabOrder = 2
      object SpeedButton_HEXloadF: TKsqGlowButton
        Left = 6
        Top = 18
        Width = 45
        Height = 21
        Caption = 'Load'
        OnClick = SpeedButton_HEXloadFClick
      end
      object SpeedButton_HEXreloadF: TKsqGlowButton
        Left = 53
        Top = 18
        Width = 45
        Height = 21
        Caption = 'Reload'
        Enabled = False
        OnClick = SpeedButton_HEXreloadFClick
      end
      object SpeedButton_HEXsaveF: TKsqGlowButton
        Left = 100
        Top = 18
        Width = 45
        Height = 21
        Caption = 'Save'
        OnClick = SpeedButton_HEXsaveFClick
      end
      object SpeedButton_CODE: TKsqGlowButton
        Left = 6
        Top = 42
        Width = 139
        Height = 21
        Caption = 'CODE'
        Tag = -1
        OfficeHint.Title = 'Code'
        OfficeHint.Notes.Strings = (
          'CODE Buffer Map')
        ShowHint = True
        OnClick = SpeedButton_CODEClick
      end
    end
    object GroupBox_E: TKsqGroupBox
      Left = 8
      Top = 230
      Width = 151
      Height = 68
      Caption = 'DATA (EE)'
      TabOrder = 3
      object SpeedButton_HEXloadE: TKsqGlowButton
        Left = 6
        Top = 18
        Width = 45
        Height = 21
        Caption = 'Load'
        OnClick = SpeedButton_HEXloadEClick
      end
      object SpeedButton_HEXreloadE: TKsqGlowButton
        Left = 53
        Top = 18
        Width = 45
        Height = 21
        Caption = 'Reload'
        Enabled = False
        OnClick = SpeedButton_HEXreloadEClick
      end
      object SpeedButton_HEXsaveE: TKsqGlowButton
        Left = 100
        Top = 18
        Width = 45
        Height = 21
        Caption = 'Save'
        OnClick = SpeedButton_HEXsaveEClick
      end
      object SpeedButton_DATA: TKsqGlowButton
        Left = 6
        Top = 42
        Width = 139
        Height = 21
        Caption = 'DATA'
        Tag = -1
        OfficeHint.Title = 'DATA'
        OfficeHint.Notes.Strings = (
          'DATA Buffer Map')
        ShowHint = True
        OnClick = SpeedButton_DATAClick
      end
    end
    object SpeedButton_Options: TKsqGlowButton
      Left = 8
      Top = 304
      Width = 151
      Height = 27
      Caption = 'Options'
      OfficeHint.Title = 'Options Menu'
      OfficeHint.Notes.Strings = (
        'Open Options Menu')
      ShowHint = True
      OnClick = SpeedButton_OptionsClick
    end
    object Label_PROGRESS: TLabel
      Left = 8
      Top = 338
      Width = 47
      Height = 13
      Caption = 'Progress:'
      Transparent = True
    end
    object Gauge: TKsqProgressBar
      Left = 8
      Top = 354
      Width = 151
      Height = 20
      Hint = 'Progress of Action'
      ParentShowHint = False
      ShowHint = True
      ShowBorder = True
      Position = 0
    end
  end
  object KsqPanel1: TKsqPanel
    Left = 0
    Top = 0
    Width = 437
    Height = 390
    Align = alClient
    Color = clWhite
    Styler = KsqPanelStyler1
    TabOrder = 0
  end
  object MainMenu: TKsqMainMenu
    MenuStyler = KsqMenuOfficeStyler1
    ShowNotes = False
    object MenuItem_File: TMenuItem
      Caption = 'File'
      object MenuItem_LoadHEX: TMenuItem
        Caption = 'Load HEX'
        ShortCut = 16463
        OnClick = SpeedButton_HEXloadFClick
      end
      object MenuItem_SaveHEX: TMenuItem
        Caption = 'Save HEX'
        ShortCut = 16467
        OnClick = SpeedButton_HEXsaveFClick
      end
      object MenuItem_FileSep1: TMenuItem
        Caption = '-'
      end
      object MenuItem_FlashReload: TMenuItem
        Caption = '&FLASH Reload'
        object MenuItem_HistF1: TMenuItem
          Caption = '1 -'
          Tag = 1
          Visible = False
        end
        object MenuItem_HistF2: TMenuItem
          Caption = '2 -'
          Tag = 2
          Visible = False
        end
        object MenuItem_HistF3: TMenuItem
          Caption = '3 -'
          Tag = 3
          Visible = False
        end
        object MenuItem_HistF4: TMenuItem
          Caption = '4 -'
          Tag = 4
          Visible = False
        end
        object MenuItem_HistF5: TMenuItem
          Caption = '5 -'
          Tag = 5
          Visible = False
        end
        object MenuItem_HistF6: TMenuItem
          Caption = '6 -'
          Tag = 6
          Visible = False
        end
        object MenuItem_HistF7: TMenuItem
          Caption = '7 -'
          Tag = 7
          Visible = False
        end
        object MenuItem_HistF8: TMenuItem
          Caption = '8 -'
          Tag = 8
          Visible = False
        end
        object MenuItem_HistF9: TMenuItem
          Caption = '9 -'
          Tag = 9
          Visible = False
        end
        object MenuItem_HistF10: TMenuItem
          Caption = '10 -'
          Tag = 10
          Visible = False
        end
        object MenuItem_HistFSep: TMenuItem
          Caption = '-'
        end
        object MenuItem_ClearHistF: TMenuItem
          Caption = '&Clear History'
          OnClick = MenuItem_ClearHistFClick
        end
      end
      object MenuItem_EepromReload: TMenuItem
        Caption = 'EEPROM Reload'
        object MenuItem_HistE1: TMenuItem
          Caption = '1 -'
          Tag = 1
          Visible = False
        end
        object MenuItem_HistE2: TMenuItem
          Caption = '2 -'
          Tag = 2
          Visible = False
        end
        object MenuItem_HistE3: TMenuItem
          Caption = '3 -'
          Tag = 3
          Visible = False
        end
        object MenuItem_HistE4: TMenuItem
          Caption = '4 -'
          Tag = 4
          Visible = False
        end
        object MenuItem_HistE5: TMenuItem
          Caption = '5 -'
          Tag = 5
          Visible = False
        end
        object MenuItem_HistE6: TMenuItem
          Caption = '6 -'
          Tag = 6
          Visible = False
        end
        object MenuItem_HistE7: TMenuItem
          Caption = '7 -'
          Tag = 7
          Visible = False
        end
        object MenuItem_HistE8: TMenuItem
          Caption = '8 -'
          Tag = 8
          Visible = False
        end
        object MenuItem_HistE9: TMenuItem
          Caption = '9 -'
          Tag = 9
          Visible = False
        end
        object MenuItem_HistE10: TMenuItem
          Caption = '10 -'
          Tag = 10
          Visible = False
        end
        object MenuItem_HistESep: TMenuItem
          Caption = '-'
        end
        object MenuItem_ClearHistE: TMenuItem
          Caption = '&Clear History'
          OnClick = MenuItem_ClearHistEClick
        end
      end
      object MenuItem_FileSep2: TMenuItem
        Caption = '-'
      end
      object MenuItem_Info: TMenuItem
        Caption = '&Info'
        OnClick = MenuItem_InfoClick
      end
      object MenuItem_FileSep3: TMenuItem
        Caption = '-'
      end
      object MenuItem_Exit: TMenuItem
        Caption = '&Exit'
        OnClick = MenuItem_ExitClick
      end
    end
    object MenuItem_Device: TMenuItem
      Caption = 'Device'
      object MenuItem_Read: TMenuItem
        Caption = 'Read'
        OnClick = MenuItem_ReadClick
      end
      object MenuItem_Write: TMenuItem
        Caption = 'Write'
        OnClick = MenuItem_WriteClick
      end
      object MenuItem_Verify: TMenuItem
        Caption = 'Verify'
        OnClick = MenuItem_VerifyClick
      end
      object MenuItem_Blank: TMenuItem
        Caption = 'Blank'
      end
      object MenuItem_Erase: TMenuItem
        Caption = 'Erase'
        OnClick = MenuItem_EraseClick
      end
    end
    object MenuItem_Buffer: TMenuItem
      Caption = 'Buffer'
      object MenuItem_BufferEraseAll: TMenuItem
        Caption = 'Erase All'
        OnClick = MenuItem_BufferEraseAllClick
      end
      object MenuItem_BufferEraseCODE: TMenuItem
        Caption = 'Erase CODE'
        OnClick = MenuItem_BufferEraseCODEClick
      end
      object MenuItem_BufferEraseDATA: TMenuItem
        Caption = 'Erase DATA'
        OnClick = MenuItem_BufferEraseDATAClick
      end
      object MenuItem_BufferSep: TMenuItem
        Caption = '-'
      end
      object MenuItem_BufferRandomAll: TMenuItem
        Caption = 'Randomize All'
        OnClick = MenuItem_BufferRandomAllClick
      end
      object MenuItem_BufferRandomCODE: TMenuItem
        Caption = 'Randomize CODE'
        OnClick = MenuItem_BufferRandomCODEClick
      end
      object MenuItem_BufferRandomDATA: TMenuItem
        Caption = 'Randomize DATA'
        OnClick = MenuItem_BufferRandomDATAClick
      end
    end
    object MenuItem_Windows: TMenuItem
      Caption = 'Windows'
      object MenuItem_CODE: TMenuItem
        Caption = 'CODE View'
        OnClick = MenuItem_CODEClick
      end
      object MenuItem_DATA: TMenuItem
        Caption = 'DATA (EE) View'
        OnClick = MenuItem_DATAClick
      end
    end
    object MenuItem_USB: TMenuItem
      Caption = 'USB'
      object MenuItem_USBshowdev: TMenuItem
        Caption = 'Show Devices'
        OnClick = MenuItem_USBshowdevClick
      end
      object MenuItem_USBsyslog: TMenuItem
        Caption = 'Driver Messages'
        OnClick = MenuItem_USBsyslogClick
      end
    end
    object MenuItem_About: TMenuItem
      Caption = 'About'
      OnClick = MenuItem_AboutClick
    end
    object MenuItem_History: TMenuItem
      Caption = 'History'
      OnClick = MenuItem_HistoryClick
    end
  end
  object KsqPopupMenu1: TKsqPopupMenu
    MenuStyler = KsqMenuOfficeStyler1
    object PopupItem_LoadF: TMenuItem
      Caption = '&Load HEX (CODE)'
      OnClick = SpeedButton_HEXloadFClick
    end
    object PopupItem_LoadE: TMenuItem
      Caption = 'Load HEX (DATA)'
      OnClick = SpeedButton_HEXloadEClick
    end
    object PopupItem_Sep1: TMenuItem
      Caption = '-'
    end
    object PopupItem_SaveF: TMenuItem
      Caption = '&Save HEX (CODE)'
      OnClick = SpeedButton_HEXsaveFClick
    end
    object PopupItem_SaveE: TMenuItem
      Caption = 'Save HEX (DATA)'
      OnClick = SpeedButton_HEXsaveEClick
    end
    object PopupItem_Sep2: TMenuItem
      Caption = '-'
    end
    object PopupItem_ReloadF: TMenuItem
      Caption = '&Reload HEX (CODE)'
      OnClick = SpeedButton_HEXreloadFClick
    end
    object PopupItem_ReloadE: TMenuItem
      Caption = 'Reload HEX (DATA)'
      OnClick = SpeedButton_HEXreloadEClick
    end
    object PopupItem_Sep3: TMenuItem
      Caption = '-'
    end
    object PopupItem_Read: TMenuItem
      Caption = 'R&ead'
      OnClick = MenuItem_ReadClick
    end
    object PopupItem_Write: TMenuItem
      Caption = '&Write'
      OnClick = MenuItem_WriteClick
    end
    object PopupItem_Verify: TMenuItem
      Caption = '&Verify'
      OnClick = MenuItem_VerifyClick
    end
    object PopupItem_Blank: TMenuItem
      Caption = '&Blank'
    end
    object PopupItem_Sep4: TMenuItem
      Caption = '-'
    end
    object PopupItem_Exit: TMenuItem
      Caption = 'E&xit'
      OnClick = MenuItem_ExitClick
    end
  end
  object HexFOpenDialog: TOpenDialog
    DefaultExt = 'HEX'
    Filter = 'HEX Files|*.HEX|All Files|*.*'
    Options = [ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing]
  end
  object HexFSaveDialog: TSaveDialog
    DefaultExt = 'HEX'
    Filter = 'HEX Files|*.HEX|EEPROM HEX Files|*.IHEX|All Files|*.*'
    Options = [ofOverwritePrompt, ofPathMustExist, ofEnableSizing]
  end
  object HexEOpenDialog: TOpenDialog
    DefaultExt = 'IHEX'
    Filter = 'EEPROM HEX Files|*.IHEX|HEX Files|*.HEX|All Files|*.*'
    Options = [ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing]
  end
  object HexESaveDialog: TSaveDialog
    DefaultExt = 'IHEX'
    Filter = 'EEPROM HEX Files|*.IHEX|HEX Files|*.HEX|All Files|*.*'
    Options = [ofOverwritePrompt, ofPathMustExist, ofEnableSizing]
  end
  object ApplicationEvents: TApplicationEvents
    OnMessage = ApplicationEventsMessage
  end
  object ZqAppIniFileStorage: TZqAppIniFileStorage
    FileName = 'MCU Settings.INI'
  end
  object KsqMenuOfficeStyler1: TKsqMenuOfficeStyler
  end
  object KsqOfficeStatusBarOfficeStyler2: TKsqOfficeStatusBarOfficeStyler
  end
  object KsqPanelStyler1: TKsqPanelStyler
  end
  object KsqOfficeHint1: TKsqOfficeHint
    HintHelpText = 'Press F1 for more help'
  end
  object KsqFormStyler1: TKsqFormStyler
    Style = tsWhidbey
  end
  object ImageList_Usb: TImageList
  end
end

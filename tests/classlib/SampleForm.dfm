object SampleForm: TSampleForm
  Left = 200
  Top = 120
  BorderStyle = bsDialog
  Caption = 'Programmer'
  ClientHeight = 240
  ClientWidth = 360
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Menu = MainMenu
  OnCreate = FormCreate
  Position = poDesigned
  PixelsPerInch = 96
  TextHeight = 13
  object NameLabel: TLabel
    Left = 12
    Top = 14
    Width = 31
    Height = 13
    Caption = '&Name:'
    FocusControl = NameEdit
  end
  object NameEdit: TEdit
    Left = 80
    Top = 10
    Width = 160
    Height = 21
    TabOrder = 0
    Text = 'Bench 1'
    OnChange = NameEditChange
  end
  object ChipCombo: TComboBox
    Left = 80
    Top = 38
    Width = 160
    Height = 21
    Style = csDropDownList
    ItemIndex = 1
    TabOrder = 1
    Items.Strings = (
      'KV200'
      'KV240'
      'KV320')
  end
  object VerifyCheck: TCheckBox
    Left = 80
    Top = 66
    Width = 120
    Height = 17
    Caption = '&Verify after writing'
    Checked = True
    State = cbChecked
    TabOrder = 2
  end
  object OptionsGroup: TGroupBox
    Left = 250
    Top = 6
    Width = 100
    Height = 80
    Caption = 'Speed'
    TabOrder = 3
    object FastRadio: TRadioButton
      Left = 10
      Top = 22
      Width = 80
      Height = 17
      Caption = '&Fast'
      TabOrder = 0
    end
    object SafeRadio: TRadioButton
      Left = 10
      Top = 46
      Width = 80
      Height = 17
      Caption = '&Safe'
      Checked = True
      TabOrder = 1
      TabStop = True
    end
  end
  object LogList: TListBox
    Left = 12
    Top = 94
    Width = 338
    Height = 100
    ItemHeight = 13
    TabOrder = 4
  end
  object ButtonPanel: TPanel
    Left = 0
    Top = 200
    Width = 360
    Height = 40
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 5
    object RunButton: TButton
      Left = 12
      Top = 8
      Width = 75
      Height = 25
      Action = RunAction
      TabOrder = 0
    end
    object OkButton: TButton
      Left = 190
      Top = 8
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'OK'
      Default = True
      ModalResult = 1
      TabOrder = 1
    end
    object CancelButton: TButton
      Left = 274
      Top = 8
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
      TabOrder = 2
    end
  end
  object MainMenu: TMainMenu
    object FileItem: TMenuItem
      Caption = '&File'
      object RunItem: TMenuItem
        Action = RunAction
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        ShortCut = 16472
        OnClick = ExitItemClick
      end
    end
  end
  object Actions: TActionList
    object RunAction: TAction
      Caption = '&Run'
      ShortCut = 120
      OnExecute = RunActionExecute
    end
  end
end

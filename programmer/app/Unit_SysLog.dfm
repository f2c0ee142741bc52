object Form_SysLog: TForm_SysLog
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Driver Messages and Errors'
  ClientHeight = 314
  ClientWidth = 633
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
  object ListView_Sys: TListView
    Left = 8
    Top = 8
    Width = 617
    Height = 265
    Columns = <
      item
        Caption = 'Type'
        Width = 70
      end
      item
        Caption = 'Date'
        Width = 70
      end
      item
        Caption = 'Time'
        Width = 60
      end
      item
        Caption = 'Source'
        Width = 70
      end
      item
        Caption = 'Category'
        Width = 55
      end
      item
        Caption = 'Event'
        Width = 60
      end
      item
        Caption = 'User'
        Width = 100
      end
      item
        Caption = 'Computer'
        Width = 120
      end>
    GridLines = True
    ReadOnly = True
    RowSelect = True
    SortType = stText
    TabOrder = 0
    ViewStyle = vsReport
  end
  object ZqXPButton_Send: TKsqGlowButton
    Left = 8
    Top = 281
    Width = 75
    Height = 25
    Caption = 'Send'
    TabOrder = 1
    OnClick = ZqXPButton_SendClick
  end
  object ZqXPButton_Refresh: TKsqGlowButton
    Left = 469
    Top = 281
    Width = 75
    Height = 25
    Caption = 'Refresh'
    TabOrder = 2
    OnClick = ZqXPButton_RefreshClick
  end
  object ZqXPButton_Cancel: TKsqGlowButton
    Left = 550
    Top = 281
    Width = 75
    Height = 25
    Caption = 'Close'
    Default = True
    TabOrder = 3
    OnClick = ZqXPButton_CancelClick
  end
  object ZqNTEventLog: TZqNTEventLog
  end
  object ZqZlibMultiple: TZqZlibMultiple
  end
  object KsqFormStyler1: TKsqFormStyler
  end
end

object Form_Changes: TForm_Changes
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Changes'
  ClientHeight = 308
  ClientWidth = 527
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  FormStyle = fsStayOnTop
  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  TextHeight = 13
  object Memo_Changes: TMemo
    Left = 0
    Top = 0
    Width = 527
    Height = 308
    Align = alClient
    Lines.Strings = (
      'v2.10'
      '----------------------------------------------------------------' +
        '---------'
      '- New Design'
      '- New Popup Menu'
      ''
      'v2.09'
      '----------------------------------------------------------------' +
        '---------'
      '- Added: KV270'
      '- Added: KV350, KV360'
      ''
      'v2.08'
      '----------------------------------------------------------------' +
        '---------'
      '- New command line parmeters:'
      '  M"<Hex file>" Load EEPROM Data'
      '  C"<Hz>" MCU Frequency in [Hz]'
      ''
      'v2.07'
      '----------------------------------------------------------------' +
        '---------'
      '- Support for 64-bit OS Enviroment and Driver.'
      '- New Drivers Error Log Capability.'
      '- Programmer Brown-out detection'
      ''
      'v2.06'
      '----------------------------------------------------------------' +
        '---------'
      '- Fixed: Programming Lock Bits in KV200, KV210, KV240.'
      '- Added: KV250, KV260'
      '- Added: KV320, KV330, KV340'
      '- Added: KV300, KV310'
      ''
      'v2.01.05.2006'
      '----------------------------------------------------------------' +
        '---------'
      '- Fixed: programming of the maker'#39's development board'
      ''
      'v2.01.03.2006'
      '----------------------------------------------------------------' +
        '---------'
      '- Support for new hardware version (USB bandwidth issue).'
      ''
      'v.2.21.12.2005'
      '----------------------------------------------------------------' +
        '---------'
      '- Fixed: Interaction with Compilers - cursor issue.'
      ''
      'v.2.04.11.2005'
      '----------------------------------------------------------------' +
        '---------'
      '- Some changes in program design'
      '- SPI bit programming enabled for KV240'
      ''
      'v.2.12.10.2005'
      '----------------------------------------------------------------' +
        '---------'
      '- Added: KV240')
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 0
  end
end

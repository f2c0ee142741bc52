object RibbonSampleForm: TRibbonSampleForm
  Left = 20
  Top = 20
  Width = 820
  Height = 420
  Caption = 'Blink.asm - Quillon'
  Color = 16115934
  Position = poDesigned
end

object DataModule1: TDataModule1
  OldCreateOrder = False
  Left = 285
  Top = 161
  Height = 150
  Width = 215
  object ImageList1: TImageList
    Left = 24
    Top = 16
  end
  object ActionList1: TActionList
    Images = ImageList1
    Left = 96
    Top = 16
    object actRefresh: TAction
      Caption = '&Refresh'
      Hint = 'Refresh|Reads the status of every file again'
      ImageIndex = 0
      ShortCut = 116
      OnExecute = actRefreshExecute
    end
  end
end

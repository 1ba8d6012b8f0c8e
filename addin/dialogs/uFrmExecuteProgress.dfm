inherited FrmExecuteProgress: TFrmExecuteProgress
  Caption = 'Please wait...'
  ClientHeight = 121
  ClientWidth = 408
  object aniCopying: TAnimate
    Left = 13
    Top = 7
    Width = 272
    Height = 60
    CommonAVI = aviCopyFile
  end
  object lblStatus: TLabel
    Left = 13
    Top = 73
    Width = 386
    Height = 13
    AutoSize = False
    Caption = 'Status'
  end
  inherited btnCancel: TButton
    Left = 328
    Top = 92
    Width = 74
    Height = 23
  end
end

inherited FrmOpenDialog: TFrmOpenDialog
  BorderStyle = bsNone
  Caption = ''
  ClientHeight = 36
  ClientWidth = 417
  Position = poDesigned
  object bvlTopLine: TBevel
    Left = 8
    Top = 0
    Width = 401
    Height = 8
    Shape = bsTopLine
  end
  object lblOpenFromSS: TLabel
    Left = 16
    Top = 14
    Caption = 'Open a project or file from source code control'
  end
  object btnSourceSafe: TButton
    Left = 311
    Top = 8
    Width = 95
    Height = 25
    Caption = '&Source Control...'
    TabOrder = 0
    OnClick = btnSourceSafeClick
  end
end

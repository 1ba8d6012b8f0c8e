inherited FrmCancel: TFrmCancel
  BorderStyle = bsDialog
  Caption = 'Please wait...'
  ClientHeight = 121
  ClientWidth = 279
  object btnCancel: TButton
    Left = 92
    Top = 40
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 0
    OnClick = btnCancelClick
  end
end

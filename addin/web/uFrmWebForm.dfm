inherited FrmWebForm: TFrmWebForm
  BorderStyle = bsDialog
  Caption = 'Quillbridge'
  ClientHeight = 120
  ClientWidth = 400
  object lblEmail: TLabel
    Left = 8
    Top = 12
    Width = 80
    Height = 13
    Caption = '&Email:'
    FocusControl = edEmail
  end
  object lblName: TLabel
    Left = 8
    Top = 40
    Width = 80
    Height = 13
    Caption = '&Name'
    FocusControl = edName
  end
  object edEmail: TEdit
    Left = 96
    Top = 8
    Width = 296
    Height = 21
    TabOrder = 10
  end
  object edName: TEdit
    Left = 96
    Top = 36
    Width = 296
    Height = 21
    TabOrder = 11
  end
  object btnSubmit: TButton
    Left = 236
    Top = 88
    Width = 75
    Height = 25
    Caption = '&Submit'
    Default = True
    TabOrder = 12
    OnClick = btnSubmitClick
  end
  object btnCancel: TButton
    Left = 317
    Top = 88
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 13
  end
end

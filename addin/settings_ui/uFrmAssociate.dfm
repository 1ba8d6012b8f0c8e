inherited FrmAssociate: TFrmAssociate
  BorderStyle = bsDialog
  Caption = 'Associate'
  ClientHeight = 130
  ClientWidth = 330
  OnShow = FormShow
  object lblAssociate: TLabel
    Left = 8
    Top = 12
    Caption = 'Associate:'
  end
  object lblMain: TLabel
    Left = 72
    Top = 12
    Caption = '.pas'
  end
  object lblWith: TLabel
    Left = 8
    Top = 40
    Caption = '&With:'
    FocusControl = edAssoc
  end
  object edAssoc: TEdit
    Left = 72
    Top = 36
    Width = 250
    Height = 21
    HelpContext = 2
    TabOrder = 0
    OnChange = edAssocChange
  end
  object lblExampleCaption: TLabel
    Left = 8
    Top = 68
    Caption = 'Example:'
  end
  object lblAssocExample: TLabel
    Left = 72
    Top = 68
    Caption = 'Form1.pas will be associated with Form1.dfm'
  end
  object btnOK: TButton
    Left = 166
    Top = 98
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object btnCancel: TButton
    Left = 247
    Top = 98
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
end

inherited FrmSuggestion: TFrmSuggestion
  Caption = 'Feature Suggestion'
  ClientHeight = 330
  object lblCategory: TLabel
    Left = 8
    Top = 12
    Width = 80
    Height = 13
    Caption = '&Category:'
    FocusControl = cboxCategory
  end
  object lblSubject: TLabel
    Left = 8
    Top = 40
    Width = 80
    Height = 13
    Caption = 'Su&bject'
    FocusControl = edSubject
  end
  object lblSuggestion: TLabel
    Left = 8
    Top = 68
    Width = 80
    Height = 13
    Caption = 'Su&ggestion:'
    FocusControl = memSuggestion
  end
  object cboxCategory: TComboBox
    Left = 96
    Top = 8
    Width = 296
    Height = 21
    Style = csDropDownList
    TabOrder = 0
    Items.Strings = (
      'Product Features'
      'Web Site')
  end
  object edSubject: TEdit
    Left = 96
    Top = 36
    Width = 296
    Height = 21
    TabOrder = 1
  end
  object memSuggestion: TMemo
    Left = 96
    Top = 64
    Width = 296
    Height = 150
    ScrollBars = ssVertical
    TabOrder = 2
  end
  inherited lblEmail: TLabel
    Top = 226
  end
  inherited lblName: TLabel
    Top = 254
  end
  inherited edEmail: TEdit
    Top = 222
  end
  inherited edName: TEdit
    Top = 250
  end
  inherited btnSubmit: TButton
    Top = 296
  end
  inherited btnCancel: TButton
    Top = 296
  end
end

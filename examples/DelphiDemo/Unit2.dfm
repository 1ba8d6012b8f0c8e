inherited Form2: TForm2
  Caption = 'Quillbridge demo (inherited)'
  PixelsPerInch = 96
  TextHeight = 13
  object Bevel1: TBevel [0]
    Left = 8
    Top = 284
    Width = 403
    Height = 2
    Shape = bsTopLine
  end
  inherited Button1: TButton
    Caption = 'Check &Out'
    OnClick = Button1Click
  end
  inherited Panel1: TPanel
    inherited CheckBox1: TCheckBox
      Checked = False
      State = cbUnchecked
    end
  end
  object Button2: TButton
    Left = 336
    Top = 290
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Close'
    ModalResult = 2
    TabOrder = 5
    OnClick = Button2Click
  end
end

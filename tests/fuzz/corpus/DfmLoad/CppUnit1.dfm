object Form1: TForm1
  Left = 250
  Top = 140
  Width = 320
  Height = 120
  Caption = 'Quillbridge C++ demo'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 48
    Width = 32
    Height = 13
    Caption = 'Hello'
  end
  object Edit1: TEdit
    Left = 8
    Top = 12
    Width = 201
    Height = 21
    TabOrder = 0
    Text = 'world'
  end
  object Button1: TButton
    Left = 224
    Top = 10
    Width = 75
    Height = 25
    Caption = '&Greet'
    TabOrder = 1
    OnClick = Button1Click
  end
end

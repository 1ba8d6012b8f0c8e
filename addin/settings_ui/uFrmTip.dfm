inherited FrmTip: TFrmTip
  BorderIcons = []
  BorderStyle = bsDialog
  Caption = 'Quillbridge'
  ClientHeight = 233
  ClientWidth = 400
  object pnlFrame: TPanel
    Left = 8
    Top = 8
    Width = 384
    Height = 184
    BevelOuter = bvLowered
    TabOrder = 0
    object pnlWhite: TPanel
      Left = 1
      Top = 1
      Width = 382
      Height = 182
      Align = alClient
      BevelOuter = bvNone
      Color = clWhite
      TabOrder = 0
      object pnlStripe: TPanel
        Left = 0
        Top = 0
        Width = 56
        Height = 182
        Align = alLeft
        BevelOuter = bvNone
        Color = clGray
        TabOrder = 0
        object imgBulb: TImage
          Left = 12
          Top = 12
          Width = 32
          Height = 32
        end
      end
      object lblDidYou: TLabel
        Left = 68
        Top = 12
        Width = 300
        Height = 22
        AutoSize = False
        Caption = 'Did you know...'
        Font.Color = clBlack
        Font.Height = -19
        Font.Name = 'Times New Roman'
        Font.Style = [fsBold]
        ParentFont = False
        Transparent = True
      end
      object bvlLine: TBevel
        Left = 68
        Top = 40
        Width = 300
        Height = 1
        Shape = bsTopLine
      end
      object lblTip: TLabel
        Left = 68
        Top = 50
        Width = 300
        Height = 122
        AutoSize = False
        Font.Color = clBlack
        Font.Height = -13
        Font.Name = 'Arial'
        ParentFont = False
        Transparent = True
        WordWrap = True
      end
    end
  end
  object btnAdvanced: TButton
    Left = 216
    Top = 200
    Width = 85
    Height = 25
    Caption = 'Advanced'
    Font.Color = clYellow
    ParentFont = False
    TabOrder = 1
    OnClick = btnAdvancedClick
  end
  object btnClose: TButton
    Left = 308
    Top = 200
    Width = 85
    Height = 25
    Cancel = True
    Caption = 'Close'
    Default = True
    ModalResult = 2
    TabOrder = 2
  end
end

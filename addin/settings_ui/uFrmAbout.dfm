inherited FrmAbout: TFrmAbout
  BorderIcons = []
  BorderStyle = bsNone
  Caption = 'About Quillbridge'
  ClientHeight = 220
  ClientWidth = 360
  KeyPreview = True
  OnKeyDown = FormKeyDown
  object imgAbout: TImage
    Left = 0
    Top = 0
    Width = 360
    Height = 220
    Align = alClient
  end
  object lblProduct: TLabel
    Left = 16
    Top = 12
    Width = 200
    Height = 30
    AutoSize = False
    Caption = 'Quillbridge'
    Font.Color = clWhite
    Font.Height = -20
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentFont = False
    Transparent = True
  end
  object LabelDescription: TLabel
    Left = 16
    Top = 50
    Caption = 'Source Control Integration for Delphi and C++ Builder'
    Font.Color = clWhite
    ParentFont = False
    Transparent = True
  end
  object lblIDE: TLabel
    Left = 16
    Top = 74
    Caption = 'IDE:'
    Font.Color = clWhite
    ParentFont = False
    Transparent = True
  end
  object lblVersion: TLabel
    Left = 16
    Top = 92
    Caption = 'Build:'
    Font.Color = clWhite
    ParentFont = False
    Transparent = True
  end
  object lblEmailCaption: TLabel
    Left = 16
    Top = 120
    Caption = 'Email:'
    Font.Color = clWhite
    ParentFont = False
    Transparent = True
  end
  object lblEmail: TLabel
    Left = 76
    Top = 120
    Cursor = crHandPoint
    Caption = 'support@quillbridge.example'
    Font.Color = clBlue
    Font.Style = [fsUnderline]
    ParentFont = False
    Transparent = True
    OnClick = lblEmailClick
  end
  object lblWebSiteCaption: TLabel
    Left = 16
    Top = 138
    Caption = 'Web Site:'
    Font.Color = clWhite
    ParentFont = False
    Transparent = True
  end
  object lblWebSite: TLabel
    Left = 76
    Top = 138
    Cursor = crHandPoint
    Caption = 'https://www.quillbridge.example/'
    Font.Color = clBlue
    Font.Style = [fsUnderline]
    ParentFont = False
    Transparent = True
    OnClick = lblWebSiteClick
  end
  object bvlLine: TBevel
    Left = 16
    Top = 166
    Width = 328
    Height = 2
    Shape = bsTopLine
  end
  object lblOk: TLabel
    Left = 316
    Top = 180
    Cursor = crHandPoint
    Caption = 'OK'
    Font.Color = clWhite
    Font.Style = [fsBold]
    ParentFont = False
    Transparent = True
    OnClick = lblOkClick
  end
end

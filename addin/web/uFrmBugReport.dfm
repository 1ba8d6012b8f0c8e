inherited FrmBugReport: TFrmBugReport
  BorderIcons = [biSystemMenu, biMaximize]
  BorderStyle = bsSizeable
  Caption = 'Bug Report'
  ClientHeight = 400
  Constraints.MaxHeight = 420
  object lblVersion: TLabel
    Left = 8
    Top = 12
    Width = 80
    Height = 13
    Caption = '&Version:'
    FocusControl = edVersion
  end
  object lblBuild: TLabel
    Left = 8
    Top = 40
    Width = 80
    Height = 13
    Caption = '&Build number:'
    FocusControl = edBuild
  end
  object lblProvider: TLabel
    Left = 8
    Top = 68
    Width = 80
    Height = 13
    Caption = '&Provider:'
    FocusControl = edProvider
  end
  object lblPlatform: TLabel
    Left = 8
    Top = 96
    Width = 80
    Height = 13
    Caption = '&Platform:'
    FocusControl = edPlatform
  end
  object lblBriefDescr: TLabel
    Left = 8
    Top = 124
    Width = 80
    Height = 13
    Caption = 'Brief &Description:'
    FocusControl = edBriefDescr
  end
  object lblSteps: TLabel
    Left = 8
    Top = 152
    Width = 80
    Height = 13
    Caption = 'Detaild Description:'
    FocusControl = memSteps
  end
  object lblErrorMsg: TLabel
    Left = 8
    Top = 236
    Width = 80
    Height = 26
    Caption = '&Error Message (Translated to English):'
    FocusControl = memErrorMsg
    WordWrap = True
  end
  object edVersion: TEdit
    Left = 96
    Top = 8
    Width = 296
    Height = 21
    ReadOnly = True
    TabOrder = 0
  end
  object edBuild: TEdit
    Left = 96
    Top = 36
    Width = 296
    Height = 21
    ReadOnly = True
    TabOrder = 1
  end
  object edProvider: TEdit
    Left = 96
    Top = 64
    Width = 296
    Height = 21
    ReadOnly = True
    TabOrder = 2
  end
  object edPlatform: TEdit
    Left = 96
    Top = 92
    Width = 296
    Height = 21
    ReadOnly = True
    TabOrder = 3
  end
  object edBriefDescr: TEdit
    Left = 96
    Top = 120
    Width = 296
    Height = 21
    TabOrder = 4
  end
  object memSteps: TMemo
    Left = 96
    Top = 148
    Width = 296
    Height = 80
    ScrollBars = ssVertical
    TabOrder = 5
  end
  object memErrorMsg: TMemo
    Left = 96
    Top = 236
    Width = 296
    Height = 60
    ScrollBars = ssVertical
    TabOrder = 6
  end
  inherited lblEmail: TLabel
    Top = 308
  end
  inherited lblName: TLabel
    Top = 336
  end
  inherited edEmail: TEdit
    Top = 304
  end
  inherited edName: TEdit
    Top = 332
  end
  inherited btnSubmit: TButton
    Top = 368
  end
  inherited btnCancel: TButton
    Top = 368
  end
end

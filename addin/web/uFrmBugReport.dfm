inherited FrmBugReport: TFrmBugReport
  BorderIcons = [biSystemMenu, biMaximize]
  BorderStyle = bsSizeable
  Caption = 'Bug Report'
  ClientHeight = 400
  ClientWidth = 408
  Constraints.MaxHeight = 420
  object lblVersion: TLabel
    Left = 8
    Top = 12
    Width = 112
    Height = 13
    Caption = '&Version:'
    FocusControl = edVersion
  end
  object lblBuild: TLabel
    Left = 8
    Top = 40
    Width = 112
    Height = 13
    Caption = '&Build number:'
    FocusControl = edBuild
  end
  object lblProvider: TLabel
    Left = 8
    Top = 68
    Width = 112
    Height = 13
    Caption = '&Provider:'
    FocusControl = edProvider
  end
  object lblPlatform: TLabel
    Left = 8
    Top = 96
    Width = 112
    Height = 13
    Caption = '&Platform:'
    FocusControl = edPlatform
  end
  object lblBriefDescr: TLabel
    Left = 8
    Top = 124
    Width = 112
    Height = 13
    Caption = 'Brief &Description:'
    FocusControl = edBriefDescr
  end
  object lblSteps: TLabel
    Left = 8
    Top = 152
    Width = 112
    Height = 13
    Caption = 'Detaild Description:'
    FocusControl = memSteps
  end
  object lblErrorMsg: TLabel
    Left = 8
    Top = 236
    Width = 112
    Height = 39
    Caption = '&Error Message (Translated to English):'
    FocusControl = memErrorMsg
    WordWrap = True
  end
  object edVersion: TEdit
    Left = 124
    Top = 8
    Width = 276
    Height = 21
    ReadOnly = True
    TabOrder = 0
  end
  object edBuild: TEdit
    Left = 124
    Top = 36
    Width = 276
    Height = 21
    ReadOnly = True
    TabOrder = 1
  end
  object edProvider: TEdit
    Left = 124
    Top = 64
    Width = 276
    Height = 21
    ReadOnly = True
    TabOrder = 2
  end
  object edPlatform: TEdit
    Left = 124
    Top = 92
    Width = 276
    Height = 21
    ReadOnly = True
    TabOrder = 3
  end
  object edBriefDescr: TEdit
    Left = 124
    Top = 120
    Width = 276
    Height = 21
    TabOrder = 4
  end
  object memSteps: TMemo
    Left = 124
    Top = 148
    Width = 276
    Height = 80
    ScrollBars = ssVertical
    TabOrder = 5
  end
  object memErrorMsg: TMemo
    Left = 124
    Top = 236
    Width = 276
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
    Left = 124
    Top = 304
    Width = 276
  end
  inherited edName: TEdit
    Left = 124
    Top = 332
    Width = 276
  end
  inherited btnSubmit: TButton
    Left = 244
    Top = 368
  end
  inherited btnCancel: TButton
    Left = 325
    Top = 368
  end
end

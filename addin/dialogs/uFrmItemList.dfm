inherited FrmItemList: TFrmItemList
  BorderStyle = bsSizeable
  Caption = 'Files'
  ClientHeight = 320
  ClientWidth = 472
  Constraints.MinHeight = 250
  Constraints.MinWidth = 360
  object pnlClient: TPanel
    Left = 0
    Top = 0
    Width = 472
    Height = 290
    Align = alClient
    BevelOuter = bvNone
    Caption = ''
    TabOrder = 0
    object btnSelectAll: TButton
      Left = 384
      Top = 20
      Width = 81
      Height = 25
      Anchors = [akTop, akRight]
      Action = acSelClrAll
      HelpContext = 16
      TabOrder = 1
    end
    object btnAdvanced: TButton
      Left = 384
      Top = 116
      Width = 81
      Height = 25
      Anchors = [akTop, akRight]
      Action = acAdvanced
      HelpContext = 17
      TabOrder = 4
    end
  end
  object pnlBottom: TPanel
    Left = 0
    Top = 290
    Width = 472
    Height = 30
    Align = alBottom
    BevelOuter = bvNone
    Caption = ''
    TabOrder = 2
    object chkbKeepCheckedOut: TCheckBox
      Left = 8
      Top = 7
      Width = 160
      Height = 17
      Caption = '&Keep checked out'
      HelpContext = 26
      TabOrder = 0
      Visible = False
    end
    object btnOK: TButton
      Left = 304
      Top = 2
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Action = acOK
      Default = True
      HelpContext = 18
      TabOrder = 1
    end
    object btnCancel: TButton
      Left = 390
      Top = 2
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
      TabOrder = 2
    end
  end
  object alActions: TActionList
    object acOK: TAction
      Caption = 'OK'
      HelpContext = 18
      OnExecute = acOKExecute
      OnUpdate = acOKUpdate
    end
    object acSelClrAll: TAction
      Caption = 'Check A&ll'
      HelpContext = 16
      OnExecute = acSelClrAllExecute
      OnUpdate = acSelClrAllUpdate
    end
    object acAdvanced: TAction
      Caption = 'Ad&vanced'
      HelpContext = 17
      Visible = False
      OnExecute = acAdvancedExecute
    end
  end
end

inherited FrmProjectProperties: TFrmProjectProperties
  BorderStyle = bsSizeable
  Caption = 'Project Properties'
  ClientHeight = 321
  ClientWidth = 408
  Constraints.MinHeight = 300
  Constraints.MinWidth = 380
  object lblProjectFileCaption: TLabel
    Left = 8
    Top = 8
    Width = 56
    Height = 13
    Caption = 'Project File:'
  end
  object lblProjectFile: TLabel
    Left = 88
    Top = 8
    Width = 312
    Height = 13
    Anchors = [akLeft, akTop, akRight]
    AutoSize = False
    Caption = ''
    ParentShowHint = False
    ShowHint = True
  end
  object lblProviderCaption: TLabel
    Left = 8
    Top = 28
    Width = 42
    Height = 13
    Caption = 'Provider:'
  end
  object lblProviderName: TLabel
    Left = 88
    Top = 28
    Width = 312
    Height = 13
    Anchors = [akLeft, akTop, akRight]
    AutoSize = False
    Caption = ''
  end
  object lblProviderProperties: TLabel
    Left = 8
    Top = 56
    Width = 226
    Height = 13
    Caption = 'Click here to view provider project properties:'
  end
  object btnProviderProperties: TButton
    Left = 312
    Top = 50
    Width = 88
    Height = 25
    Anchors = [akTop, akRight]
    Caption = '&Properties...'
    HelpContext = 147
    TabOrder = 0
    OnClick = btnProviderPropertiesClick
  end
  object lblAdditional: TLabel
    Left = 8
    Top = 88
    Width = 157
    Height = 13
    Caption = '&Additional files and directories:'
    FocusControl = lvAdditional
  end
  object lvAdditional: TListView
    Left = 8
    Top = 104
    Width = 296
    Height = 177
    Anchors = [akLeft, akTop, akRight, akBottom]
    Columns = <
      item
        Caption = 'Name'
        Width = 203
      end
      item
        Caption = 'Type'
        Width = 60
      end>
    ColumnClick = False
    HelpContext = 123
    HideSelection = False
    MultiSelect = True
    ReadOnly = True
    RowSelect = True
    TabOrder = 1
    ViewStyle = vsReport
  end
  object btnAddDir: TButton
    Left = 312
    Top = 104
    Width = 88
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Add &directory...'
    TabOrder = 2
    OnClick = btnAddDirClick
  end
  object btnAddFile: TButton
    Left = 312
    Top = 136
    Width = 88
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Add &file...'
    TabOrder = 3
    OnClick = btnAddFileClick
  end
  object btnRemove: TButton
    Left = 312
    Top = 168
    Width = 88
    Height = 25
    Anchors = [akTop, akRight]
    Action = acRemove
    TabOrder = 4
  end
  object btnOk: TButton
    Left = 232
    Top = 289
    Width = 80
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 5
    OnClick = btnOkClick
  end
  object btnCancel: TButton
    Left = 320
    Top = 289
    Width = 80
    Height = 25
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 6
  end
  object alActions: TActionList
    object acRemove: TAction
      Caption = '&Remove...'
      OnExecute = acRemoveExecute
      OnUpdate = acRemoveUpdate
    end
  end
  object odAddFile: TOpenDialog
    Options = [ofHideReadOnly, ofNoChangeDir, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist]
    Title = 'Add Files'
  end
end

inherited FrmItemListView: TFrmItemListView
  OnShow = FormShow
  inherited pnlClient: TPanel
    Height = 223
    object lblFiles: TLabel
      Left = 8
      Top = 4
      Width = 22
      Height = 13
      Caption = '&Files'
      FocusControl = lvFileList
    end
    object lvFileList: TKDLListView
      Left = 8
      Top = 20
      Width = 368
      Height = 197
      Anchors = [akLeft, akTop, akRight, akBottom]
      Columns = <
        item
          Caption = 'Name'
          Width = 225
        end
        item
          Caption = 'Status'
          Width = 120
        end>
      HelpContext = 20
      HideSelection = False
      MultiSelect = True
      RowSelect = True
      SortAscendImageIndex = 16
      SortDescendImageIndex = 15
      TabOrder = 0
      OnItemDataNeeded = lvFileListItemDataNeeded
      OnItemChecked = lvFileListItemChecked
    end
    object btnDiff: TButton
      Left = 384
      Top = 52
      Width = 81
      Height = 25
      Anchors = [akTop, akRight]
      Action = acShowDiff
      HelpContext = 21
      TabOrder = 2
    end
    object btnOther: TButton
      Left = 384
      Top = 84
      Width = 81
      Height = 25
      Anchors = [akTop, akRight]
      Caption = '&Add...'
      HelpContext = 22
      TabOrder = 3
      OnClick = btnOtherClick
    end
  end
  object pnlComment: TPanel
    Left = 0
    Top = 223
    Width = 472
    Height = 67
    Align = alBottom
    BevelOuter = bvNone
    Caption = ''
    TabOrder = 1
    object lblComment: TLabel
      Left = 8
      Top = 2
      Width = 47
      Height = 13
      Caption = '&Comment:'
      FocusControl = mmComment
    end
    object mmComment: TMemo
      Left = 8
      Top = 18
      Width = 457
      Height = 45
      Anchors = [akLeft, akTop, akRight, akBottom]
      HelpContext = 23
      ScrollBars = ssVertical
      TabOrder = 0
      OnKeyDown = mmCommentKeyDown
    end
  end
  inherited alActions: TActionList
    object acShowDiff: TAction
      Caption = 'Show &Diff...'
      HelpContext = 21
      OnExecute = acShowDiffExecute
      OnUpdate = acShowDiffUpdate
    end
  end
  object odOtherFiles: TOpenDialog
    Options = [ofHideReadOnly, ofNoChangeDir, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist]
    Title = 'Add Files'
    OnShow = odOtherFilesShow
  end
end

inherited FrmOptions: TFrmOptions
  BorderStyle = bsDialog
  Caption = 'Options'
  ClientHeight = 370
  ClientWidth = 420
  object pgcOptions: TPageControl
    Left = 8
    Top = 8
    Width = 404
    Height = 318
    ActivePage = tabsGeneral
    TabOrder = 0
    object tabsGeneral: TTabSheet
      Caption = 'General'
      object grpGeneral: TGroupBox
        Left = 8
        Top = 4
        Width = 380
        Height = 142
        Caption = 'General'
        TabOrder = 0
        object chkbSynchOnOpen: TCheckBox
          Left = 10
          Top = 18
          Width = 360
          Height = 17
          Caption = 'Get new and updated files when &opening project'
          HelpContext = 49
          TabOrder = 0
        end
        object chkbSyncOnClose: TCheckBox
          Left = 10
          Top = 38
          Width = 360
          Height = 17
          Caption = 'Check in files when &closing project'
          HelpContext = 50
          TabOrder = 1
        end
        object chkbKeepCheckedOut: TCheckBox
          Left = 10
          Top = 58
          Width = 360
          Height = 17
          Caption = '&Keep items checked out when checking in'
          HelpContext = 131
          TabOrder = 2
        end
        object lblAutoCheckout: TLabel
          Left = 10
          Top = 82
          Caption = 'When checked-in items are &edited'
          FocusControl = cbAutoCheckout
        end
        object cbAutoCheckout: TComboBox
          Left = 190
          Top = 78
          Width = 180
          Height = 21
          Style = csDropDownList
          HelpContext = 55
          TabOrder = 3
          OnChange = cbAutoCheckoutChange
          Items.Strings = (
        'Prompt for check out'
        'Check out automatically'
        'Do nothing')
        end
        object chkbWarningFormMoved: TCheckBox
          Left = 10
          Top = 110
          Width = 360
          Height = 17
          Caption = 'Do not check out when a form is &moved'
          HelpContext = 56
          TabOrder = 4
        end
      end
      object grpShortcuts: TGroupBox
        Left = 8
        Top = 152
        Width = 380
        Height = 80
        Caption = 'Shortcuts'
        TabOrder = 1
        object btnSelectCmd: TButton
          Left = 10
          Top = 20
          Width = 105
          Height = 25
          Caption = '&Select Command'
          HelpContext = 51
          TabOrder = 0
          OnClick = btnSelectCmdClick
        end
        object edCmdName: TEdit
          Left = 122
          Top = 22
          Width = 248
          Height = 21
          Color = clBtnFace
          ReadOnly = True
          TabStop = False
          TabOrder = 1
        end
        object hkeyOperation: THotKey
          Left = 122
          Top = 50
          Width = 248
          Height = 21
          Enabled = False
          HotKey = 0
          InvalidKeys = [hcNone, hcShift]
          Modifiers = []
          TabOrder = 2
          OnExit = hkeyOperationExit
        end
      end
      object grpAutoUpdate: TGroupBox
        Left = 8
        Top = 238
        Width = 380
        Height = 52
        Caption = 'Auto Update'
        TabOrder = 2
        object chkbAutoCheck: TCheckBox
          Left = 10
          Top = 22
          Width = 210
          Height = 17
          Caption = 'Check for Quillbridge &updates every:'
          HelpContext = 52
          TabOrder = 0
          OnClick = chkbAutoCheckClick
        end
        object cbCheckEvery: TComboBox
          Left = 230
          Top = 20
          Width = 140
          Height = 21
          Style = csDropDownList
          HelpContext = 52
          TabOrder = 1
          Items.Strings = (
        'Day'
        '3 Days'
        'Week'
        '2 Weeks'
        'Month')
        end
      end
    end
    object tabsAdvanced: TTabSheet
      Caption = 'Advanced'
      object grpAdvanced: TGroupBox
        Left = 8
        Top = 4
        Width = 380
        Height = 170
        Caption = 'Advanced'
        TabOrder = 0
        object chkRefreshOnActivate: TCheckBox
          Left = 10
          Top = 18
          Width = 360
          Height = 17
          Caption = '&Refresh file status when switching from another application'
          HelpContext = 148
          TabOrder = 0
        end
        object chkbShowDisableMsg: TCheckBox
          Left = 10
          Top = 38
          Width = 360
          Height = 17
          Caption = 'On startup prompt for offline mo&de'
          HelpContext = 54
          TabOrder = 1
        end
        object chkLimitedEditorKeys: TCheckBox
          Left = 10
          Top = 58
          Width = 360
          Height = 17
          Caption = 'Automatic Checkout only for alpha-&numeric keys'
          HelpContext = 130
          TabOrder = 2
        end
        object chkbHideDisabledMenu: TCheckBox
          Left = 10
          Top = 78
          Width = 360
          Height = 17
          Caption = '&Hide disabled menu items'
          HelpContext = 121
          TabOrder = 3
        end
        object chkShowDiffInDialogs: TCheckBox
          Left = 10
          Top = 98
          Width = 360
          Height = 17
          Caption = '&Show difference status in dialogs'
          HelpContext = 132
          TabOrder = 4
        end
        object chkDontDiffIfEqual: TCheckBox
          Left = 10
          Top = 118
          Width = 360
          Height = 17
          Caption = 'Show differences &only when files are different'
          HelpContext = 133
          TabOrder = 5
        end
        object chkShowProviderMessages: TCheckBox
          Left = 10
          Top = 138
          Width = 360
          Height = 17
          Caption = 'Show provider messages in message &view'
          HelpContext = 134
          TabOrder = 6
        end
      end
      object grpCommentDialog: TGroupBox
        Left = 8
        Top = 180
        Width = 380
        Height = 84
        Caption = 'Comment Dialog'
        TabOrder = 1
        object chkbShowCommentFromPopup: TCheckBox
          Left = 10
          Top = 18
          Width = 360
          Height = 17
          Caption = 'Show comment dialog from &popup menu'
          HelpContext = 58
          TabOrder = 0
        end
        object chkbShowCommentFromAutoCheckout: TCheckBox
          Left = 10
          Top = 38
          Width = 360
          Height = 17
          Caption = 'Show comment dialog on &automatic check out'
          HelpContext = 59
          TabOrder = 1
        end
        object chkbForceComment: TCheckBox
          Left = 10
          Top = 58
          Width = 360
          Height = 17
          Caption = '&Force check-in comments'
          HelpContext = 60
          TabOrder = 2
        end
      end
    end
    object tabsAssoc: TTabSheet
      Caption = 'Associations'
      object chkbEnableAssoc: TCheckBox
        Left = 8
        Top = 8
        Width = 200
        Height = 17
        Caption = 'Ena&ble Associations'
        HelpContext = 71
        TabOrder = 0
        OnClick = chkbEnableAssocClick
      end
      object lblMainFiles: TLabel
        Left = 8
        Top = 36
        Caption = 'Associate this file ex&tension:'
        FocusControl = cboxMainFiles
      end
      object cboxMainFiles: TComboBox
        Left = 8
        Top = 52
        Width = 150
        Height = 21
        Style = csDropDownList
        HelpContext = 73
        Sorted = False
        TabOrder = 1
        OnChange = cboxMainFilesChange
      end
      object btnAddMain: TButton
        Left = 166
        Top = 50
        Width = 75
        Height = 25
        Caption = '&Add..'
        HelpContext = 74
        TabOrder = 2
        OnClick = btnAddMainClick
      end
      object btnRemoveMain: TButton
        Left = 246
        Top = 50
        Width = 75
        Height = 25
        Caption = '&Remove'
        HelpContext = 75
        TabOrder = 3
        OnClick = btnRemoveMainClick
      end
      object lblExample: TLabel
        Left = 8
        Top = 82
        Caption = 'Example:'
      end
      object lblFormExample: TLabel
        Left = 60
        Top = 82
        Caption = ''
      end
      object lblWithMasks: TLabel
        Left = 8
        Top = 104
        Caption = '&With the following masks:'
        FocusControl = lbAssoc
      end
      object lbAssoc: TListBox
        Left = 8
        Top = 120
        Width = 238
        Height = 150
        HelpContext = 76
        TabOrder = 4
        OnClick = lbAssocClick
      end
      object btnAddAssoc: TButton
        Left = 256
        Top = 120
        Width = 75
        Height = 25
        Caption = 'A&dd..'
        Enabled = False
        TabOrder = 5
        OnClick = btnAddAssocClick
      end
      object btnEditAssoc: TButton
        Left = 256
        Top = 150
        Width = 75
        Height = 25
        Caption = '&Edit..'
        Enabled = False
        TabOrder = 6
        OnClick = btnEditAssocClick
      end
      object btnRemoveAssoc: TButton
        Left = 256
        Top = 180
        Width = 75
        Height = 25
        Caption = 'Re&move'
        Enabled = False
        TabOrder = 7
        OnClick = btnRemoveAssocClick
      end
    end
    object tabsFiles: TTabSheet
      Caption = 'Files'
      object lblCheckinFiles: TLabel
        Left = 8
        Top = 8
        Caption = 'Do not add the following file &types:'
        FocusControl = lbCheckinFiles
      end
      object lbCheckinFiles: TListBox
        Left = 8
        Top = 24
        Width = 238
        Height = 100
        HelpContext = 84
        TabOrder = 0
        OnClick = lbCheckinFilesClick
      end
      object btnCheckinAdd: TButton
        Left = 256
        Top = 24
        Width = 75
        Height = 25
        Caption = '&Add..'
        TabOrder = 1
        OnClick = btnCheckinAddClick
      end
      object btnCheckinEdit: TButton
        Left = 256
        Top = 54
        Width = 75
        Height = 25
        Caption = '&Edit..'
        TabOrder = 2
        OnClick = btnCheckinEditClick
      end
      object btnCheckinRemove: TButton
        Left = 256
        Top = 84
        Width = 75
        Height = 25
        Caption = '&Remove'
        TabOrder = 3
        OnClick = btnCheckinRemoveClick
      end
      object lblCheckinExampleCaption: TLabel
        Left = 8
        Top = 130
        Caption = 'Example:'
      end
      object lblCheckInExample: TLabel
        Left = 60
        Top = 130
        Caption = ''
      end
      object lblWriteableFiles: TLabel
        Left = 8
        Top = 156
        Caption = 'Keep the following files &writeable'
        FocusControl = lbWriteableFiles
      end
      object lbWriteableFiles: TListBox
        Left = 8
        Top = 172
        Width = 238
        Height = 100
        HelpContext = 136
        TabOrder = 4
      end
      object btnAddWriteable: TButton
        Left = 256
        Top = 172
        Width = 75
        Height = 25
        Caption = 'A&dd'
        TabOrder = 5
        OnClick = btnAddWriteableClick
      end
      object btnRemoveWriteable: TButton
        Left = 256
        Top = 202
        Width = 75
        Height = 25
        Caption = 'Re&move'
        TabOrder = 6
        OnClick = btnRemoveWriteableClick
      end
    end
    object tabsProviders: TTabSheet
      Caption = 'Providers'
      object lblProviders: TLabel
        Left = 8
        Top = 8
        Caption = 'Installed &providers'
        FocusControl = lbProviders
      end
      object lbProviders: TListBox
        Left = 8
        Top = 24
        Width = 238
        Height = 120
        HelpContext = 137
        Sorted = True
        TabOrder = 0
        OnClick = lbProvidersClick
      end
      object btnSetDefaultProvider: TButton
        Left = 256
        Top = 24
        Width = 125
        Height = 25
        Caption = 'Set &default provider'
        HelpContext = 138
        Enabled = False
        TabOrder = 1
        OnClick = btnSetDefaultProviderClick
      end
      object lblDefault: TLabel
        Left = 8
        Top = 152
        Caption = 'Default:'
      end
      object lblDefaultProviderName: TLabel
        Left = 60
        Top = 152
        Caption = ''
      end
      object grpProviderDetails: TGroupBox
        Left = 8
        Top = 172
        Width = 380
        Height = 90
        Caption = 'Provider Details'
        TabOrder = 2
        object lblUserName: TLabel
          Left = 10
          Top = 24
          Caption = 'Default &user name:'
          FocusControl = edProviderUserName
        end
        object edProviderUserName: TEdit
          Left = 150
          Top = 20
          Width = 220
          Height = 21
          Enabled = False
          HelpContext = 139
          TabOrder = 0
          Text = '<none>'
          OnExit = edProviderUserNameExit
        end
        object lblProviderOptions: TLabel
          Left = 10
          Top = 56
          Caption = 'Provider specific options:'
        end
        object btnProviderOptions: TButton
          Left = 150
          Top = 52
          Width = 75
          Height = 25
          Caption = '&Advanced...'
          HelpContext = 140
          Enabled = False
          TabOrder = 1
          OnClick = btnProviderOptionsClick
        end
      end
    end
  end
  object btnOK: TButton
    Left = 256
    Top = 336
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    TabOrder = 1
    OnClick = btnOKClick
  end
  object btnCancel: TButton
    Left = 337
    Top = 336
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
  object MnuSourceControl: TPopupMenu
    AutoPopup = False
    object QBRMnuGetCurrentFile: TMenuItem
      Caption = '&Get Current File...'
    end
    object QBRMnuCheckOutCurrentFile: TMenuItem
      Caption = 'Check &Out Current File...'
    end
    object QBRMnuCheckInCurrentFile: TMenuItem
      Caption = 'Check &In Current File...'
    end
    object QBRMnuUndoCheckOutCurrentFile: TMenuItem
      Caption = '&Undo Check Out Current File...'
    end
    object QBRMnuSep6: TMenuItem
      Caption = '-'
    end
    object QBRMnuShowDifference: TMenuItem
      Caption = 'Show Di&fference...'
    end
    object QBRMnuSep5: TMenuItem
      Caption = '-'
    end
    object QBRMnuFiles: TMenuItem
      Caption = 'Fi&les'
      object QBRMnuGetLatestVersion: TMenuItem
        Caption = '&Get Latest Version...'
      end
      object QBRMnuCheckOut: TMenuItem
        Caption = 'Check &Out...'
      end
      object QBRMnuCheckIn: TMenuItem
        Caption = 'Check &In...'
      end
      object QBRMnuUndoCheckOut: TMenuItem
        Caption = '&Undo Check Out...'
      end
      object N2: TMenuItem
        Caption = '-'
      end
      object QBRMnuGetUpdatesFiles: TMenuItem
        Caption = 'Get U&pdated Files...'
      end
      object QBRMnuCheckInModifiedFiles: TMenuItem
        Caption = 'Check In &Modified Files...'
      end
      object N5: TMenuItem
        Caption = '-'
      end
      object QBRMnuRefreshStatus: TMenuItem
        Caption = '&Refresh Status'
      end
    end
    object QBRMnuSynchronizeProject: TMenuItem
      Caption = 'Synchroni&ze Project...'
    end
    object QBRMnuShowHistory: TMenuItem
      Caption = 'Show Histor&y...'
    end
    object QBRMnuFileProperties: TMenuItem
      Caption = 'File &Properties...'
    end
    object QBRMnuSynchronizeAllProjects: TMenuItem
      Caption = '&Synchronize All Projects...'
    end
    object QBRMnuSep3: TMenuItem
      Caption = '-'
    end
    object QBRMnuAdd: TMenuItem
      Caption = '&Add to Source Control'
      object QBRMnuAddCurrentFile: TMenuItem
        Caption = 'Add Current File...'
      end
      object QBRMnuAddFiles: TMenuItem
        Caption = 'Add &Files...'
      end
      object QBRMnuConnect: TMenuItem
        Caption = 'Connect To Source Control'
      end
    end
    object QBRMnuRemove: TMenuItem
      Caption = '&Remove from Source Control'
      object QBRMnuRemoveCurrenFile: TMenuItem
        Caption = 'Remove &Current File...'
      end
      object QBRMnuRemoveFiles: TMenuItem
        Caption = 'Remove &Files...'
      end
    end
    object QBRMnuTools: TMenuItem
      Caption = '&Tools'
      object QBRMnuShare: TMenuItem
        Caption = 'S&hare...'
      end
      object QBRMnuExecuteSourceControl: TMenuItem
        Caption = '&Source Control...'
      end
    end
  end
end

inherited FrmItemListViewSync: TFrmItemListViewSync
  inherited pnlClient: TPanel
    inherited lvFileList: TKDLListView
      Columns = <
        item
          Caption = 'Name'
          Width = 225
        end
        item
          Caption = 'Status'
          Width = 120
        end
        item
          Caption = 'Action'
          Width = 100
        end>
    end
    inherited btnOther: TButton
      Visible = False
    end
  end
end

object QBRForm: TQBRForm
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biHelp]
  Caption = 'QBRForm'
  ClientHeight = 200
  ClientWidth = 300
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  HelpFile = 'Quillbridge.hlp'
  OldCreateOrder = False
  Position = poScreenCenter
  Scaled = False
  ShowHint = True
  OnContextPopup = FormContextPopup
  PixelsPerInch = 96
  TextHeight = 13
  object pmWhatsThis: TPopupMenu
    AutoPopup = False
    object WhatsThis: TMenuItem
      Caption = 'What''s This?'
      OnClick = WhatsThisClick
    end
  end
end

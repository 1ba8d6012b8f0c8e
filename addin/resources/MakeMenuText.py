#!/usr/bin/env python3
# Writes QBRMenu.dfm, the menu data module as a form text: its menu tree, its actions with their
# handlers, and the action images drawn by ActionImages.py; and QBRGlobalComponents.dfm, the
# shared image module with the images of ActionImages.py --shared. Run from the top of the tree.
import subprocess
actions = [
 ("acGetCurrnetFile","&Get Current File...","acGetCurrnetFileExecute","acGetCurrnetFileUpdate",True),
 ("acCheckoutCurrentFile","Check &Out Current File...","acCheckoutCurrentFileExecute","acCheckoutCurrentFileUpdate",True),
 ("acCheckInCurrentFile","Check &In Current File...","acCheckInCurrentFileExecute","acCheckInCurrentFileUpdate",True),
 ("acUndoCheckoutCurrentFile","&Undo Check Out Current File...","acUndoCheckoutCurrentFileExecute","acUndoCheckoutCurrentFileUpdate",True),
 ("acShowDiff","Show Di&fference...","acShowDiffExecute","acShowDiffUpdate",True),
 ("acGetFiles","&Get Latest Version...","acGetFilesExecute","acGetFilesUpdate",True),
 ("acCheckoutFiles","Check &Out...","acCheckoutFilesExecute","acConnectedUpdate",True),
 ("acCheckInFiles","Check &In...","acCheckInFilesExecute","acConnectedUpdate",True),
 ("acUndoCheckoutFiles","&Undo Check Out...","acUndoCheckoutFilesExecute","acConnectedUpdate",True),
 ("acGetUpdatedFiles","Get U&pdated Files...","acGetUpdatedFilesExecute","acConnectedUpdate",True),
 ("acCheckInModified","Check In &Modified Files...","acCheckInModifiedExecute","acConnectedUpdate",True),
 ("acRefreshStatus","&Refresh Status","acRefreshStatusExecute","acConnectedUpdate",True),
 ("acSynchronize","Synchroni&ze Project...","acSynchronizeExecute","acSynchronizeUpdate",True),
 ("acSynchronizeAll","&Synchronize All Projects...",None,"acSynchronizeAllUpdate",False),
 ("acShowHistory","Show Histor&y...","acShowHistoryExecute","acShowHistoryUpdate",True),
 ("acFileProperties","&File Properties...","acFilePropertiesExecute","acFilePropertiesUpdate",True),
 ("acProjectProperties","&Project Properties...","acProjectPropertiesExecute","acProjectPropertiesUpdate",True),
 ("acAddCurrentFile","Add Current File...","acAddCurrentFileExecute","acAddCurrentFileUpdate",True),
 ("acAddCurrentProject","Add Current &Project...","acAddCurrentProjectExecute","acAddCurrentProjectUpdate",True),
 ("acConnectProjectToSS","Connect To Source Control","acConnectProjectToSSExecute","acConnectProjectToSSUpdate",True),
 ("acAddFiles","Add &Files...","acAddFilesExecute","acConnectedUpdate",True),
 ("acRemoveCurrentFile","Remove &Current File...","acRemoveCurrentFileExecute","acRemoveCurrentFileUpdate",True),
 ("acRemoveFiles","Remove &Files...","acRemoveFilesExecute","acRemoveFilesUpdate",True),
 ("acDatabases","&Databases...","acDatabasesExecute",None,False),
 ("acShare","S&hare...","acShareExecute","acShareUpdate",True),
 ("acSendMessage","Send &Message...",None,None,False),
 ("acExecSourceControl","&Source Control...","acExecSourceControlExecute","acExecSourceControlUpdate",True),
 ("acOptions","Op&tions...","acOptionsExecute",None,True),
]
# menu: (name, caption or None, action or None, children, onclick)
def A(name, action): return (name, None, action, [], None)
def S(name): return (name, "-", None, [], None)
def P(name, caption, click): return (name, caption, None, [], click)
def M(name, caption, children): return (name, caption, None, children, None)
menu = [
 A("QBRMnuGetCurrentFile","acGetCurrnetFile"), A("QBRMnuCheckOutCurrentFile","acCheckoutCurrentFile"),
 A("QBRMnuCheckInCurrentFile","acCheckInCurrentFile"), A("QBRMnuUndoCheckOutCurrentFile","acUndoCheckoutCurrentFile"),
 S("QBRMnuSep6"), A("QBRMnuShowDifference","acShowDiff"), S("QBRMnuSep5"),
 M("QBRMnuFiles","Fi&les",[A("QBRMnuGetLatestVersion","acGetFiles"),A("QBRMnuCheckOut","acCheckoutFiles"),
   A("QBRMnuCheckIn","acCheckInFiles"),A("QBRMnuUndoCheckOut","acUndoCheckoutFiles"),S("N2"),
   A("QBRMnuGetUpdatesFiles","acGetUpdatedFiles"),A("QBRMnuCheckInModifiedFiles","acCheckInModified"),S("N5"),
   A("QBRMnuRefreshStatus","acRefreshStatus")]),
 A("QBRMnuSynchronizeProject","acSynchronize"), A("QBRMnuShowHistory","acShowHistory"),
 A("QBRMnuFileProperties","acFileProperties"), A("QBRMnuProjectProperties","acProjectProperties"),
 A("QBRMnuSynchronizeAllProjects","acSynchronizeAll"), S("QBRMnuSep3"),
 M("QBRMnuAdd","&Add to Source Control",[A("QBRMnuAddCurrentFile","acAddCurrentFile"),A("QBRMnuAddFiles","acAddFiles"),
   S("QBRMnuSep1"),A("QBRMnuConnect","acConnectProjectToSS")]),
 M("QBRMnuRemove","&Remove from Source Control",[A("QBRMnuRemoveCurrenFile","acRemoveCurrentFile"),A("QBRMnuRemoveFiles","acRemoveFiles")]),
 S("N1"),
 M("QBRMnuTools","&Tools",[A("QBRMnuDatabases","acDatabases"),A("QBRMnuShare","acShare"),A("QBRMnuSendMessage","acSendMessage"),
   A("QBRMnuExecuteSourceControl","acExecSourceControl"),A("QBRMnuOptions","acOptions"),S("N4"),
   P("QBRMnuCheckUpdates","Check &Updates...","QBRMnuCheckUpdatesClick"),
   M("QBRMnuWeb","&Web",[P("QBRMnuWebSite","Quillbridge Web &Site...","QBRMnuWebSiteClick"),
     P("QBRMnuJoinList","&Join Our Mailing List...","QBRMnuJoinListClick"),
     P("QBRMnuBrowseMailingList","B&rowse Our Mailing List...","QBRMnuBrowseMailingListClick"),S("N3"),
     P("QBRMnuSubmitSuggestion","Submit A Feature Su&ggestion...","QBRMnuSubmitSuggestionClick"),
     P("QBRMnuReportBug","Report A &Bug...","QBRMnuReportBugClick")])]),
 M("QBRMnuHelp","&Help",[P("QBRMnuHelpContents","&Contents...","QBRMnuHelpContentsClick"),
   P("QBRMnuHelpAbout","&About...","QBRMnuHelpAboutClick")]),
]
def q(s): return "'" + s.replace("'", "''") + "'"
out = ["object QBRMenu: TQBRMenu", "  OldCreateOrder = False", "  Left = 200", "  Top = 120", "  Height = 200", "  Width = 300"]
out += ["  object MnuSourceControl: TPopupMenu", "    AutoHotkeys = maManual", "    AutoLineReduction = maManual",
        "    AutoPopup = False"]
def item(it, ind):
    name, cap, act, kids, click = it
    out.append(" " * ind + "object %s: TMenuItem" % name)
    if act: out.append(" " * ind + "  Action = " + act)
    if cap: out.append(" " * ind + "  Caption = " + q(cap))
    if click: out.append(" " * ind + "  OnClick = " + click)
    for k in kids: item(k, ind + 2)
    out.append(" " * ind + "end")
for it in menu: item(it, 4)
out.append("  end")
out += ["  object alSourceControl: TActionList", "    Images = imglActions"]
for name, cap, ex, up, vis in actions:
    out.append("    object %s: TAction" % name)
    out.append("      Caption = " + q(cap))
    if not vis: out.append("      Visible = False")
    if ex: out.append("      OnExecute = " + ex)
    if up: out.append("      OnUpdate = " + up)
    out.append("    end")
out.append("  end")
out += ["  object imglActions: TImageList", "    Masked = False"]
bmp = subprocess.run(["python3", "addin/resources/ActionImages.py"], capture_output=True, text=True, check=True).stdout
out += bmp.rstrip("\n").split("\n")
out += ["  end", "end"]
open("addin/resources/QBRMenu.dfm", "w", newline="\n").write("\n".join(out) + "\n")

shared = subprocess.run(["python3", "addin/resources/ActionImages.py", "--shared"], capture_output=True, text=True,
                        check=True).stdout
out = ["object QBRGlobalComps: TQBRGlobalComps", "  OldCreateOrder = False", "  Left = 200", "  Top = 120",
       "  Height = 150", "  Width = 215", "  object imglImages: TImageList", "    AllocBy = 20", "    Masked = False"]
out += shared.rstrip("\n").split("\n")
out += ["  end", "end"]
open("addin/resources/QBRGlobalComponents.dfm", "w", newline="\n").write("\n".join(out) + "\n")

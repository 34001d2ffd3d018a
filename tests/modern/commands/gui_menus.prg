// The main window of a GUI program: menus and pages are the library's block
// commands (given as --block-commands), the other commands come from gui.ch.
#include <gui.ch>

PROCEDURE Main()
LOCAL oWnd, oMenu
DEFINE WINDOW oWnd TITLE "Stock"
MENU oMenu
  MENUITEM "&File"
  MENU
    MENUITEM "&Open" ACTION OpenFile()
    MENUITEM "E&xit" ACTION oWnd:End()
  ENDMENU
  MENUITEM "&Help" ACTION ShowHelp()
ENDMENU
BEGIN PAGE "General" OF oWnd
  IF lAdmin
  @ 1, 1 SAY "Admin"
  ENDIF
END PAGE
Begin Page "Prices" of oWnd
  @ 1, 1 GET nPrice
End
ON KEY 27 DO oWnd:End()
ACTIVATE WINDOW oWnd
RETURN

STATIC PROCEDURE ShowHelp()
HELP TEXT
   Press F1 for help; if not, press Esc.
      Menus: File, Help.
END HELP
RETURN

// OLD MENU is not defined: the rule lies under #if 0.
STATIC PROCEDURE Old()
OLD MENU
RETURN

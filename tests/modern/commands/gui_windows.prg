// A GUI program whose windows, menus and popups are block commands learned
// from window.ch: DEFINE ... END of the same word nest, a timer and a SET are
// one statement each, and the built-in MENU TO stays a statement.
#include "window.ch"

PROCEDURE Main()
  LOCAL nChoice := 0

  DEFINE WINDOW Win_Main ;
    AT 0, 0 WIDTH 640 HEIGHT 480 ;
    TITLE "Stock" MAIN ;
    ON INIT Refresh()

  DEFINE MAIN MENU
  DEFINE POPUP "&File"
  MENUITEM "&Open" ACTION OpenFile()
  SEPARATOR
  MENUITEM "E&xit" ACTION Win_Main.Release
  END POPUP
  DEFINE POPUP "&Help"
  MENUITEM "&About" ACTION About()
  END POPUP
  END MENU

  DEFINE CONTEXT MENU
  MENUITEM "&Copy" ACTION CopyRow()
  END MENU

  DEFINE TIMER Clock INTERVAL 1000 ACTION ShowTime()
  SET WINDOW Win_Main TOPMOST
  IF lAdmin
  @ 1, 1 SAY "Admin"
  ENDIF

  END WINDOW

  ACTIVATE WINDOW Win_Main
  RETURN

STATIC PROCEDURE Choose( nChoice )
  DEFINE WINDOW TEMPLATE AT 10, 10
  @ 1, 1 PROMPT "One"
  @ 2, 1 PROMPT "Two"
  MENU TO nChoice
  END WINDOW
  RETURN

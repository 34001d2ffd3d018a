// Menus of a GUI library given as --block-commands: MENU and CONTEXT MENU
// both end with ENDMENU, and BEGIN PAGE with END PAGE. The built-in MENU TO,
// a variable, a call and a message named Menu open nothing.
PROCEDURE Main()
    LOCAL oMenu, nChoice, Menu := NIL

    MENU OF oWnd
    MENUITEM "&File"
    MENU
    MENUITEM "&Open" ACTION OpenFile()
    MENUITEM "E&xit" ACTION oWnd:End()
    ENDMENU
    ENDMENU

    CONTEXT MENU oMenu
    MENUITEM "&Copy" ACTION CopyRow()
    ENDMENU

    BEGIN PAGE "General" OF oTab
    @ 1, 1 PROMPT "One"
    @ 2, 1 PROMPT "Two"
    MENU TO nChoice
    END PAGE

    Menu := BuildMenu()
    Menu:Activate()
    Menu( oWnd )
    RETURN

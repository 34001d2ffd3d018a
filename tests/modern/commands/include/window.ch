/* Windows, menus and popups of a GUI library: each END command closes what the
   DEFINE commands of its word open. */
#ifndef WINDOW_CH
#define WINDOW_CH

#xcommand DEFINE WINDOW <w> [ AT <row>, <col> ] [ WIDTH <wd> ] [ HEIGHT <ht> ] ;
             [ TITLE <title> ] [ <main: MAIN, CHILD> ] [ ON INIT <init> ] ;
          => _DefineWindow( <"w">, <row>, <col>, <wd>, <ht>, <title>, <"main">, <{init}> )
#xcommand DEFINE WINDOW TEMPLATE [ AT <row>, <col> ] => _DefineWindow( "", <row>, <col> )
#xcommand END WINDOW => _EndWindow()
#xcommand ACTIVATE WINDOW <w,...> => _ActivateWindow( { <"w"> } )
#xcommand SET WINDOW <w> TOPMOST => _SetTopmost( <"w"> )

#xcommand DEFINE MAIN MENU [ OF <parent> ] => _DefineMainMenu( <"parent"> )
#xcommand DEFINE CONTEXT MENU [ OF <parent> ] => _DefineContextMenu( <"parent"> )
#xcommand END MENU => _EndMenu()
#xcommand DEFINE POPUP <caption> [ NAME <name> ] => _DefinePopup( <caption>, <"name"> )
#xcommand END POPUP => _EndPopup()
#xcommand MENUITEM <caption> [ ACTION <action> ] [ NAME <name> ] ;
          => _DefineMenuItem( <caption>, <{action}>, <"name"> )
#xcommand SEPARATOR => _DefineSeparator()

#xcommand DEFINE TIMER <t> [ OF <parent> ] INTERVAL <ms> ACTION <action> ;
          => _DefineTimer( <"t">, <"parent">, <ms>, <{action}> )

#endif

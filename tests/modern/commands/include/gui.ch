/* Commands of a small GUI library. */
#ifndef GUI_CH
#define GUI_CH

#xcommand DEFINE WINDOW <w> [TITLE <t>] => <w> := GuiWindow():New( <t> )
#xcommand ACTIVATE WINDOW <w> => <w>:Activate()
#command  ON KEY <k> DO <s> => IF LastKey() == <k> ; <s> ; ENDIF
#xcommand HELP TEXT => #pragma __text|GuiHelp( %s )
#xcommand END HELP => #pragma __endtext

#if 0
#xcommand OLD MENU => #pragma __text|x
#endif

#endif

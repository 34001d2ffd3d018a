// aligned_labels.prg: the labels of DO CASE and SWITCH at their column
#include "inkey.ch"

FUNCTION KeyAction( nKey )

   LOCAL cAction := ""

   DO CASE
   CASE nKey == K_ENTER
      cAction := "open"
   CASE nKey == K_ESC
      cAction := "close"
      CASE nKey == K_F1
         cAction := "help"
   OTHERWISE
      cAction := "none"
   ENDCASE

   RETURN cAction

// The menu line a key stands for
FUNCTION MenuLine( nChoice )

   LOCAL cLine

   SWITCH nChoice
   CASE 1
      cLine := "Customers"
      EXIT
   CASE 2
      cLine := "Invoices"
      EXIT
   OTHERWISE
        cLine := "Quit"
   ENDSWITCH

   RETURN cLine

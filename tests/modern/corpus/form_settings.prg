// Settings form of a desktop application, in a GUI library whose ASSIGN
// command sets a control's property or a global value; the class below
// declares ASSIGN methods of its own.
#include "forms.ch"

PROCEDURE ApplySettings( oForm, aUsers )
   LOCAL cUser

   IF oForm:lDark
      ASSIGN oForm:nBackColor := 0x202020
      ASSIGN GLOBAL nTheme := 2
   ELSE
      ASSIGN oForm:nBackColor := 0xFFFFFF
      ASSIGN GLOBAL nTheme := 1
   ENDIF

   FOR EACH cUser IN aUsers
      IF Empty( cUser )
         LOOP
      ENDIF
      ASSIGN oForm:oList:cAddItem := cUser
   NEXT

   DO CASE
   CASE Len( aUsers ) > 100
      ASSIGN oForm:oStatus:cText := "many users"
   OTHERWISE
      ASSIGN oForm:oStatus:cText := LTrim( Str( Len( aUsers ) ) ) + " users"
   ENDCASE

   RETURN

CREATE CLASS Settings
   VAR nWidth INIT 640
   VAR cTitle INIT ""
   ASSIGN Width( n )
   ASSIGN Title INLINE ::cTitle := AllTrim( Title )
   ASSIGN Height METHOD SetHeight
   METHOD SetHeight( n )
ENDCLASS

ASSIGN Width( n ) CLASS Settings
   IF n > 0
      ::nWidth := n
   ENDIF
   RETURN n

METHOD SetHeight( n ) CLASS Settings
   ASSIGN GLOBAL nLastHeight := n
   RETURN n

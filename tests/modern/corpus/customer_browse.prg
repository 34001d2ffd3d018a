/*
 * customer_browse.prg
 *
 * Browse of the customer file with incremental search on the name,
 * F2 = edit, F3 = new, Del = mark inactive, F9 = statement.
 */

#include "inkey.ch"
#include "setcurs.ch"
#include "tbrowse.ch"

#define COL_SEP   " │ "
#define HEAD_SEP  "─┼─"

MEMVAR GetList

FUNCTION CustomerBrowse( cAlias, lPick )

   LOCAL oBrw, oCol
   LOCAL nKey
   LOCAL cSearch := ""
   LOCAL lExit := .F.
   LOCAL cPicked := ""
   LOCAL aCols

   hb_default( @cAlias, "CUSTOMER" )
   hb_default( @lPick, .F. )

   IF Select( cAlias ) == 0
      USE ( cAlias ) NEW SHARED
   ENDIF
   SELECT ( cAlias )
   SET ORDER TO TAG name
   GO TOP

   CLS
   @ 0, 0 SAY PadR( " Customers   F2 edit  F3 new  Del inactive  F9 statement  Esc", MaxCol() + 1 ) COLOR "N/W"

   oBrw := TBrowseDB( 2, 0, MaxRow() - 2, MaxCol() )
   oBrw:colSep    := COL_SEP
   oBrw:headSep   := HEAD_SEP
   oBrw:colorSpec := "W/B,N/W,GR+/B,R+/B"

   aCols := { { "Code",    {|| FIELD->code } }, ;
              { "Name",    {|| Left( FIELD->name, 30 ) } }, ;
              { "City",    {|| Left( FIELD->city, 20 ) } }, ;
              { "Balance", {|| Transform( FIELD->balance, "@E 9,999,999.99" ) } } }

   AEval( aCols, {| a | oCol := TBColumnNew( a[ 1 ], a[ 2 ] ), oBrw:addColumn( oCol ) } )

   // inactive customers are shown in the third colour pair
   oBrw:getColumn( 2 ):colorBlock := {|| iif( FIELD->inactive, { 3, 2 }, { 1, 2 } ) }
   oBrw:getColumn( 4 ):colorBlock := {|| iif( FIELD->balance < 0, { 4, 2 }, { 1, 2 } ) }

   DO WHILE ! lExit

      DO WHILE ! oBrw:stabilize()
         IF NextKey() != 0
            EXIT
         ENDIF
      ENDDO

      @ MaxRow(), 0 SAY PadR( " Search: " + cSearch, MaxCol() + 1 ) COLOR "W+/N"

      nKey := Inkey( 0 )

      SWITCH nKey
      CASE K_UP         ; oBrw:up()        ; EXIT
      CASE K_DOWN       ; oBrw:down()      ; EXIT
      CASE K_PGUP       ; oBrw:pageUp()    ; EXIT
      CASE K_PGDN       ; oBrw:pageDown()  ; EXIT
      CASE K_CTRL_PGUP  ; oBrw:goTop()     ; EXIT
      CASE K_CTRL_PGDN  ; oBrw:goBottom()  ; EXIT
      CASE K_LEFT       ; oBrw:left()      ; EXIT
      CASE K_RIGHT      ; oBrw:right()     ; EXIT

      CASE K_ESC
         lExit := .T.
         EXIT

      CASE K_ENTER
         IF lPick
            cPicked := FIELD->code
            lExit   := .T.
         ELSE
            EditCustomer( .F. )
            oBrw:refreshCurrent()
         ENDIF
         EXIT

      CASE K_F2
         EditCustomer( .F. )
         oBrw:refreshCurrent()
         EXIT

      CASE K_F3
         EditCustomer( .T. )
         oBrw:refreshAll()
         EXIT

      CASE K_DEL
         IF Alert( "Mark " + AllTrim( FIELD->name ) + " as inactive?", { "Yes", "No" } ) == 1 ;
            .AND. RLock()
            FIELD->inactive := ! FIELD->inactive
            dbUnlock()
            oBrw:refreshCurrent()
         ENDIF
         EXIT

      CASE K_F9
         DO Statements WITH FIELD->code, FIELD->code, .T.
         EXIT

      CASE K_BS
         cSearch := hb_StrShrink( cSearch )
         EXIT

      OTHERWISE
         IF nKey >= 32 .AND. nKey <= 255
            cSearch += Upper( hb_keyChar( nKey ) )
            IF ! dbSeek( cSearch, .T. )
               Tone( 440, 1 )
            ENDIF
            oBrw:refreshAll()
         ENDIF
      ENDSWITCH

   ENDDO

   RETURN cPicked

STATIC PROCEDURE EditCustomer( lNew )

   LOCAL cCode, cName, cStreet, cZip, cCity, cEmail
   LOCAL cScreen := SaveScreen()

   IF lNew
      cCode   := Space( 10 )
      cName   := Space( 40 )
      cStreet := Space( 40 )
      cZip    := Space( 8 )
      cCity   := Space( 30 )
      cEmail  := Space( 60 )
   ELSE
      cCode   := FIELD->code
      cName   := FIELD->name
      cStreet := FIELD->street
      cZip    := FIELD->zip
      cCity   := FIELD->city
      cEmail  := FIELD->email
   ENDIF

   @ 5, 5 CLEAR TO 14, 74
   @ 5, 5 TO 14, 74 DOUBLE
   @ 6, 7 SAY iif( lNew, "New customer", "Edit customer" )
   @ 8, 7  SAY "Code   " GET cCode   PICTURE "@!" WHEN lNew ;
                         VALID ! Empty( cCode ) .AND. ! dbSeek( cCode )
   @ 9, 7  SAY "Name   " GET cName   VALID ! Empty( cName )
   @ 10, 7 SAY "Street " GET cStreet
   @ 11, 7 SAY "Zip    " GET cZip    PICTURE "@!"
   @ 11, 30 SAY "City "  GET cCity
   @ 12, 7 SAY "E-mail " GET cEmail  PICTURE "@S50"

   SetCursor( SC_NORMAL )
   READ
   SetCursor( SC_NONE )

   IF LastKey() != K_ESC .AND. Updated()
      IF lNew
         dbAppend()
         FIELD->code := cCode
      ENDIF
      IF lNew .OR. RLock()
         FIELD->name   := cName
         FIELD->street := cStreet
         FIELD->zip    := cZip
         FIELD->city   := cCity
         FIELD->email  := cEmail
         dbCommit()
         dbUnlock()
      ENDIF
   ENDIF

   RestScreen( ,,,, cScreen )

   RETURN

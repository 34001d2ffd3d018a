/*
 * screen_utils.prg
 *
 * Screen helpers for the console UI: message boxes, a progress bar,
 * a yes/no prompt and a simple pick list.  Frames use the Unicode
 * box characters ┌─┐│└┘ so the source is stored as UTF-8.
 */

#include "inkey.ch"
#include "setcurs.ch"
#include "box.ch"

#define FRAME_UNI   "┌─┐│┘─└│ "
#define MSG_COLOR   "W+/R"
#define BAR_COLOR   "GR+/B"

#translate SCREEN_PUSH => AAdd( s_aStack, { SaveScreen(), Row(), Col(), SetColor(), SetCursor() } )
#translate SCREEN_POP  => ScreenPop()

STATIC s_aStack := {}
STATIC s_nBarTop, s_nBarLeft, s_nBarWidth

PROCEDURE MsgBox( cText, cTitle )

   LOCAL aLines := hb_ATokens( cText, ";" )
   LOCAL nWidth := 0, nTop, nLeft, n
   LOCAL cLine

   FOR EACH cLine IN aLines
      nWidth := Max( nWidth, Len( cLine ) )
   NEXT
   nWidth := Max( nWidth, Len( hb_defaultValue( cTitle, "" ) ) + 4 ) + 4

   nTop  := Int( ( MaxRow() - Len( aLines ) - 2 ) / 2 )
   nLeft := Int( ( MaxCol() - nWidth ) / 2 )

   SCREEN_PUSH
   hb_DispBox( nTop, nLeft, nTop + Len( aLines ) + 3, nLeft + nWidth, FRAME_UNI, MSG_COLOR )
   IF ! Empty( cTitle )
      hb_DispOutAt( nTop, nLeft + 2, " " + cTitle + " ", MSG_COLOR )
   ENDIF
   FOR n := 1 TO Len( aLines )
      hb_DispOutAt( nTop + n, nLeft + 2, PadC( aLines[ n ], nWidth - 3 ), MSG_COLOR )
   NEXT
   hb_DispOutAt( nTop + Len( aLines ) + 2, nLeft + Int( nWidth / 2 ) - 2, "[OK]", MSG_COLOR )
   Inkey( 0 )
   SCREEN_POP

   RETURN

FUNCTION YesNo( cQuestion, lDefault )

   LOCAL lAnswer := hb_defaultValue( lDefault, .F. )
   LOCAL nKey := 0
   LOCAL nRow := MaxRow() - 1

   SCREEN_PUSH
   @ nRow, 0 CLEAR TO nRow, MaxCol()
   @ nRow, 1 SAY cQuestion + iif( lAnswer, " (Y/n) ", " (y/N) " )
   SetCursor( SC_NORMAL )

   DO WHILE .T.
      nKey := Inkey( 0 )
      DO CASE
      CASE nKey == K_ENTER
         EXIT
      CASE Upper( hb_keyChar( nKey ) ) == "Y"
         lAnswer := .T.
         EXIT
      CASE Upper( hb_keyChar( nKey ) ) == "N" .OR. nKey == K_ESC
         lAnswer := .F.
         EXIT
      ENDCASE
   ENDDO

   SCREEN_POP

   RETURN lAnswer

PROCEDURE ProgressOpen( cTitle, nWidth )

   hb_default( @nWidth, 50 )

   s_nBarWidth := nWidth
   s_nBarTop   := Int( MaxRow() / 2 ) - 1
   s_nBarLeft  := Int( ( MaxCol() - nWidth ) / 2 )

   SCREEN_PUSH
   hb_DispBox( s_nBarTop - 1, s_nBarLeft - 2, s_nBarTop + 2, s_nBarLeft + nWidth + 1, FRAME_UNI, BAR_COLOR )
   hb_DispOutAt( s_nBarTop - 1, s_nBarLeft, " " + cTitle + " ", BAR_COLOR )

   RETURN

PROCEDURE ProgressShow( nDone, nTotal )

   LOCAL nFill

   IF s_nBarTop == NIL .OR. nTotal <= 0
      RETURN
   ENDIF

   nFill := Int( s_nBarWidth * Min( nDone, nTotal ) / nTotal )
   hb_DispOutAt( s_nBarTop, s_nBarLeft, Replicate( "█", nFill ) + Replicate( "░", s_nBarWidth - nFill ), BAR_COLOR )
   hb_DispOutAt( s_nBarTop + 1, s_nBarLeft, PadC( hb_ntos( Int( 100 * nDone / nTotal ) ) + " %", s_nBarWidth ), BAR_COLOR )

   RETURN

PROCEDURE ProgressClose()

   IF s_nBarTop != NIL
      SCREEN_POP
      s_nBarTop := NIL
   ENDIF

   RETURN

FUNCTION PickList( aItems, cTitle, nStart )

   LOCAL nTop, nLeft, nBottom, nRight
   LOCAL nWidth := 10, nPick
   LOCAL cItem

   FOR EACH cItem IN aItems
      nWidth := Max( nWidth, Len( cItem ) + 2 )
   NEXT

   nTop    := 4
   nBottom := Min( MaxRow() - 3, nTop + Len( aItems ) + 1 )
   nLeft   := Int( ( MaxCol() - nWidth ) / 2 )
   nRight  := nLeft + nWidth + 1

   SCREEN_PUSH
   hb_DispBox( nTop, nLeft, nBottom, nRight, FRAME_UNI, "W+/B" )
   hb_DispOutAt( nTop, nLeft + 2, " " + hb_defaultValue( cTitle, "Select" ) + " ", "W+/B" )
   SetColor( "W/B,N/W" )
   nPick := AChoice( nTop + 1, nLeft + 1, nBottom - 1, nRight - 1, aItems, , , hb_defaultValue( nStart, 1 ) )
   SCREEN_POP

   RETURN nPick

STATIC PROCEDURE ScreenPop()

   LOCAL aTop

   IF Empty( s_aStack )
      RETURN
   ENDIF

   aTop := ATail( s_aStack )
   RestScreen( ,,,, aTop[ 1 ] )
   SetPos( aTop[ 2 ], aTop[ 3 ] )
   SetColor( aTop[ 4 ] )
   SetCursor( aTop[ 5 ] )
   ASize( s_aStack, Len( s_aStack ) - 1 )

   RETURN

PROCEDURE StatusLine( cText )

   LOCAL nRow := MaxRow()

   DispBegin()
   hb_DispOutAt( nRow, 0, PadR( " " + cText, MaxCol() + 1 ), "N/W" )
   hb_DispOutAt( nRow, MaxCol() - 9, " " + Time() + " ", "N/W" )
   DispEnd()

   RETURN

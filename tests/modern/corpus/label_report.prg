NOTE label_report.prg
NOTE Address labels, 3 across, for the customer mailing.
NOTE Paper: A4 sheets of 3 x 8 labels, 70 x 37 mm.

#include "common.ch"

#define LABELS_ACROSS   3
#define LABELS_DOWN     8
#define LABEL_WIDTH    26      && characters at 12 cpi
#define LABEL_LINES     6

* -------------------------------------------------------------------
* Main entry: print labels for all customers matching the filter
* -------------------------------------------------------------------
PROCEDURE MailingLabels( cFilter, lTest )

  LOCAL aBatch := {}
  LOCAL nPrinted := 0
  LOCAL bFilter

  DEFAULT lTest TO .F.

  IF Empty( cFilter )
    bFilter := {|| .T. }
  ELSE
    bFilter := &( "{|| " + cFilter + " }" )     && macro compiled once
  ENDIF

  USE customer NEW SHARED
  SET ORDER TO TAG zip

  SET DEVICE TO PRINTER
  SET PRINTER ON
  SET CONSOLE OFF
  ?? Chr( 27 ) + "M"           && 12 cpi

  IF lTest
    PrintTestPattern()
  ELSE
    GO TOP
    DO WHILE ! Eof()
      IF ! customer->nomail .AND. Eval( bFilter )
        AAdd( aBatch, LabelLines() )
        IF Len( aBatch ) == LABELS_ACROSS
          PrintRow( aBatch )
          nPrinted += Len( aBatch )
          aBatch := {}
        ENDIF
      ENDIF
      SKIP
    ENDDO
    IF ! Empty( aBatch )           && last, partly filled row
      PrintRow( aBatch )
      nPrinted += Len( aBatch )
    ENDIF
  ENDIF

  EJECT
  SET CONSOLE ON
  SET PRINTER OFF
  SET DEVICE TO SCREEN
  USE

  ? hb_ntos( nPrinted ), "labels printed"

  RETURN

* Builds the lines of one label from the current customer record
STATIC FUNCTION LabelLines()

  LOCAL aLines := {}

  IF ! Empty( customer->contact )
    AAdd( aLines, "Attn. " + AllTrim( customer->contact ) )
  ENDIF
  AAdd( aLines, AllTrim( customer->name ) )
  IF ! Empty( customer->name2 )
    AAdd( aLines, AllTrim( customer->name2 ) )
  ENDIF
  AAdd( aLines, AllTrim( customer->street ) )
  AAdd( aLines, AllTrim( customer->zip ) + " " + AllTrim( customer->city ) )
  IF customer->country != "DE"
    AAdd( aLines, Upper( AllTrim( customer->countryname ) ) )
  ENDIF

  DO WHILE Len( aLines ) < LABEL_LINES
    AAdd( aLines, "" )
  ENDDO

  RETURN aLines

STATIC PROCEDURE PrintRow( aBatch )

  LOCAL nLine, nLabel
  LOCAL cOut
  STATIC s_nRowsOnPage := 0

  FOR nLine := 1 TO LABEL_LINES
    cOut := ""
    FOR nLabel := 1 TO Len( aBatch )
      cOut += PadR( Left( aBatch[ nLabel ][ nLine ], LABEL_WIDTH - 1 ), LABEL_WIDTH + 2 )
    NEXT
    ? RTrim( cOut )
  NEXT
  ?                               && gap between label rows

  s_nRowsOnPage++
  IF s_nRowsOnPage == LABELS_DOWN
    EJECT
    s_nRowsOnPage := 0
  ENDIF

  RETURN

*
* Fills one sheet with a ruler so the operator can line up the paper
*
STATIC PROCEDURE PrintTestPattern()

  LOCAL nRow, nLine, nCol
  LOCAL cRuler := ""

  FOR nCol := 1 TO LABEL_WIDTH
    cRuler += Right( Str( nCol, 2 ), 1 )
  NEXT

  FOR nRow := 1 TO LABELS_DOWN
    FOR nLine := 1 TO LABEL_LINES
      IF nLine == 1
        ? PadR( cRuler, LABEL_WIDTH + 2 ) + PadR( cRuler, LABEL_WIDTH + 2 ) + cRuler
      ELSE
        ? Replicate( PadR( "X" + Str( nRow, 1 ) + "." + Str( nLine, 1 ), LABEL_WIDTH + 2 ), LABELS_ACROSS )
      ENDIF
    NEXT
    ?
  NEXT

  RETURN

NOTE end of label_report.prg

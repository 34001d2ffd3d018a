/*
 * serial_numbers.prg
 *
 * Number ranges for documents (invoices, credit notes, delivery notes,
 * purchase orders).  Each range has a prefix, a yearly reset flag and
 * the last number used; NUMBERS.DBF holds one row per range.
 *
 * Numbers are never reused: a number taken and then not needed is
 * written to the VOIDNUM table so that the auditor sees the gap.
 */

#include "common.ch"

#define NUM_ALIAS   "NUMBERS"
#define LOCK_WAIT   10          // seconds

STATIC s_hCache   := NIL
STATIC s_lOpened  := .F.
STATIC s_nYear

INIT PROCEDURE NumbersInit()
s_hCache := { => }
s_nYear  := Year( Date() )
RETURN

EXIT PROCEDURE NumbersExit()
IF s_lOpened .AND. Select( NUM_ALIAS ) > 0
  ( NUM_ALIAS )->( dbCloseArea() )
ENDIF
RETURN

FUNC NextNumber( cRange )
LOCAL nNext, cPrefix, nWidth
LOCAL nStart := Seconds()

IF ! OpenNumbers()
  RETURN ""
ENDIF

cRange := PadR( Upper( cRange ), 4 )
IF ! ( NUM_ALIAS )->( dbSeek( cRange ) )
  Alert( "Number range " + cRange + " is not defined" )
  RETURN ""
ENDIF

DO WHILE ! ( NUM_ALIAS )->( dbRLock() )
  IF Seconds() - nStart > LOCK_WAIT
    Alert( "Number range " + cRange + " is locked by another station" )
    RETURN ""
  ENDIF
  hb_idleSleep( 0.1 )
ENDDO

// yearly reset: the first number of a new year starts again at 1
IF ( NUM_ALIAS )->yearly .AND. ( NUM_ALIAS )->year != Year( Date() )
  ( NUM_ALIAS )->year := Year( Date() )
  ( NUM_ALIAS )->last := 0
ENDIF

nNext   := ( NUM_ALIAS )->last + 1
cPrefix := AllTrim( ( NUM_ALIAS )->prefix )
nWidth  := ( NUM_ALIAS )->width

( NUM_ALIAS )->last := nNext
( NUM_ALIAS )->( dbCommit() )
( NUM_ALIAS )->( dbRUnlock() )

RETURN FormatNumber( cPrefix, nNext, nWidth, ( NUM_ALIAS )->yearly )

STAT FUNC FormatNumber( cPrefix, nNumber, nWidth, lYearly )
LOCAL cNumber := cPrefix

IF lYearly
  cNumber += Str( Year( Date() ), 4 ) + "-"
ENDIF

RETURN cNumber + StrZero( nNumber, iif( nWidth > 0, nWidth, 6 ) )

STAT FUNC OpenNumbers()
IF Select( NUM_ALIAS ) > 0
  RETURN .T.
ENDIF

USE numbers NEW SHARED
IF NetErr()
  RETURN .F.
ENDIF
SET ORDER TO TAG range
s_lOpened := .T.
RETURN .T.

PROC VoidNumber( cNumber, cReason )
LOCAL nArea := Select()

DEFAULT cReason TO "not used"

USE voidnum NEW SHARED
IF ! NetErr()
  APPEND BLANK
  REPLACE voidnum->docno  WITH cNumber, ;
          voidnum->voided WITH Date(), ;
          voidnum->userid WITH hb_UserName(), ;
          voidnum->reason WITH cReason
  USE
ENDIF
SELECT ( nArea )
RETURN

FUNC CheckGaps( cRange, cAlias, cField )
LOCAL aGaps := {}
LOCAL nLast := 0, nNo
LOCAL cPrefix

IF ! OpenNumbers() .OR. ! ( NUM_ALIAS )->( dbSeek( PadR( cRange, 4 ) ) )
  RETURN aGaps
ENDIF
cPrefix := AllTrim( ( NUM_ALIAS )->prefix )

( cAlias )->( dbGoTop() )
DO WHILE ! ( cAlias )->( Eof() )
  nNo := Val( Right( AllTrim( ( cAlias )->( FieldGet( FieldPos( cField ) ) ) ), 6 ) )
  IF nLast > 0 .AND. nNo > nLast + 1
    AAdd( aGaps, { nLast + 1, nNo - 1 } )
  ENDIF
  nLast := Max( nLast, nNo )
  ( cAlias )->( dbSkip() )
ENDDO

HB_SYMBOL_UNUSED( cPrefix )

RETURN aGaps

PROC ShowRanges()
LOCAL cKey

IF ! OpenNumbers()
  RETURN
ENDIF

( NUM_ALIAS )->( dbGoTop() )
DO WHILE ! ( NUM_ALIAS )->( Eof() )
  cKey := ( NUM_ALIAS )->range
  s_hCache[ cKey ] := ( NUM_ALIAS )->last
  ? cKey, ( NUM_ALIAS )->prefix, Str( ( NUM_ALIAS )->last, 8 ), ;
    iif( ( NUM_ALIAS )->yearly, "yearly", "" )
  ( NUM_ALIAS )->( dbSkip() )
ENDDO
RETURN

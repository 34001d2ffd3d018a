// bank_reconcile.prg
// Matches bank statement lines (imported into BANKSTMT.DBF from the
// CAMT/MT940 converter) against open items and ledger payments.
//
// Matching order:  1. exact reference (invoice number in the text)
//                  2. same amount and customer IBAN
//                  3. same amount within 5 days, only if unique

#include "common.ch"

#define MATCH_NONE  0
#define MATCH_REF   1
#define MATCH_IBAN  2
#define MATCH_AMT   3

STATIC s_aStats := { 0, 0, 0, 0 }

PROCEDURE Reconcile( dFrom, dTo )
   LOCAL nMatch
   LOCAL cDoc := ""

   USE bankstmt NEW SHARED
   USE openitem NEW SHARED
   SET ORDER TO TAG docno
   USE customer NEW SHARED
   SET ORDER TO TAG iban

   SELECT bankstmt
   GO TOP
   WHILE ! Eof()
      IF bankstmt->valuedate < dFrom .OR. bankstmt->valuedate > dTo .OR. ! Empty( bankstmt->matched )
         SKIP
         LOOP
      END IF

	nMatch := MATCH_NONE
	cDoc := FindReference( bankstmt->text )
	IF ! Empty( cDoc )
	    nMatch := MATCH_REF
	ELSE
	    cDoc := FindByIban( bankstmt->iban, bankstmt->amount )
	    IF ! Empty( cDoc )
	       nMatch := MATCH_IBAN
	    ELSE
	       cDoc := FindByAmount( bankstmt->amount, bankstmt->valuedate )
	       IF ! Empty( cDoc ) ; nMatch := MATCH_AMT ; END IF
	    END IF
	END IF

      s_aStats[ nMatch + 1 ]++
      IF nMatch != MATCH_NONE
          IF bankstmt->( RLock() )
              bankstmt->matched := cDoc
              bankstmt->matchtype := nMatch
              bankstmt->( dbUnlock() )
          END
      END IF
      SKIP
   END WHILE

   CLOSE DATABASES
   ? "not matched :", s_aStats[ 1 ]
   ? "by reference:", s_aStats[ 2 ]
   ? "by IBAN     :", s_aStats[ 3 ]
   ? "by amount   :", s_aStats[ 4 ]
RETURN

STATIC FUNCTION FindReference( cText )
LOCAL aWords, cWord, cFound := ""
  cText := Upper( StrTran( StrTran( cText, "/", " " ), ",", " " ) )
  aWords := hb_ATokens( cText, " " )
  FOR EACH cWord IN aWords
     // our invoice numbers look like INV2024-000123; banks often drop the dash
     IF Left( cWord, 3 ) == "INV" .AND. Len( cWord ) >= 13
        IF ! "-" $ cWord
           cWord := Left( cWord, 7 ) + "-" + SubStr( cWord, 8 )
        END IF
        IF openitem->( dbSeek( PadR( cWord, 15 ) ) )
           cFound := cWord
           EXIT
        END IF
     END IF
  NEXT
RETURN cFound

STATIC FUNCTION FindByIban( cIban, nAmount )
   LOCAL cFound := ""
   LOCAL cCust

   IF Empty( cIban ) .OR. ! customer->( dbSeek( cIban ) )
      RETURN ""
   END IF
   cCust := customer->code

   SELECT openitem
   SET ORDER TO TAG custdoc
   dbSeek( cCust )
   WHILE ! Eof() .AND. openitem->code == cCust
     IF Abs( openitem->amount - nAmount ) < 0.005
        cFound := openitem->docno
        EXIT
     END IF
     SKIP
   END WHILE
   SET ORDER TO TAG docno
   SELECT bankstmt
RETURN cFound

STATIC FUNCTION FindByAmount( nAmount, dValue )
LOCAL aHits := {}
   SELECT openitem
   SET ORDER TO 0
   GO TOP
   DO WHILE ! Eof()
      IF Abs( openitem->amount - nAmount ) < 0.005 .AND. Abs( openitem->duedate - dValue ) <= 5
         AAdd( aHits, openitem->docno )
         IF Len( aHits ) > 1
            EXIT        // not unique, leave it to a human
         ENDIF
      ENDIF
      SKIP
   ENDDO
   SET ORDER TO TAG docno
   SELECT bankstmt
RETURN iif( Len( aHits ) == 1, aHits[ 1 ], "" )

PROCEDURE UnmatchedList()
   LOCAL nTotal := 0
   USE bankstmt NEW SHARED
   SET FILTER TO Empty( bankstmt->matched )
   GO TOP
   DO WHILE ! Eof()
	? DToC( bankstmt->valuedate ), Str( bankstmt->amount, 12, 2 ), Left( bankstmt->text, 50 )
	nTotal += bankstmt->amount
	SKIP
   END
   ? Space( 10 ), Str( nTotal, 12, 2 )
   USE
RETURN

*****************************************************************
*  legacy_clipper.prg
*  Customer statement printing, originally Clipper Summer '87,
*  moved to 5.2 in 1994 and to the current compiler in 2011.
*  Please keep the old style; it is checked against printouts.
*****************************************************************

#include "common.ch"

PROC Statements
PARAMETERS pcFrom, pcTo, plAll
PRIVATE mTotal, mPage, mLine
IF PCount() < 2
pcFrom := "          "
pcTo   := "ZZZZZZZZZZ"
END
IF PCount() < 3
plAll := .F.
END
mPage := 0
SELECT 1
USE customer INDEX cust_cd
SELECT 2
USE openitem INDEX open_cd
SELECT 1
SEEK pcFrom
IF Eof()
GO TOP
ENDI
SET DEVICE TO PRINT
DO WHILE ! Eof() .AND. customer->code <= pcTo
   IF customer->balance = 0 .AND. ! plAll
      SKIP
      LOOP
   END
   DO PrintOne WITH customer->code
   SKIP
END
SET DEVICE TO SCREEN
CLOSE DATABASES
RETURN

PROC PrintOne
PARAMETERS pcCust
PRIVATE mDays
mTotal := 0
mLine  := 99
SELECT 2
SEEK pcCust
DO WHILE ! Eof() .AND. openitem->code = pcCust
   IF mLine > 55
      DO Header WITH pcCust
   ENDI
   mDays := Date() - openitem->duedate
   @ mLine, 2  SAY openitem->docno
   @ mLine, 14 SAY openitem->docdate
   @ mLine, 26 SAY openitem->duedate
   @ mLine, 38 SAY openitem->amount PICTURE "9,999,999.99"
   IF mDays > 0
      @ mLine, 54 SAY Str( mDays, 4 ) + " days overdue"
   ENDI
   mTotal := mTotal + openitem->amount
   mLine  := mLine + 1
   SKIP
ENDD
IF mTotal # 0
   @ mLine + 1, 26 SAY "Balance"
   @ mLine + 1, 38 SAY mTotal PICTURE "9,999,999.99"
   DO Footer WITH mTotal, mLine + 3
ENDI
SELECT 1
RETURN

PROC Header
PARAMETERS pcCust
mPage := mPage + 1
@ 1, 2  SAY "STATEMENT OF ACCOUNT"
@ 1, 60 SAY "Page " + LTrim( Str( mPage ) )
@ 2, 60 SAY Date()
@ 4, 2  SAY customer->name
@ 5, 2  SAY customer->street
@ 6, 2  SAY Trim( customer->zip ) + " " + customer->city
@ 8, 2  SAY "Account " + pcCust
@ 10, 2 SAY "Document    Date        Due                Amount"
@ 11, 2 SAY Replicate( "-", 66 )
mLine := 12
RETURN

PROC Footer
PARAMETERS pnTotal, pnRow
DO CASE
CASE pnTotal < 0
   @ pnRow, 2 SAY "This is a credit in your favour."
CASE OverdueDays() > 60
   @ pnRow, 2     SAY "Some items are more than 60 days overdue."
   @ pnRow + 1, 2 SAY "Please settle them now to avoid a stop on your account."
OTHE
   @ pnRow, 2 SAY "Thank you for your business."
ENDC
EJECT
RETURN

FUNC OverdueDays
LOCAL nMax := 0, nRec
nRec := RecNo()
SEEK pcCust
DO WHILE ! Eof() .AND. openitem->code = pcCust
   nMax := Max( nMax, Date() - openitem->duedate )
   SKIP
END
GOTO nRec
RETURN nMax

FUNC CustTotal( cCode )
LOCAL nSum := 0, nOld := Select()
SELECT 2
SEEK cCode
WHILE ! Eof() .AND. openitem->code == cCode
   nSum += openitem->amount
   SKIP
END
SELECT ( nOld )
RETURN nSum

/*  date_utils.prg
 *
 *  Date helpers for due dates, working days and period labels.
 *  Holidays are read once from HOLIDAYS.DBF and cached.
 */

#include "set.ch"

#define DOW_SUNDAY    1
#define DOW_SATURDAY  7

#define TERMS_NET       "N"     // net n days
#define TERMS_EOM       "E"     // end of month plus n days
#define TERMS_PREPAID   "P"

STATIC s_aHolidays := NIL

FUNCTION DueDate( dInvoice, cTerms, nDays )
LOCAL dDue

hb_default( @nDays, 30 )

DO CASE
CASE cTerms == TERMS_PREPAID
   dDue := dInvoice
CASE cTerms == TERMS_EOM
   dDue := EoM( dInvoice ) + nDays
OTHERWISE
   dDue := dInvoice + nDays
ENDCASE

// never due on a weekend or a bank holiday
DO WHILE ! IsWorkDay( dDue )
   dDue++
ENDDO

RETURN dDue

FUNCTION IsWorkDay( dDate )
LOCAL nDow := DoW( dDate )

IF nDow == DOW_SUNDAY .OR. nDow == DOW_SATURDAY
   RETURN .F.
ENDIF

RETURN AScan( Holidays(), dDate ) == 0

FUNCTION AddWorkDays( dStart, nDays )
LOCAL dDate := dStart
LOCAL nStep := iif( nDays < 0, -1, 1 )
LOCAL nLeft := Abs( nDays )

WHILE nLeft > 0
   dDate += nStep
   IF IsWorkDay( dDate )
      nLeft--
   ENDIF
ENDDO

RETURN dDate

FUNCTION WorkDaysBetween( dFrom, dTo )
LOCAL nCount := 0
LOCAL dDate

IF dTo < dFrom
   RETURN -WorkDaysBetween( dTo, dFrom )
ENDIF

FOR dDate := dFrom + 1 TO dTo
   IF IsWorkDay( dDate )
      nCount++
   ENDIF
NEXT

RETURN nCount

FUNCTION PeriodLabel( dDate, lShort )
LOCAL aMonths := { "January", "February", "March", "April", "May", "June", ;
                   "July", "August", "September", "October", "November", "December" }
LOCAL cMonth  := aMonths[ Month( dDate ) ]

IF hb_defaultValue( lShort, .F. )
   cMonth := Left( cMonth, 3 )
ENDIF

RETURN cMonth + " " + Str( Year( dDate ), 4 )

FUNCTION Quarter( dDate )
RETURN Int( ( Month( dDate ) - 1 ) / 3 ) + 1

FUNCTION FiscalYear( dDate, nStartMonth )
// fiscal year is named after the calendar year in which it ends
hb_default( @nStartMonth, 4 )
IF nStartMonth == 1
   RETURN Year( dDate )
ENDIF
RETURN iif( Month( dDate ) >= nStartMonth, Year( dDate ) + 1, Year( dDate ) )

STATIC FUNCTION Holidays()
LOCAL nArea

IF s_aHolidays == NIL
   s_aHolidays := {}
   nArea := Select()
   IF hb_FileExists( "holidays.dbf" )
      USE holidays NEW SHARED READONLY
      DO WHILE ! Eof()
         IF ! Deleted()
            AAdd( s_aHolidays, holidays->hdate )
         ENDIF
         SKIP
      ENDDO
      USE
   ELSE
      // fallback: fixed-date holidays of the current and next year
      AddFixed( Year( Date() ) )
      AddFixed( Year( Date() ) + 1 )
   ENDIF
   SELECT ( nArea )
ENDIF

RETURN s_aHolidays

STATIC PROCEDURE AddFixed( nYear )
LOCAL aDays := { "0101", "0501", "1225", "1226" }
LOCAL cDay

FOR EACH cDay IN aDays
   AAdd( s_aHolidays, hb_SToD( Str( nYear, 4 ) + cDay ) )
NEXT
AAdd( s_aHolidays, EasterSunday( nYear ) + 1 )    // Easter Monday

RETURN

FUNCTION EasterSunday( nYear )
/* Anonymous Gregorian algorithm (Meeus/Jones/Butcher) */
LOCAL a := nYear % 19
LOCAL b := Int( nYear / 100 ), c := nYear % 100
LOCAL d := Int( b / 4 ),       e := b % 4
LOCAL f := Int( ( b + 8 ) / 25 )
LOCAL g := Int( ( b - f + 1 ) / 3 )
LOCAL h := ( 19 * a + b - d - g + 15 ) % 30
LOCAL i := Int( c / 4 ),       k := c % 4
LOCAL l := ( 32 + 2 * e + 2 * i - h - k ) % 7
LOCAL m := Int( ( a + 11 * h + 22 * l ) / 451 )
LOCAL nMonth := Int( ( h + l - 7 * m + 114 ) / 31 )
LOCAL nDay   := ( ( h + l - 7 * m + 114 ) % 31 ) + 1

RETURN hb_SToD( StrZero( nYear, 4 ) + StrZero( nMonth, 2 ) + StrZero( nDay, 2 ) )

PROCEDURE ResetHolidayCache()
s_aHolidays := NIL
RETURN

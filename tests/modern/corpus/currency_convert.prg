// currency_convert.prg
// Exchange rates against the euro, loaded from the daily rates file
// (CURRENCY;RATE per line) or from RATES.DBF when the file is missing.

#include "fileio.ch"

#define BASE_CURRENCY  "EUR"
#define RATES_FILE     "rates.txt"
#define MAX_AGE_DAYS   4

STATIC s_hRates := NIL
STATIC s_dLoaded

FUNCTION Convert( nAmount, cFrom, cTo )

  LOCAL nFrom, nTo

  IF cFrom == cTo
    RETURN nAmount
  ENDIF

  LoadRates()

  nFrom := RateOf( cFrom )
  nTo   := RateOf( cTo )

  IF nFrom == 0 .OR. nTo == 0
    RETURN NIL
  ENDIF

  // rates are units per euro, so go through the euro
  RETURN Round( nAmount / nFrom * nTo, CurrencyDecimals( cTo ) )

FUNCTION RateOf( cCurrency )

  cCurrency := Upper( cCurrency )
  IF cCurrency == BASE_CURRENCY
    RETURN 1
  ENDIF

  LoadRates()

  RETURN hb_HGetDef( s_hRates, cCurrency, 0 )

FUNCTION CurrencyDecimals( cCurrency )

  SWITCH Upper( cCurrency )
  CASE "JPY"
  CASE "KRW"
  CASE "ISK"
    RETURN 0
  CASE "KWD"
  CASE "BHD"
    RETURN 3
  ENDSWITCH

  RETURN 2

FUNCTION FormatMoney( nAmount, cCurrency )

  LOCAL hSymbols := { "EUR" => "€", "USD" => "$", "GBP" => "£", ;
                      "JPY" => "¥", "CHF" => "CHF " }
  LOCAL nDec := CurrencyDecimals( cCurrency )
  LOCAL cPic := "@E 999,999,999" + iif( nDec > 0, "." + Replicate( "9", nDec ), "" )

  RETURN hb_HGetDef( hSymbols, cCurrency, cCurrency + " " ) + LTrim( Transform( nAmount, cPic ) )

STATIC PROCEDURE LoadRates()

  LOCAL cLine, aParts
  LOCAL tFile

  IF s_hRates != NIL .AND. s_dLoaded == Date()
    RETURN
  ENDIF

  s_hRates  := { => }
  s_dLoaded := Date()

  IF hb_FGetDateTime( RATES_FILE, @tFile ) .AND. tFile > hb_DateTime() - MAX_AGE_DAYS
    FOR EACH cLine IN hb_ATokens( StrTran( hb_MemoRead( RATES_FILE ), Chr( 13 ) ), Chr( 10 ) )
      aParts := hb_ATokens( cLine, ";" )
      IF Len( aParts ) >= 2 .AND. Len( AllTrim( aParts[ 1 ] ) ) == 3
        s_hRates[ Upper( AllTrim( aParts[ 1 ] ) ) ] := Val( StrTran( aParts[ 2 ], ",", "." ) )
      ENDIF
    NEXT
  ELSE
    USE rates NEW SHARED READONLY
    SET ORDER TO TAG curdate
    GO TOP
    DO WHILE ! Eof()
      // index is currency + descending date: the first row is the newest
      IF ! hb_HHasKey( s_hRates, rates->currency )
        s_hRates[ rates->currency ] := rates->rate
      ENDIF
      SKIP
    ENDDO
    USE
  ENDIF

  RETURN

PROCEDURE ShowRates()

  LOCAL cCur

  LoadRates()
  ? "Rates per 1", BASE_CURRENCY, "loaded", DToC( s_dLoaded )
  FOR EACH cCur IN ASort( hb_HKeys( s_hRates ) )
    ? cCur, Str( s_hRates[ cCur ], 14, 6 )
  NEXT

  RETURN

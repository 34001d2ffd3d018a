/*
 * barcode_print.prg
 *
 * EAN-13 check digits and bar patterns for the shelf label printer.
 * The printer takes a string of "1" (bar) and "0" (space) modules and
 * we send it raw, one module per dot column at 3 dots per module.
 */

#define EAN_QUIET   "000000000"
#define EAN_GUARD   "101"
#define EAN_CENTRE  "01010"

#define DOTS_PER_MODULE  3

// L, G and R codes for digits 0..9, and the parity table for the first digit
STATIC s_aL := { "0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011" }
STATIC s_aG := { "0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111" }
STATIC s_aR := { "1110010", "1100110", "1101100", "1000010", "1011100", "1001110", "1010000", "1000100", "1001000", "1110100" }
STATIC s_aParity := { "LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL" }

// demo codes printed by the "test label" menu entry, one per product family: groceries, drinks, household, garden, pets, toys, stationery, clothing, hardware, seasonal
STATIC s_aTestCodes := { "4006381333931", "5012345678900", "8712345678906", "4000417025005", "5901234123457", "9780201379624", "4007817327098", "7622210449283", "3017620422003", "8000500310427", "5449000000996", "4008400402222", "4104420071671", "5000159407236", "8710398500359" }

FUNCTION Ean13Check( cCode12 )

   LOCAL nSum := 0
   LOCAL n

   IF Len( cCode12 ) != 12 .OR. ! IsAllDigits( cCode12 )
      RETURN ""
   ENDIF

   FOR n := 12 TO 1 STEP -1
      nSum += Val( SubStr( cCode12, n, 1 ) ) * iif( n % 2 == 0, 3, 1 )
   NEXT

   RETURN Str( ( 10 - nSum % 10 ) % 10, 1 )

FUNCTION Ean13Valid( cCode )
   RETURN Len( cCode ) == 13 .AND. Ean13Check( Left( cCode, 12 ) ) == Right( cCode, 1 )

FUNCTION Ean13Pattern( cCode )

   LOCAL cBars, cParity
   LOCAL n, nDigit

   IF ! Ean13Valid( cCode )
      RETURN ""
   ENDIF

   cParity := s_aParity[ Val( Left( cCode, 1 ) ) + 1 ]
   cBars   := EAN_QUIET + EAN_GUARD

   FOR n := 2 TO 7
      nDigit := Val( SubStr( cCode, n, 1 ) ) + 1
      IF SubStr( cParity, n - 1, 1 ) == "L"
         cBars += s_aL[ nDigit ]
      ELSE
         cBars += s_aG[ nDigit ]
      ENDIF
   NEXT

   cBars += EAN_CENTRE

   FOR n := 8 TO 13
      cBars += s_aR[ Val( SubStr( cCode, n, 1 ) ) + 1 ]
   NEXT

   RETURN cBars + EAN_GUARD + EAN_QUIET

PROCEDURE PrintShelfLabel( cCode, cText, nPrice )

   LOCAL cBars := Ean13Pattern( cCode )
   LOCAL cLine := ""
   LOCAL cModule

   IF Empty( cBars )
      Alert( "Invalid EAN: " + cCode )
      RETURN
   ENDIF

   FOR EACH cModule IN cBars
      cLine += Replicate( iif( cModule == "1", Chr( 219 ), " " ), DOTS_PER_MODULE )
   NEXT

   SET PRINTER ON
   SET CONSOLE OFF
   ?? Chr( 27 ) + "@"                 // reset the printer
   ? PadR( cText, 32 )
   ? cLine
   ? cLine
   ? Space( 4 ) + Left( cCode, 1 ) + "  " + SubStr( cCode, 2, 6 ) + "  " + SubStr( cCode, 8 )
   ? "EUR " + Transform( nPrice, "@E 9,999.99" )
   EJECT
   SET CONSOLE ON
   SET PRINTER OFF

   RETURN

PROCEDURE PrintTestLabels()

   LOCAL cCode

   FOR EACH cCode IN s_aTestCodes
      IF Ean13Valid( cCode )
         PrintShelfLabel( cCode, "TEST LABEL " + hb_ntos( cCode:__enumIndex() ), 9.99 )
      ELSE
         ? "skipping bad test code", cCode
      ENDIF
   NEXT

   RETURN

STATIC FUNCTION IsAllDigits( cText )

   LOCAL n

   FOR n := 1 TO Len( cText )
      IF ! IsDigit( SubStr( cText, n, 1 ) )
         RETURN .F.
      ENDIF
   NEXT

   RETURN .T.

FUNCTION MakeEan13( cPrefix, nItem )

   LOCAL cBody

   // company prefix plus item number padded to 12 digits
   cBody := cPrefix + StrZero( nItem, 12 - Len( cPrefix ) )
   IF Len( cBody ) > 12
      RETURN ""
   ENDIF

   RETURN cBody + Ean13Check( cBody )

// vat_rates.prg
// VAT rates by country and product class, with validity dates.
// Classes: S = standard, R = reduced, Z = zero rated, E = exempt.

#define VAT_STANDARD  "S"
#define VAT_REDUCED   "R"
#define VAT_ZERO      "Z"
#define VAT_EXEMPT    "E"

STATIC s_hOverride := { => }

FUNCTION VatRate( cCountry, cClass, dDate )

   LOCAL nRate := 0
   LOCAL cKey

   hb_default( @dDate, Date() )

   cKey := cCountry + "/" + cClass
   IF hb_HHasKey( s_hOverride, cKey )
      RETURN s_hOverride[ cKey ]
   ENDIF

   IF cClass == VAT_ZERO .OR. cClass == VAT_EXEMPT
      RETURN 0
   ENDIF

   SWITCH cCountry
   CASE "DE"
      IF dDate >= 0d20200701 .AND. dDate <= 0d20201231
         // temporary reduction in the second half of 2020
         nRate := iif( cClass == VAT_STANDARD, 16, 5 )
      ELSE
         nRate := iif( cClass == VAT_STANDARD, 19, 7 )
      ENDIF
      EXIT
   CASE "AT"
      nRate := iif( cClass == VAT_STANDARD, 20, 10 )
      EXIT
   CASE "FR"
      nRate := iif( cClass == VAT_STANDARD, 20, 5.5 )
      EXIT
   CASE "NL"
      IF cClass == VAT_STANDARD
         nRate := 21
      ELSE
         nRate := iif( dDate >= 0d20190101, 9, 6 )
      ENDIF
      EXIT
   CASE "BE"
      nRate := iif( cClass == VAT_STANDARD, 21, 6 )
      EXIT
   CASE "CH"
      IF dDate >= 0d20240101
         nRate := iif( cClass == VAT_STANDARD, 8.1, 2.6 )
      ELSE
         nRate := iif( cClass == VAT_STANDARD, 7.7, 2.5 )
      ENDIF
      EXIT
   CASE "GB"
   CASE "UK"
      nRate := iif( cClass == VAT_STANDARD, 20, 5 )
      EXIT
   OTHERWISE
      nRate := -1       // unknown: caller must ask the user
   ENDSWITCH

   RETURN nRate

PROCEDURE VatOverride( cCountry, cClass, nRate )

   IF nRate == NIL
      hb_HDelAt( s_hOverride, hb_HPos( s_hOverride, cCountry + "/" + cClass ) )
   ELSE
      s_hOverride[ cCountry + "/" + cClass ] := nRate
   ENDIF

   RETURN

FUNCTION VatClassName( cClass )

   LOCAL cName

   SWITCH cClass
   CASE VAT_STANDARD ; cName := "standard" ; EXIT
   CASE VAT_REDUCED  ; cName := "reduced"  ; EXIT
   CASE VAT_ZERO     ; cName := "zero"     ; EXIT
   CASE VAT_EXEMPT   ; cName := "exempt"   ; EXIT
   OTHERWISE         ; cName := "?"
   ENDSWITCH

   RETURN cName

FUNCTION VatAmount( nNet, nRate, lGross )

   // lGross: nNet is really a gross amount and VAT is contained in it
   IF hb_defaultValue( lGross, .F. )
      RETURN Round( nNet - nNet / ( 1 + nRate / 100 ), 2 )
   ENDIF

   RETURN Round( nNet * nRate / 100, 2 )

FUNCTION VatSummary( aLines )

   LOCAL hSum := { => }
   LOCAL aLine, cKey, aOut := {}

   FOR EACH aLine IN aLines
      cKey := Str( aLine[ 2 ], 6, 2 )
      IF ! hb_HHasKey( hSum, cKey )
         hSum[ cKey ] := { 0, 0 }
      ENDIF
      hSum[ cKey ][ 1 ] += aLine[ 1 ]
      hSum[ cKey ][ 2 ] += VatAmount( aLine[ 1 ], aLine[ 2 ] )
   NEXT

   FOR EACH cKey IN hb_HKeys( hSum )
      AAdd( aOut, { Val( cKey ), hSum[ cKey ][ 1 ], hSum[ cKey ][ 2 ] } )
   NEXT
   ASort( aOut,,, {| a, b | a[ 1 ] > b[ 1 ] } )

   RETURN aOut

FUNCTION ReverseCharge( cSellerCountry, cBuyerCountry, cBuyerVatNo )

   IF cSellerCountry == cBuyerCountry
      RETURN .F.
   ENDIF

   DO CASE
   CASE Empty( cBuyerVatNo )
      RETURN .F.                 // private customer: seller's VAT applies
   CASE ! Left( cBuyerVatNo, 2 ) == cBuyerCountry .AND. ! cBuyerCountry == "GR"
      RETURN .F.                 // number does not belong to the country
   ENDCASE

   RETURN IsEuCountry( cSellerCountry ) .AND. IsEuCountry( cBuyerCountry )

STATIC FUNCTION IsEuCountry( cCode )
   RETURN cCode $ "AT BE BG CY CZ DE DK EE ES FI FR GR HR HU IE IT LT LU LV MT NL PL PT RO SE SI SK"

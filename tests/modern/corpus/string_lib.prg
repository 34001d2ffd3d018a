/*
 * string_lib.prg
 *
 * String helpers shared by all modules. Keep this file free of any
 * database access so that the web bridge can link it on its own.
 */

#include "common.ch"

#translate IS_BLANK( <c> )          => ( Len( AllTrim( <c> ) ) == 0 )
#translate DEFAULT_STR( <v>, <d> )  => iif( HB_ISSTRING( <v> ), <v>, <d> )
#xtranslate CRLF                    => ( Chr( 13 ) + Chr( 10 ) )

#xcommand TRIM ALL <v1> [, <vN>] => <v1> := AllTrim( <v1> ) [; <vN> := AllTrim( <vN> )]

#xcommand APPEND <x> TO <a> => AAdd( <a>, <x> )

FUNCTION StrSplit( cText, cSep, lTrim )

	LOCAL aResult := {}
	LOCAL nAt

	hb_default( @cSep, "," )
	hb_default( @lTrim, .T. )

	DO WHILE ( nAt := At( cSep, cText ) ) > 0
		APPEND iif( lTrim, AllTrim( Left( cText, nAt - 1 ) ), Left( cText, nAt - 1 ) ) TO aResult
		cText := SubStr( cText, nAt + Len( cSep ) )
	ENDDO
	APPEND iif( lTrim, AllTrim( cText ), cText ) TO aResult

	RETURN aResult

FUNCTION StrJoin( aItems, cSep )

	LOCAL cResult := ""
	LOCAL xItem

	cSep := DEFAULT_STR( cSep, ", " )

	FOR EACH xItem IN aItems
		IF xItem:__enumIndex() > 1
			cResult += cSep
		ENDIF
		cResult += hb_CStr( xItem )
	NEXT

	RETURN cResult

FUNCTION ProperCase( cText )

	LOCAL cResult := ""
	LOCAL lUpper := .T.
	LOCAL cChar

	FOR EACH cChar IN Lower( cText )
		IF lUpper .AND. IsAlpha( cChar )
			cResult += Upper( cChar )
			lUpper := .F.
		ELSE
			cResult += cChar
		ENDIF
		IF cChar $ " -'." + Chr( 9 )
			lUpper := .T.
		ENDIF
	NEXT

	RETURN cResult

FUNCTION WordWrap( cText, nWidth )

	LOCAL aLines := {}
	LOCAL cLine := "", cWord

	FOR EACH cWord IN StrSplit( cText, " ", .F. )
		IF IS_BLANK( cWord )
			LOOP
		ENDIF
		IF Len( cLine ) + Len( cWord ) + 1 > nWidth .AND. ! Empty( cLine )
			APPEND cLine TO aLines
			cLine := ""
		ENDIF
		cLine += iif( Empty( cLine ), "", " " ) + cWord
	NEXT
	IF ! Empty( cLine )
		APPEND cLine TO aLines
	ENDIF

	RETURN aLines

FUNCTION StripAccents( cText )

	STATIC s_hMap := NIL
	LOCAL cResult := "", cChar

	IF s_hMap == NIL
		s_hMap := { "ä" => "ae", "ö" => "oe", "ü" => "ue", "ß" => "ss", ;
		            "Ä" => "Ae", "Ö" => "Oe", "Ü" => "Ue", ;
		            "é" => "e",  "è" => "e",  "ê" => "e",  "à" => "a", ;
		            "ç" => "c",  "ñ" => "n",  "ø" => "o",  "å" => "a" }
	ENDIF

	FOR EACH cChar IN hb_UTF8ToStr( cText )
		cResult += hb_HGetDef( s_hMap, cChar, cChar )
	NEXT

	RETURN cResult

FUNCTION CsvQuote( cField, cSep )

	hb_default( @cSep, ";" )

	IF cSep $ cField .OR. '"' $ cField .OR. Chr( 10 ) $ cField
		RETURN '"' + StrTran( cField, '"', '""' ) + '"'
	ENDIF

	RETURN cField

FUNCTION PadNumber( nValue, nLen, nDec )

	LOCAL cNum := Str( nValue, nLen, hb_defaultValue( nDec, 0 ) )

	IF "*" $ cNum
		cNum := Replicate( "#", nLen )     // overflow marker like a spreadsheet
	ENDIF

	RETURN cNum

FUNCTION AddressBlock( cName, cStreet, cZip, cCity, cCountry )

	LOCAL aLines := {}

	TRIM ALL cName, cStreet, cZip, cCity

	IF ! IS_BLANK( cName )
		APPEND cName TO aLines
	ENDIF
	IF ! IS_BLANK( cStreet )
		APPEND cStreet TO aLines
	ENDIF
	APPEND AllTrim( cZip + " " + cCity ) TO aLines
	IF ! Empty( cCountry ) .AND. !( cCountry == "DE" )
		APPEND Upper( CountryName( cCountry ) ) TO aLines
	ENDIF

	RETURN StrJoin( aLines, CRLF )

STATIC FUNCTION CountryName( cCode )

	LOCAL aKnown := { { "AT", "Austria" }, { "BE", "Belgium" }, { "CH", "Switzerland" }, ;
	                  { "FR", "France" },  { "NL", "Netherlands" }, { "IT", "Italy" } }
	LOCAL nPos := AScan( aKnown, {| a | a[ 1 ] == cCode } )

	RETURN iif( nPos > 0, aKnown[ nPos ][ 2 ], cCode )

FUNCTION Similarity( cA, cB )

	LOCAL nSame := 0
	LOCAL n

	cA := Upper( AllTrim( cA ) )
	cB := Upper( AllTrim( cB ) )
	IF Empty( cA ) .OR. Empty( cB )
		RETURN 0
	ENDIF

	FOR n := 1 TO Min( Len( cA ), Len( cB ) )
		IF SubStr( cA, n, 1 ) == SubStr( cB, n, 1 )
			nSame++
		ENDIF
	NEXT

	RETURN Int( 100 * nSame / Max( Len( cA ), Len( cB ) ) )

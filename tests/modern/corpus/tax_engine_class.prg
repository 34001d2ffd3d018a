/*
 * tax_engine_class.prg
 *
 * TTaxEngine computes the tax lines of a sales document: VAT per
 * rate, eco fees per unit, and the rounding difference line that some
 * countries require when prices are entered gross.
 *
 * Rules are loaded from TAXRULES.DBF:
 *     COUNTRY  C  2     country code or "**" for all
 *     KIND     C  1     V = VAT, F = fixed fee per unit, P = percent fee
 *     CLASS    C  1     product class the rule applies to
 *     VALUE    N 10 4
 *     VALIDFROM D
 */

#include "hbclass.ch"

#define RULE_COUNTRY  1
#define RULE_KIND     2
#define RULE_CLASS    3
#define RULE_VALUE    4
#define RULE_FROM     5

CLASS TTaxEngine

	VAR cCountry   INIT "DE"
	VAR lGross     INIT .F.
	VAR aRules     INIT {}
	VAR aTaxLines  INIT {}
	VAR nRoundDiff INIT 0

	METHOD New( cCountry, lGross )
	METHOD LoadRules( dAt )
	METHOD Calculate( aLines )
	METHOD RuleFor( cKind, cClass )
	METHOD AddTax( cText, nBase, nAmount )
	METHOD Total()

ENDCLASS

METHOD New( cCountry, lGross ) CLASS TTaxEngine

	IF HB_ISSTRING( cCountry )
		::cCountry := Upper( cCountry )
	END IF
	::lGross := hb_defaultValue( lGross, .F. )

	RETURN Self

METHOD LoadRules( dAt ) CLASS TTaxEngine

	LOCAL nArea := Select()

	hb_default( @dAt, Date() )
	::aRules := {}

	USE taxrules NEW SHARED READONLY
	DO WHILE ! Eof()
		IF ( taxrules->country == ::cCountry .OR. taxrules->country == "**" ) .AND. ;
		   taxrules->validfrom <= dAt
			AAdd( ::aRules, { taxrules->country, taxrules->kind, taxrules->class, ;
			                  taxrules->value, taxrules->validfrom } )
		END IF
		SKIP
	ENDDO
	USE
	SELECT ( nArea )

	// newest rule first, a country's own rule before "**"
	ASort( ::aRules,,, {| a, b | iif( a[ RULE_FROM ] == b[ RULE_FROM ], ;
	                                  a[ RULE_COUNTRY ] > b[ RULE_COUNTRY ], ;
	                                  a[ RULE_FROM ] > b[ RULE_FROM ] ) } )

	RETURN Len( ::aRules )

METHOD RuleFor( cKind, cClass ) CLASS TTaxEngine

	LOCAL nPos := AScan( ::aRules, {| r | r[ RULE_KIND ] == cKind .AND. r[ RULE_CLASS ] == cClass } )

	RETURN iif( nPos == 0, NIL, ::aRules[ nPos ] )

METHOD Calculate( aLines ) CLASS TTaxEngine

	LOCAL hVat := { => }
	LOCAL aLine, aRule, cKey
	LOCAL nNet, nVat, nGrossSum := 0, nCheck := 0

	::aTaxLines  := {}
	::nRoundDiff := 0

	FOR EACH aLine IN aLines          // { qty, price, class, text }

		FOR EACH aRule IN ::aRules
			IF aRule[ RULE_CLASS ] != aLine[ 3 ]
				LOOP
			ENDIF
			SWITCH aRule[ RULE_KIND ]
			CASE "F"
				::AddTax( "Fee " + aLine[ 4 ], aLine[ 1 ], Round( aLine[ 1 ] * aRule[ RULE_VALUE ], 2 ) )
				EXIT
			CASE "P"
				::AddTax( "Fee " + aLine[ 4 ], aLine[ 1 ] * aLine[ 2 ], ;
				          Round( aLine[ 1 ] * aLine[ 2 ] * aRule[ RULE_VALUE ] / 100, 2 ) )
				EXIT
			ENDSWITCH
		NEXT

		aRule := ::RuleFor( "V", aLine[ 3 ] )
		IF aRule == NIL
			LOOP
		ENDIF

		cKey := Str( aRule[ RULE_VALUE ], 8, 4 )
		IF ! hb_HHasKey( hVat, cKey )
			hVat[ cKey ] := 0
		ENDIF
		hVat[ cKey ] += aLine[ 1 ] * aLine[ 2 ]
		nGrossSum    += aLine[ 1 ] * aLine[ 2 ]
	NEXT

	FOR EACH cKey IN hb_HKeys( hVat )
		IF ::lGross
			nVat := Round( hVat[ cKey ] - hVat[ cKey ] / ( 1 + Val( cKey ) / 100 ), 2 )
			nNet := hVat[ cKey ] - nVat
		ELSE
			nNet := hVat[ cKey ]
			nVat := Round( nNet * Val( cKey ) / 100, 2 )
		ENDIF
		::AddTax( "VAT " + LTrim( Str( Val( cKey ), 6, 2 ) ) + "%", nNet, nVat )
		nCheck += nNet + nVat
	NEXT

	IF ::lGross
		::nRoundDiff := Round( nGrossSum - nCheck, 2 )
		IF ::nRoundDiff != 0
			::AddTax( "Rounding", 0, ::nRoundDiff )
		END IF
	ENDIF

	RETURN ::aTaxLines

METHOD AddTax( cText, nBase, nAmount ) CLASS TTaxEngine

	LOCAL nPos := AScan( ::aTaxLines, {| a | a[ 1 ] == cText } )

	IF nPos == 0
		AAdd( ::aTaxLines, { cText, nBase, nAmount } )
	ELSE
		::aTaxLines[ nPos ][ 2 ] += nBase
		::aTaxLines[ nPos ][ 3 ] += nAmount
	ENDIF

	RETURN Self

METHOD Total() CLASS TTaxEngine

	LOCAL nSum := 0
	LOCAL aTax

	FOR EACH aTax IN ::aTaxLines
		nSum += aTax[ 3 ]
	NEXT

	RETURN nSum

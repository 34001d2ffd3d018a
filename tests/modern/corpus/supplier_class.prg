/*
 * supplier_class.prg
 *
 * TSupplier wraps one row of SUPPLIER.DBF. Field values are buffered
 * in the object and written back by Save(); Load() re-reads them.
 */

#include "hbclass.ch"

#define SUP_ALIAS   "SUPPLIER"

CREATE CLASS TSupplier

	PROTECTED:
	VAR hBuffer   INIT { => }
	VAR nRecNo    INIT 0
	VAR lChanged  INIT .F.

	EXPORTED:
	VAR cLastError INIT ""

	ACCESS Code      INLINE ::Get( "CODE" )
	ACCESS Name      INLINE ::Get( "NAME" )
	ASSIGN Name( c ) INLINE ::Put( "NAME", c )
	ACCESS Iban      INLINE ::Get( "IBAN" )
	ASSIGN Iban( c ) METHOD SetIban
	ACCESS PayDays   INLINE ::Get( "PAYDAYS" )
	ASSIGN PayDays( n ) INLINE ::Put( "PAYDAYS", n )

	METHOD New( cCode )
	METHOD Load()
	METHOD Save()
	METHOD Get( cField )
	METHOD Put( cField, xValue )
	METHOD SetIban( cIban )
	METHOD IsChanged() INLINE ::lChanged

END CLASS

METHOD New( cCode ) CLASS TSupplier

	::hBuffer := { => }
	IF cCode != NIL
		IF ( SUP_ALIAS )->( dbSeek( PadR( cCode, 8 ) ) )
			::nRecNo := ( SUP_ALIAS )->( RecNo() )
			::Load()
		ELSE
			::cLastError := "Supplier " + cCode + " not found"
		ENDIF
	ENDIF

	RETURN Self

METHOD Load() CLASS TSupplier

	LOCAL n

	IF ::nRecNo == 0
		RETURN .F.
	ENDIF

	( SUP_ALIAS )->( dbGoto( ::nRecNo ) )
	FOR n := 1 TO ( SUP_ALIAS )->( FCount() )
		::hBuffer[ ( SUP_ALIAS )->( FieldName( n ) ) ] := ( SUP_ALIAS )->( FieldGet( n ) )
	NEXT
	::lChanged := .F.

	RETURN .T.

METHOD Save() CLASS TSupplier

	LOCAL cField

	IF ! ::lChanged
		RETURN .T.
	ENDIF

	IF ::nRecNo == 0
		( SUP_ALIAS )->( dbAppend() )
		::nRecNo := ( SUP_ALIAS )->( RecNo() )
	ELSE
		( SUP_ALIAS )->( dbGoto( ::nRecNo ) )
		IF ! ( SUP_ALIAS )->( dbRLock() )
			::cLastError := "Record is locked by another user"
			RETURN .F.
		ENDIF
	ENDIF

	FOR EACH cField IN hb_HKeys( ::hBuffer )
		( SUP_ALIAS )->( FieldPut( FieldPos( cField ), ::hBuffer[ cField ] ) )
	NEXT

	( SUP_ALIAS )->( dbCommit() )
	( SUP_ALIAS )->( dbRUnlock() )
	::lChanged := .F.

	RETURN .T.

METHOD Get( cField ) CLASS TSupplier

	cField := Upper( cField )
	IF hb_HHasKey( ::hBuffer, cField )
		RETURN ::hBuffer[ cField ]
	ENDIF

	RETURN NIL

METHOD Put( cField, xValue ) CLASS TSupplier

	cField := Upper( cField )
	IF ! hb_HHasKey( ::hBuffer, cField ) .OR. ! ( ::hBuffer[ cField ] == xValue )
		::hBuffer[ cField ] := xValue
		::lChanged := .T.
	ENDIF

	RETURN xValue

METHOD SetIban( cIban ) CLASS TSupplier

	cIban := Upper( StrTran( cIban, " ", "" ) )
	IF IbanValid( cIban )
		::Put( "IBAN", cIban )
		::cLastError := ""
	ELSE
		::cLastError := "Invalid IBAN " + cIban
	ENDIF

	RETURN cIban

/* Mod-97 check: move the first four characters to the end, turn
	letters into numbers (A=10 ... Z=35) and take the remainder,
	nine digits at a time so that we never overflow a double.      */
STATIC FUNCTION IbanValid( cIban )

	LOCAL cDigits := "", cRest := ""
	LOCAL cChar, nRem := 0

	IF Len( cIban ) < 15 .OR. Len( cIban ) > 34
		RETURN .F.
	ENDIF

	cIban := SubStr( cIban, 5 ) + Left( cIban, 4 )

	FOR EACH cChar IN cIban
		DO CASE
		CASE IsDigit( cChar )
			cDigits += cChar
		CASE cChar >= "A" .AND. cChar <= "Z"
			cDigits += hb_ntos( Asc( cChar ) - 55 )
		OTHERWISE
			RETURN .F.
		ENDCASE
	NEXT

	DO WHILE ! Empty( cDigits )
		cRest   := hb_ntos( nRem ) + Left( cDigits, 9 )
		cDigits := SubStr( cDigits, 10 )
		nRem    := Val( cRest ) % 97
	ENDDO

	RETURN nRem == 1

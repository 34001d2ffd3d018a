/*
	customer_import.prg

	Imports customers from the CRM export (semicolon separated text)
	into CUSTOMER.DBF. Existing customers are updated, new ones are
	appended. A log of rejected rows goes to IMPORT.LOG.
*/

#include "fileio.ch"
#include "error.ch"

#define FLD_CODE     1
#define FLD_NAME     2
#define FLD_STREET   3
#define FLD_CITY     4
#define FLD_ZIP      5
#define FLD_COUNTRY  6
#define FLD_VATNO    7
#define FLD_EMAIL    8
#define FLD_COUNT    8

#define CSV_SEP      ";"

STATIC s_hLog := F_ERROR

PROCEDURE ImportCustomers( cFile )

	LOCAL cText, aRows, cRow
	LOCAL nAdded := 0, nUpdated := 0, nRejected := 0
	LOCAL oErr

	IF ! hb_FileExists( cFile )
		Alert( "File not found: " + cFile )
		RETURN
	ENDIF

	s_hLog := FCreate( "import.log" )

	BEGIN SEQUENCE WITH {| e | Break( e ) }

		USE customer NEW EXCLUSIVE
		SET INDEX TO cust_cd

		cText := hb_MemoRead( cFile )
		cText := StrTran( cText, Chr( 13 ), "" )
		aRows := hb_ATokens( cText, Chr( 10 ) )

		FOR EACH cRow IN aRows
			IF cRow:__enumIndex() == 1 .OR. Empty( cRow )
				LOOP        // header line or blank
			ENDIF
			SWITCH ImportRow( cRow, cRow:__enumIndex() )
			CASE 1
				nAdded++
				EXIT
			CASE 2
				nUpdated++
				EXIT
			OTHERWISE
				nRejected++
			ENDSWITCH
		NEXT

	RECOVER USING oErr
		LogLine( "Import aborted: " + oErr:description + " " + oErr:operation )
		Alert( "Import aborted, see import.log" )
	ALWAYS
		dbCloseAll()
		IF s_hLog != F_ERROR
			LogLine( "Added " + hb_ntos( nAdded ) + ", updated " + ;
			         hb_ntos( nUpdated ) + ", rejected " + hb_ntos( nRejected ) )
			FClose( s_hLog )
			s_hLog := F_ERROR
		ENDIF
	END SEQUENCE

	RETURN

STATIC FUNCTION ImportRow( cRow, nLine )

	LOCAL aFld := hb_ATokens( cRow, CSV_SEP, .T. )
	LOCAL cCode, nResult

	IF Len( aFld ) < FLD_COUNT
		LogLine( "Line " + hb_ntos( nLine ) + ": expected " + ;
		         hb_ntos( FLD_COUNT ) + " fields, found " + hb_ntos( Len( aFld ) ) )
		RETURN 0
	ENDIF

	cCode := PadR( Upper( AllTrim( aFld[ FLD_CODE ] ) ), 10 )
	IF Empty( cCode )
		LogLine( "Line " + hb_ntos( nLine ) + ": empty customer code" )
		RETURN 0
	ENDIF

	IF ! ValidEmail( aFld[ FLD_EMAIL ] )
		LogLine( "Line " + hb_ntos( nLine ) + ": bad e-mail '" + aFld[ FLD_EMAIL ] + "'" )
		aFld[ FLD_EMAIL ] := ""
	ENDIF

	IF customer->( dbSeek( cCode ) )
		nResult := 2
	ELSE
		customer->( dbAppend() )
		customer->code := cCode
		nResult := 1
	ENDIF

	customer->name    := AllTrim( aFld[ FLD_NAME ] )
	customer->street  := AllTrim( aFld[ FLD_STREET ] )
	customer->city    := AllTrim( aFld[ FLD_CITY ] )
	customer->zip     := AllTrim( aFld[ FLD_ZIP ] )
	customer->country := Upper( Left( AllTrim( aFld[ FLD_COUNTRY ] ), 2 ) )
	customer->vatno   := StrTran( AllTrim( aFld[ FLD_VATNO ] ), " ", "" )
	customer->email   := Lower( AllTrim( aFld[ FLD_EMAIL ] ) )
	customer->changed := Date()

	RETURN nResult

STATIC FUNCTION ValidEmail( cMail )

	LOCAL nAt

	cMail := AllTrim( cMail )
	IF Empty( cMail )
		RETURN .T.      // optional field
	ENDIF

	nAt := At( "@", cMail )
	IF nAt < 2 .OR. nAt == Len( cMail )
		RETURN .F.
	ELSEIF ! "." $ SubStr( cMail, nAt + 1 )
		RETURN .F.
	ELSEIF " " $ cMail .OR. ";" $ cMail
		RETURN .F.
	ENDIF

	RETURN .T.

STATIC PROCEDURE LogLine( cText )

	IF s_hLog != F_ERROR
		FWrite( s_hLog, DToS( Date() ) + " " + Time() + "  " + cText + hb_eol() )
	ENDIF

	RETURN

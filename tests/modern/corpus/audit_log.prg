/*
 * audit_log.prg
 *
 * Who changed what and when.  Every module that edits master data
 * calls TAuditLog():Record() before and after the change.
 *
 *   oLog := TAuditLog():New( "CUSTOMER" )
 *   oLog:Before()          // remember the current record
 *   ... edit ...
 *   oLog:After()           // write the differences
 */

#include "hbclass.ch"
#include "dbstruct.ch"

#define AUDIT_FILE   "audit"
#define MAX_VALUE    80

CLASS TAuditLog

   CLASSDATA nWritten  INIT 0
   DATA cAlias
   DATA aBefore        INIT {}
   DATA nRecNo         INIT 0
   DATA lEnabled       INIT .T.

   METHOD New( cAlias ) CONSTRUCTOR
   METHOD Before()
   METHOD After()
   METHOD Record( cAction, cField, xOld, xNew )
   METHOD Disable()    INLINE ::lEnabled := .F.
   METHOD Enable()     INLINE ::lEnabled := .T.

   HIDDEN:
   METHOD Snapshot()
   METHOD ValueText( xValue )

ENDCLASS

METHOD New( cAlias ) CLASS TAuditLog

   ::cAlias := Upper( cAlias )

   IF Select( AUDIT_FILE ) == 0
      IF ! hb_FileExists( AUDIT_FILE + ".dbf" )
         dbCreate( AUDIT_FILE, { { "STAMP",  "C", 19, 0 }, ;
                                 { "USERID", "C", 20, 0 }, ;
                                 { "TABLE",  "C", 10, 0 }, ;
                                 { "RECNO",  "N", 10, 0 }, ;
                                 { "ACTION", "C",  1, 0 }, ;
                                 { "FIELD",  "C", 10, 0 }, ;
                                 { "OLDVAL", "C", MAX_VALUE, 0 }, ;
                                 { "NEWVAL", "C", MAX_VALUE, 0 } } )
      ENDIF
      USE ( AUDIT_FILE ) NEW SHARED
   ENDIF

   RETURN Self

METHOD Before() CLASS TAuditLog

   ::nRecNo  := ( ::cAlias )->( RecNo() )
   ::aBefore := ::Snapshot()

   RETURN Self

METHOD After() CLASS TAuditLog

   LOCAL aAfter := ::Snapshot()
   LOCAL aStruct := ( ::cAlias )->( dbStruct() )
   LOCAL n

   IF ! ::lEnabled
      RETURN 0
   ENDIF

   IF Empty( ::aBefore )                  /* new record: log every
                                             non-empty field once   */
      FOR n := 1 TO Len( aAfter )
         IF ! Empty( aAfter[ n ] )
            ::Record( "A", aStruct[ n ][ DBS_NAME ], NIL, aAfter[ n ] )
         ENDIF
      NEXT
   ELSE
      FOR n := 1 TO Len( aAfter )
         IF !( ValType( aAfter[ n ] ) == ValType( ::aBefore[ n ] ) ) .OR. ;
            !( aAfter[ n ] == ::aBefore[ n ] )
            ::Record( "C", aStruct[ n ][ DBS_NAME ], ::aBefore[ n ], aAfter[ n ] )
         ENDIF
      NEXT
   ENDIF

   ::aBefore := {}

   RETURN ::nWritten

METHOD Record( cAction, cField, xOld, xNew ) CLASS TAuditLog

   IF ! ::lEnabled
      RETURN .F.
   ENDIF

   ( AUDIT_FILE )->( dbAppend() )
   IF NetErr()
      RETURN .F.
   ENDIF

   WITH OBJECT Self
      ( AUDIT_FILE )->stamp  := hb_TSToStr( hb_DateTime(), .F. )
      ( AUDIT_FILE )->userid := hb_UserName()
      ( AUDIT_FILE )->table  := :cAlias
      ( AUDIT_FILE )->recno  := iif( :nRecNo == 0, ( :cAlias )->( RecNo() ), :nRecNo )
      ( AUDIT_FILE )->action := cAction
      ( AUDIT_FILE )->field  := hb_defaultValue( cField, "" )
      ( AUDIT_FILE )->oldval := :ValueText( xOld )
      ( AUDIT_FILE )->newval := :ValueText( xNew )
   ENDWITH

   ( AUDIT_FILE )->( dbRUnlock() )
   ::nWritten++

   RETURN .T.

METHOD Snapshot() CLASS TAuditLog

   LOCAL aValues := {}
   LOCAL n

   FOR n := 1 TO ( ::cAlias )->( FCount() )
      AAdd( aValues, ( ::cAlias )->( FieldGet( n ) ) )
   NEXT

   RETURN aValues

METHOD ValueText( xValue ) CLASS TAuditLog

   LOCAL cText

   SWITCH ValType( xValue )
   CASE "U"
      cText := ""
      EXIT
   CASE "C"
   CASE "M"
      cText := RTrim( xValue )
      EXIT
   CASE "D"
      cText := DToS( xValue )
      EXIT
   CASE "L"
      cText := iif( xValue, "T", "F" )
      EXIT
   OTHERWISE
      cText := hb_CStr( xValue )
   ENDSWITCH

   RETURN Left( cText, MAX_VALUE )

/* Show the last changes of one record, newest first. */
PROCEDURE AuditShow( cAlias, nRecNo )

   LOCAL aRows := {}
   LOCAL nArea := Select()

   SELECT ( AUDIT_FILE )
   GO BOTTOM
   DO WHILE ! Bof() .AND. Len( aRows ) < 200
      IF ( AUDIT_FILE )->table == PadR( cAlias, 10 ) .AND. ( AUDIT_FILE )->recno == nRecNo
         AAdd( aRows, ( AUDIT_FILE )->stamp + " " + PadR( ( AUDIT_FILE )->userid, 10 ) + " " + ;
                      ( AUDIT_FILE )->field + " " + RTrim( ( AUDIT_FILE )->oldval ) + " -> " + ;
                      RTrim( ( AUDIT_FILE )->newval ) )
      ENDIF
      SKIP -1
   ENDDO
   SELECT ( nArea )

   IF Empty( aRows )
      Alert( "No changes recorded" )
   ELSE
      AChoice( 3, 2, MaxRow() - 2, MaxCol() - 2, aRows )
   ENDIF

   RETURN

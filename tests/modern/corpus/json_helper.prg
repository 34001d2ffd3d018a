//
// json_helper.prg - small helpers around hb_jsonEncode()/hb_jsonDecode()
//
// Used by the web shop bridge to turn DBF records into JSON objects and
// back. Dates travel as "YYYY-MM-DD" strings, logicals as true/false.
//

#include "hbclass.ch"
#include "hbcompat.ch"

#define JSON_PRETTY   .T.
#define JSON_COMPACT  .F.

FUNCTION RecordToHash( cAlias, aFields )

   LOCAL hRec := { => }
   LOCAL cField, xValue

   hb_HCaseMatch( hRec, .F. )

   IF aFields == NIL
      aFields := {}
      AEval( ( cAlias )->( dbStruct() ), {| a | AAdd( aFields, a[ 1 ] ) } )
   ENDIF

   FOR EACH cField IN aFields
      xValue := ( cAlias )->( FieldGet( FieldPos( cField ) ) )
      hRec[ Lower( cField ) ] := ToJsonValue( xValue )
   NEXT

   RETURN hRec

STATIC FUNCTION ToJsonValue( xValue )

   SWITCH ValType( xValue )
   CASE "C"
   CASE "M"
      RETURN RTrim( xValue )
   CASE "D"
      RETURN iif( Empty( xValue ), NIL, hb_DToC( xValue, "yyyy-mm-dd" ) )
   CASE "T"
      RETURN hb_TSToStr( xValue, .T. )
   CASE "N"
   CASE "L"
      RETURN xValue
   OTHERWISE
      RETURN NIL
   ENDSWITCH

   RETURN NIL

FUNCTION HashToRecord( hRec, cAlias )

   LOCAL aStruct := ( cAlias )->( dbStruct() )
   LOCAL aFld, xValue, nPos

   FOR EACH aFld IN aStruct
      IF ! hb_HHasKey( hRec, Lower( aFld[ 1 ] ) )
         LOOP
      ENDIF
      xValue := hRec[ Lower( aFld[ 1 ] ) ]
      nPos   := aFld:__enumIndex()

      DO CASE
      CASE aFld[ 2 ] == "D"
         xValue := iif( HB_ISSTRING( xValue ), hb_CToD( xValue, "yyyy-mm-dd" ), CToD( "" ) )
      CASE aFld[ 2 ] == "N"
         xValue := iif( HB_ISNUMERIC( xValue ), xValue, Val( hb_CStr( xValue ) ) )
      CASE aFld[ 2 ] == "L"
         xValue := ( xValue == .T. )
      OTHERWISE
         xValue := iif( xValue == NIL, "", hb_CStr( xValue ) )
      ENDCASE

      ( cAlias )->( FieldPut( nPos, xValue ) )
   NEXT

   RETURN .T.

FUNCTION JsonParse( cJson, /*@*/ cError )

   LOCAL xResult := NIL
   LOCAL nLen

   cError := ""

   TRY
      nLen := hb_jsonDecode( cJson, @xResult )
      IF nLen == 0
         cError := "invalid JSON at start of text"
         xResult := NIL
      ENDIF
   CATCH oErr
      cError  := oErr:description
      xResult := NIL
   END TRY

   RETURN xResult

FUNCTION JsonReply( nStatus, xData, cMessage )

   LOCAL hReply := { "status"  => nStatus, ;
                     "ok"      => nStatus < 400, ;
                     "message" => hb_defaultValue( cMessage, "" ), ;
                     "data"    => xData }

   RETURN hb_jsonEncode( hReply, JSON_COMPACT )

FUNCTION JsonTable( cAlias, bFilter, nMax )

   LOCAL aRows := {}

   hb_default( @nMax, 1000 )

   ( cAlias )->( dbGoTop() )
   DO WHILE ! ( cAlias )->( Eof() ) .AND. Len( aRows ) < nMax
      IF bFilter == NIL .OR. Eval( bFilter )
         AAdd( aRows, RecordToHash( cAlias ) )
      ENDIF
      ( cAlias )->( dbSkip() )
   ENDDO

   RETURN hb_jsonEncode( { "count" => Len( aRows ), "rows" => aRows }, JSON_PRETTY )

/* Walks a decoded JSON value and returns the element at a dotted path,
   for example JsonPath( h, "order.lines.3.sku" ). Array indexes in the
   path are 1-based like everything else here.                          */
FUNCTION JsonPath( xNode, cPath, xDefault )

   LOCAL cPart

   FOR EACH cPart IN hb_ATokens( cPath, "." )
      IF HB_ISHASH( xNode )
         IF ! hb_HHasKey( xNode, cPart )
            RETURN xDefault
         ENDIF
         xNode := xNode[ cPart ]
      ELSEIF HB_ISARRAY( xNode )
         IF Val( cPart ) < 1 .OR. Val( cPart ) > Len( xNode )
            RETURN xDefault
         ENDIF
         xNode := xNode[ Val( cPart ) ]
      ELSE
         RETURN xDefault
      ENDIF
   NEXT

   RETURN xNode

CREATE CLASS TJsonWriter

   VAR aStack INIT {}
   VAR xRoot  INIT NIL

   METHOD New()        INLINE ::xRoot := { => }, AAdd( ::aStack, ::xRoot ), Self
   METHOD Set( cKey, xValue )
   METHOD Encode( lPretty )  INLINE hb_jsonEncode( ::xRoot, hb_defaultValue( lPretty, .F. ) )

END CLASS

METHOD Set( cKey, xValue ) CLASS TJsonWriter

   ATail( ::aStack )[ cKey ] := xValue

   RETURN Self

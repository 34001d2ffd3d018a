/*
 * rest_router.prg
 *
 * Request router for the small REST service the web shop talks to.
 * The HTTP server (uhttpd) calls RouteRequest() with the method, the
 * path and the body; handlers return a hash that is sent as JSON.
 *
 *    GET    /api/items/{code}          one item with stock
 *    GET    /api/items?changed=DATE    items changed since DATE
 *    POST   /api/orders                new web order
 *    GET    /api/orders/{no}/status    order status
 */

#include "hbclass.ch"

#define API_PREFIX   "/api/"
#define API_VERSION  "1.4"

STATIC s_hRoutes := NIL

STATIC s_hStatusText := { 200 => "OK", 201 => "Created", 204 => "No Content", 400 => "Bad Request", 401 => "Unauthorized", 403 => "Forbidden", 404 => "Not Found", 405 => "Method Not Allowed", 409 => "Conflict", 422 => "Unprocessable Entity", 500 => "Internal Server Error" }

FUNCTION RouteRequest( cMethod, cPath, cQuery, cBody, nStatus )

   LOCAL aParts, cResource, bHandler
   LOCAL hParams := ParseQuery( cQuery )
   LOCAL hResult
   LOCAL oErr

   InitRoutes()

   IF ! Left( cPath, Len( API_PREFIX ) ) == API_PREFIX
      nStatus := 404
      RETURN Reply( 404, "unknown path" )
   ENDIF

   aParts    := hb_ATokens( SubStr( cPath, Len( API_PREFIX ) + 1 ), "/" )
   cResource := Lower( aParts[ 1 ] )

   IF ! hb_HHasKey( s_hRoutes, cMethod + " " + cResource )
      nStatus := iif( AScan( hb_HKeys( s_hRoutes ), {| k | k == "GET " + cResource } ) > 0, 405, 404 )
      RETURN Reply( nStatus, "no route for " + cMethod + " " + cPath )
   ENDIF

   bHandler := s_hRoutes[ cMethod + " " + cResource ]

   BEGIN SEQUENCE WITH {| e | Break( e ) }
      hResult := Eval( bHandler, aParts, hParams, cBody )
      nStatus := hb_HGetDef( hResult, "_status", 200 )
      hb_HDel( hResult, "_status" )
   RECOVER USING oErr
      nStatus := 500
      hResult := { "error" => iif( HB_ISOBJECT( oErr ), oErr:description, hb_CStr( oErr ) ) }
   END SEQUENCE

   RETURN hb_jsonEncode( { "version" => API_VERSION, "status" => nStatus, ;
                           "text" => hb_HGetDef( s_hStatusText, nStatus, "" ), ;
                           "data" => hResult } )

STATIC PROCEDURE InitRoutes()

   IF s_hRoutes != NIL
      RETURN
   ENDIF

   s_hRoutes := { "GET items"   => {| a, p | GetItems( a, p ) }, ;
                  "GET orders"  => {| a | GetOrderStatus( a ) }, ;
                  "POST orders" => {| a, p, b | HB_SYMBOL_UNUSED( a ), HB_SYMBOL_UNUSED( p ), PostOrder( b ) }, ;
                  "GET ping"    => {|| { "pong" => hb_TSToStr( hb_DateTime() ) } } }

   RETURN

STATIC FUNCTION ParseQuery( cQuery )

   LOCAL hParams := { => }
   LOCAL cPair, nEq

   IF Empty( cQuery )
      RETURN hParams
   ENDIF

   FOR EACH cPair IN hb_ATokens( cQuery, "&" )
      IF ( nEq := At( "=", cPair ) ) > 0
         hParams[ Lower( Left( cPair, nEq - 1 ) ) ] := UrlDecode( SubStr( cPair, nEq + 1 ) )
      ELSE
         hParams[ Lower( cPair ) ] := ""
      ENDIF
   NEXT

   RETURN hParams

STATIC FUNCTION UrlDecode( cText )

   LOCAL cOut := ""
   LOCAL n := 1

   cText := StrTran( cText, "+", " " )
   DO WHILE n <= Len( cText )
      IF SubStr( cText, n, 1 ) == "%" .AND. n + 2 <= Len( cText )
         cOut += Chr( hb_HexToNum( SubStr( cText, n + 1, 2 ) ) )
         n += 3
      ELSE
         cOut += SubStr( cText, n, 1 )
         n++
      ENDIF
   ENDDO

   RETURN cOut

STATIC FUNCTION GetItems( aParts, hParams )

   LOCAL aRows := {}
   LOCAL dSince

   IF Len( aParts ) >= 2 .AND. ! Empty( aParts[ 2 ] )
      IF ! items->( dbSeek( PadR( Upper( aParts[ 2 ] ), 15 ) ) )
         RETURN { "_status" => 404, "error" => "item not found" }
      ENDIF
      RETURN RecordToHash( "items", { "CODE", "DESCR", "PRICE", "ONHAND", "CHANGED" } )
   ENDIF

   dSince := hb_CToD( hb_HGetDef( hParams, "changed", "" ), "yyyy-mm-dd" )

   items->( dbGoTop() )
   DO WHILE ! items->( Eof() )
      IF Empty( dSince ) .OR. items->changed >= dSince
         AAdd( aRows, RecordToHash( "items", { "CODE", "DESCR", "PRICE", "ONHAND" } ) )
      ENDIF
      items->( dbSkip() )
   ENDDO

   RETURN { "count" => Len( aRows ), "items" => aRows }

STATIC FUNCTION GetOrderStatus( aParts )

   LOCAL cStatus

   IF Len( aParts ) < 3 .OR. !( Lower( aParts[ 3 ] ) == "status" )
      RETURN { "_status" => 400, "error" => "use /api/orders/{no}/status" }
   ENDIF

   IF ! orders->( dbSeek( PadR( aParts[ 2 ], 9 ) ) )
      RETURN { "_status" => 404, "error" => "order not found" }
   ENDIF

   SWITCH orders->status
   CASE "N" ; cStatus := "received"  ; EXIT
   CASE "P" ; cStatus := "picking"   ; EXIT
   CASE "S" ; cStatus := "shipped"   ; EXIT
   CASE "X" ; cStatus := "cancelled" ; EXIT
   OTHERWISE
      cStatus := "unknown"
   END SWITCH

   RETURN { "order" => AllTrim( orders->orderno ), "status" => cStatus, ;
            "tracking" => AllTrim( orders->tracking ) }

STATIC FUNCTION PostOrder( cBody )

   LOCAL cError := ""
   LOCAL hOrder := JsonParse( cBody, @cError )
   LOCAL hLine, cOrderNo

   IF hOrder == NIL
      RETURN { "_status" => 400, "error" => "bad JSON: " + cError }
   ENDIF

   IF Empty( JsonPath( hOrder, "customer" ) ) .OR. Empty( JsonPath( hOrder, "lines", {} ) )
      RETURN { "_status" => 422, "error" => "customer and lines are required" }
   ENDIF

   cOrderNo := NextNumber( "WEB" )

   orders->( dbAppend() )
   orders->orderno  := cOrderNo
   orders->customer := JsonPath( hOrder, "customer" )
   orders->status   := "N"
   orders->created  := Date()

   FOR EACH hLine IN hOrder[ "lines" ]
      ordlines->( dbAppend() )
      ordlines->orderno := cOrderNo
      ordlines->lineno  := hLine:__enumIndex()
      ordlines->item    := hb_HGetDef( hLine, "sku", "" )
      ordlines->qty     := hb_HGetDef( hLine, "qty", 1 )
   NEXT

   orders->( dbCommit() )
   ordlines->( dbCommit() )

   RETURN { "_status" => 201, "order" => cOrderNo }

FUNCTION Reply( nStatus, cMessage )
   RETURN hb_jsonEncode( { "version" => API_VERSION, "status" => nStatus, "error" => cMessage } )
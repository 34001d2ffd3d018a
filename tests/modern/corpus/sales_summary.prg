/*
 * sales_summary.prg
 *
 * Yearly sales summary by customer group and month, written as an
 * HTML page that the managers open in their browser.
 */

#include "common.ch"

#define GROUPS  { "RETAIL", "WHOLESALE", "EXPORT", "ONLINE", "STAFF" }

STATIC s_cCss := "body{font-family:Arial,Helvetica,sans-serif;font-size:10pt;margin:20px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;padding:3px 6px;text-align:right}th{background:#dde}td.name{text-align:left}tr.total td{font-weight:bold;border-top:2px solid #333}h1{font-size:14pt}.neg{color:#c00}"

PROCEDURE SalesSummary( nYear )

   LOCAL aGroups := GROUPS
   LOCAL aSum, aTotal := Array( 13 )
   LOCAL nGroup, nMonth
   LOCAL cHtml

   DEFAULT nYear TO Year( Date() )

   aSum := Array( Len( aGroups ), 13 )
   FOR nGroup := 1 TO Len( aGroups )
      AFill( aSum[ nGroup ], 0 )
   NEXT
   AFill( aTotal, 0 )

   USE sales NEW SHARED
   USE customer NEW SHARED
   SET ORDER TO TAG code
   SELECT sales
   SET RELATION TO sales->customer INTO customer

   GO TOP
   DO WHILE ! Eof()
      IF Year( sales->saledate ) == nYear
         nGroup := GroupIndex( customer->group, customer->country )
         nMonth := Month( sales->saledate )
         aSum[ nGroup ][ nMonth ] += sales->net
         aSum[ nGroup ][ 13 ]     += sales->net
         aTotal[ nMonth ]         += sales->net
         aTotal[ 13 ]             += sales->net
      ENDIF
      SKIP
   ENDDO
   CLOSE DATABASES

   cHtml := "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Sales " + Str( nYear, 4 ) + "</title><style>" + s_cCss + "</style></head><body>"
   cHtml += "<h1>Sales " + Str( nYear, 4 ) + " by customer group (net, EUR)</h1>"
   cHtml += "<table><tr><th class='name'>Group</th><th>Jan</th><th>Feb</th><th>Mar</th><th>Apr</th><th>May</th><th>Jun</th><th>Jul</th><th>Aug</th><th>Sep</th><th>Oct</th><th>Nov</th><th>Dec</th><th>Year</th></tr>"

   FOR nGroup := 1 TO Len( aGroups )
      cHtml += HtmlRow( aGroups[ nGroup ], aSum[ nGroup ], "" )
   NEXT
   cHtml += HtmlRow( "Total", aTotal, "total" )
   cHtml += "</table><p>Created " + DToC( Date() ) + " " + Time() + "</p></body></html>"

   hb_MemoWrit( "sales_" + Str( nYear, 4 ) + ".html", cHtml )

   RETURN

STATIC FUNCTION GroupIndex( cGroup, cCountry )

   LOCAL nIndex

   DO CASE
   CASE cGroup == "STF"
      nIndex := 5
   CASE cGroup == "WEB"
      nIndex := 4
   CASE cCountry != "DE" .AND. ! Empty( cCountry )
      nIndex := 3
   CASE cGroup == "WHS" .OR. cGroup == "DIS"
      nIndex := 2
   OTHERWISE
      nIndex := 1
   ENDCASE

   RETURN nIndex

STATIC FUNCTION HtmlRow( cName, aValues, cClass )

   LOCAL cRow := "<tr" + iif( Empty( cClass ), "", " class='" + cClass + "'" ) + ">"
   LOCAL nValue

   cRow += "<td class='name'>" + cName + "</td>"
   FOR EACH nValue IN aValues
      IF nValue < 0
         cRow += "<td class='neg'>" + Money( nValue ) + "</td>"
      ELSE
         cRow += "<td>" + Money( nValue ) + "</td>"
      ENDIF
   NEXT

   RETURN cRow + "</tr>"

STATIC FUNCTION Money( nValue )
   RETURN iif( nValue == 0, "-", AllTrim( Transform( nValue, "@E 999,999,999" ) ) )

FUNCTION BestMonths( nYear, nTop )

   LOCAL aMonths := {}
   LOCAL n

   hb_default( @nTop, 3 )

   USE sales NEW SHARED
   FOR n := 1 TO 12
      AAdd( aMonths, { n, 0 } )
   NEXT
   DO WHILE ! Eof()
      IF Year( sales->saledate ) == nYear
         aMonths[ Month( sales->saledate ) ][ 2 ] += sales->net
      ENDIF
      SKIP
   ENDDO
   USE

   ASort( aMonths,,, {| a, b | a[ 2 ] > b[ 2 ] } )
   ASize( aMonths, Min( nTop, 12 ) )

   RETURN aMonths

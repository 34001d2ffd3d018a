/*
 * csv_export.prg
 *
 * Exports any open work area to a CSV file that spreadsheet programs
 * open without the import wizard: semicolon separated, decimal comma,
 * dates as DD.MM.YYYY, UTF-8 with BOM.
 */

#include "fileio.ch"
#include "dbstruct.ch"

#define CSV_SEP      ";"
#define CSV_QUOTE    '"'
#define UTF8_BOM     ( Chr( 0xEF ) + Chr( 0xBB ) + Chr( 0xBF ) )

FUNCTION ExportCsv( cAlias, cFile, aFields, bWhile )

   LOCAL hFile
   LOCAL aStruct := ( cAlias )->( dbStruct() )
   LOCAL aCols := {}
   LOCAL cLine, nRows := 0
   LOCAL n, nPos

   IF Empty( aFields )
      FOR n := 1 TO Len( aStruct )
         AAdd( aCols, n )
      NEXT
   ELSE
      FOR n := 1 TO Len( aFields )
         nPos := AScan( aStruct, {| a | a[ DBS_NAME ] == Upper( aFields[ n ] ) } )
         IF nPos > 0
            AAdd( aCols, nPos )
         ENDIF
      NEXT
   ENDIF

   hFile := FCreate( cFile )
   IF hFile == F_ERROR
      Alert( "Cannot create " + cFile + " (error " + hb_ntos( FError() ) + ")" )
      RETURN -1
   ENDIF

   FWrite( hFile, UTF8_BOM )

   // header line; note that "a;b" inside a quoted header is fine
   cLine := ""
   FOR n := 1 TO Len( aCols )
      cLine += iif( n > 1, CSV_SEP, "" ) + Quote( Lower( aStruct[ aCols[ n ] ][ DBS_NAME ] ) )
   NEXT
   FWrite( hFile, cLine + Chr( 13 ) + Chr( 10 ) )

   ( cAlias )->( dbGoTop() )
   DO WHILE ! ( cAlias )->( Eof() ) .AND. ( bWhile == NIL .OR. Eval( bWhile ) )
      cLine := ""
      FOR n := 1 TO Len( aCols )
         cLine += iif( n > 1, CSV_SEP, "" ) + ;
                  CsvValue( ( cAlias )->( FieldGet( aCols[ n ] ) ), aStruct[ aCols[ n ] ] )
      NEXT
      FWrite( hFile, cLine + Chr( 13 ) + Chr( 10 ) )
      nRows++
      ( cAlias )->( dbSkip() )
   ENDDO

   FClose( hFile )

   RETURN nRows

STATIC FUNCTION CsvValue( xValue, aField )

   LOCAL cValue

   SWITCH aField[ DBS_TYPE ]
   CASE "N"
      cValue := StrTran( LTrim( Str( xValue, aField[ DBS_LEN ], aField[ DBS_DEC ] ) ), ".", "," )
      EXIT
   CASE "D"
      cValue := iif( Empty( xValue ), "", StrZero( Day( xValue ), 2 ) + "." + ;
                                          StrZero( Month( xValue ), 2 ) + "." + ;
                                          StrZero( Year( xValue ), 4 ) )
      EXIT
   CASE "L"
      cValue := iif( xValue, "yes", "no" )
      EXIT
   CASE "M"
      cValue := Quote( StrTran( xValue, Chr( 13 ) + Chr( 10 ), " // " ) )
      EXIT
   OTHERWISE
      cValue := Quote( hb_StrToUTF8( RTrim( xValue ) ) )
   ENDSWITCH

   RETURN cValue

STATIC FUNCTION Quote( cText )

   IF CSV_SEP $ cText .OR. CSV_QUOTE $ cText .OR. Chr( 10 ) $ cText .OR. ;
      Left( cText, 1 ) $ "=+-@"
      RETURN CSV_QUOTE + StrTran( cText, CSV_QUOTE, CSV_QUOTE + CSV_QUOTE ) + CSV_QUOTE
   ENDIF

   RETURN cText

PROCEDURE ExportMonthlySales( nYear )

   LOCAL nMonth, cFile
   LOCAL dFrom, dTo
   LOCAL nTotal := 0

   USE sales NEW SHARED
   SET ORDER TO TAG saledate

   // newest month first, the accountant asked for it that way
   FOR nMonth := 12 TO 1 STEP -1
      dFrom := hb_SToD( StrZero( nYear, 4 ) + StrZero( nMonth, 2 ) + "01" )
      IF dFrom > Date()
         LOOP
      ENDIF
      dTo   := EoM( dFrom )
      cFile := "sales_" + StrZero( nYear, 4 ) + "_" + StrZero( nMonth, 2 ) + ".csv"

      SET SCOPE TO dFrom, dTo
      nTotal += ExportCsv( "sales", cFile, { "INVNO", "SALEDATE", "CUSTOMER", "NET", "VAT" } )
      SET SCOPE TO
   NEXT

   USE

   ? "Exported", nTotal, "rows; files are in the current folder"
   ? "Open them with: File / Open, type 'Text CSV; UTF-8' // not the default"

   RETURN

FUNCTION CsvColumnLetters( nCol )

   LOCAL cName := ""
   LOCAL nRem

   // 1 -> A, 26 -> Z, 27 -> AA ...
   DO WHILE nCol > 0
      nRem  := ( nCol - 1 ) % 26
      cName := Chr( 65 + nRem ) + cName
      nCol  := Int( ( nCol - 1 ) / 26 )
   ENDDO

   RETURN cName

FUNCTION EveryNthRow( cAlias, nStep, nStart )

   LOCAL aRecs := {}
   LOCAL n

   hb_default( @nStart, 1 )

   FOR n := nStart TO ( cAlias )->( LastRec() ) STEP nStep
      ( cAlias )->( dbGoto( n ) )
      IF ! ( cAlias )->( Deleted() )
         AAdd( aRecs, n )
      ENDIF
   NEXT

   RETURN aRecs

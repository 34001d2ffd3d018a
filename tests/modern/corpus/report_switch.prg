// report_switch.prg
// Monthly report dispatcher: picks the report writer from the code
// typed on the command line or chosen in the reports menu.

#include "inkey.ch"
#include "fileio.ch"

#define RPT_SALES      1
#define RPT_STOCK      2
#define RPT_DEBTORS    3
#define RPT_CREDITORS  4
#define RPT_VAT        5

STATIC s_cOutDir := "reports"

PROCEDURE Main( cCode, cMonth )

    LOCAL nReport
    LOCAL dFrom, dTo

    IF Empty( cCode )
        ? "Usage: report <code> [YYYYMM]"
        ? "Codes: SAL STK DEB CRE VAT"
        RETURN
    ENDIF

    nReport := ReportFromCode( Upper( cCode ) )
    IF nReport == 0
        ? "Unknown report code:", cCode
        ErrorLevel( 2 )
        RETURN
    ENDIF

    IF Empty( cMonth )
        dFrom := BoM( Date() - Day( Date() ) )
    ELSE
        dFrom := hb_SToD( cMonth + "01" )
    ENDIF
    dTo := EoM( dFrom )

    RunReport( nReport, dFrom, dTo )

    RETURN

STATIC FUNCTION ReportFromCode( cCode )

    LOCAL nReport := 0

    SWITCH cCode
    CASE "SAL"
    CASE "SALES"
        nReport := RPT_SALES
        EXIT
    CASE "STK"
        nReport := RPT_STOCK
        EXIT
    CASE "DEB"
        nReport := RPT_DEBTORS
        EXIT
    CASE "CRE"
        nReport := RPT_CREDITORS
        EXIT
    CASE "VAT"
        nReport := RPT_VAT
        EXIT
    OTHERWISE
        nReport := 0
    END SWITCH

    RETURN nReport

STATIC PROCEDURE RunReport( nReport, dFrom, dTo )

    LOCAL cFile
    LOCAL nLines := 0

    IF ! hb_DirExists( s_cOutDir )
        hb_DirCreate( s_cOutDir )
    ENDIF

    cFile := s_cOutDir + hb_ps() + "rpt" + hb_ntos( nReport ) + "_" + ;
             DToS( dFrom ) + ".txt"

    SET PRINTER TO ( cFile )
    SET DEVICE TO PRINTER
    SET PRINTER ON
    SET CONSOLE OFF

    SWITCH nReport
    CASE RPT_SALES
        nLines := SalesReport( dFrom, dTo )
        EXIT
    CASE RPT_STOCK
        nLines := StockReport( dTo )
        EXIT
    CASE RPT_DEBTORS
    CASE RPT_CREDITORS
        nLines := AgeingReport( nReport == RPT_DEBTORS, dTo )
        EXIT
    CASE RPT_VAT
        nLines := VatReport( dFrom, dTo )
        EXIT
    ENDSWITCH

    SET CONSOLE ON
    SET PRINTER OFF
    SET PRINTER TO
    SET DEVICE TO SCREEN

    ? "Report written to", cFile, "(" + hb_ntos( nLines ) + " lines)"

    RETURN

STATIC FUNCTION SalesReport( dFrom, dTo )

    LOCAL nLines := 0
    LOCAL nTotal := 0

    USE sales SHARED NEW
    SET FILTER TO sales->saledate >= dFrom .AND. sales->saledate <= dTo
    GO TOP

    ? "SALES", DToC( dFrom ), "-", DToC( dTo )
    ? Replicate( "-", 60 )
    DO WHILE ! Eof()
        ? sales->invno, sales->customer, Str( sales->amount, 12, 2 )
        nTotal += sales->amount
        nLines++
        SKIP
    ENDDO
    ? Replicate( "-", 60 )
    ? "Total", Str( nTotal, 14, 2 )

    USE
    RETURN nLines

STATIC FUNCTION StockReport( dAt )

    LOCAL nLines := 0

    USE stock SHARED NEW
    ? "STOCK AT", DToC( dAt )
    DO WHILE ! Eof()
        IF stock->onhand <= 0
            SKIP
            LOOP
        ENDIF
        ? stock->code, stock->descr, Str( stock->onhand, 9, 0 )
        nLines++
        SKIP
    ENDDO
    USE

    RETURN nLines

STATIC FUNCTION AgeingReport( lDebtors, dAt )

    LOCAL aBucket := { 0, 0, 0, 0 }
    LOCAL nDays, nLines := 0

    USE ( iif( lDebtors, "debtors", "creditors" ) ) SHARED NEW ALIAS ledger
    DO WHILE ! Eof()
        nDays := dAt - ledger->duedate
        SWITCH Int( Max( nDays, 0 ) / 30 )
        CASE 0
            aBucket[ 1 ] += ledger->balance
            EXIT
        CASE 1
            aBucket[ 2 ] += ledger->balance
            EXIT
        CASE 2
            aBucket[ 3 ] += ledger->balance
            EXIT
        OTHERWISE
            aBucket[ 4 ] += ledger->balance
        END SWITCH
        nLines++
        SKIP
    ENDDO
    USE

    ? iif( lDebtors, "DEBTORS", "CREDITORS" ), "AGEING AT", DToC( dAt )
    ? "Current  ", Str( aBucket[ 1 ], 14, 2 )
    ? "30 days  ", Str( aBucket[ 2 ], 14, 2 )
    ? "60 days  ", Str( aBucket[ 3 ], 14, 2 )
    ? "90+ days ", Str( aBucket[ 4 ], 14, 2 )

    RETURN nLines

STATIC FUNCTION VatReport( dFrom, dTo )

    LOCAL hRates := { => }
    LOCAL cKey, nLines := 0

    USE invline SHARED NEW
    DO WHILE ! Eof()
        IF invline->linedate >= dFrom .AND. invline->linedate <= dTo
            cKey := Str( invline->vat, 5, 2 )
            IF cKey $ hRates
                hRates[ cKey ] += invline->qty * invline->price
            ELSE
                hRates[ cKey ] := invline->qty * invline->price
            ENDIF
        ENDIF
        SKIP
    ENDDO
    USE

    FOR EACH cKey IN hb_HKeys( hRates )
        ? "Rate", cKey, "%  base", Str( hRates[ cKey ], 14, 2 )
        nLines++
    NEXT

    RETURN nLines

// calendar_view.prg
// Month calendar popup for date GETs (F4 in any date field) and the
// delivery planner. Arrow keys move by day/week, PgUp/PgDn by month.

#include "inkey.ch"
#include "box.ch"
#include "setcurs.ch"

#define CAL_WIDTH   30
#define CAL_HEIGHT  11
#define COLOR_CAL   "W+/B,N/W"
#define COLOR_TODAY "GR+/B"
#define COLOR_HOLI  "R+/B"

STATIC s_lDebug := .F.

FUNCTION CalendarPick( dStart, nTop, nLeft )

    LOCAL dSel := iif( Empty( dStart ), Date(), dStart )
    LOCAL nKey
    LOCAL cSaved
    LOCAL nOldCursor := SetCursor( SC_NONE )
    LOCAL lDone := .F.

    hb_default( @nTop, 5 )
    hb_default( @nLeft, 20 )

    cSaved := SaveScreen( nTop, nLeft, nTop + CAL_HEIGHT, nLeft + CAL_WIDTH )

    DO WHILE ! lDone
        DrawMonth( dSel, nTop, nLeft )
        nKey := Inkey( 0 )
        IF s_lDebug ; hb_DispOutAt( 0, 0, "key " + hb_ntos( nKey ) + "   " ) ; ENDIF

        SWITCH nKey
        CASE K_LEFT   ; dSel--         ; EXIT
        CASE K_RIGHT  ; dSel++         ; EXIT
        CASE K_UP     ; dSel -= 7      ; EXIT
        CASE K_DOWN   ; dSel += 7      ; EXIT
        CASE K_PGUP   ; dSel := AddMonths( dSel, -1 ) ; EXIT
        CASE K_PGDN   ; dSel := AddMonths( dSel, 1 )  ; EXIT
        CASE K_HOME
            dSel := BoM( dSel )
            EXIT
        CASE K_END
            dSel := EoM( dSel )
            EXIT
        CASE 116          // t
        CASE 84           // T
            dSel := Date()
            EXIT
        CASE K_ENTER
            lDone := .T.
            EXIT
        CASE K_ESC
            dSel  := dStart
            lDone := .T.
            EXIT
        ENDSWITCH
    ENDDO

    RestScreen( nTop, nLeft, nTop + CAL_HEIGHT, nLeft + CAL_WIDTH, cSaved )
    SetCursor( nOldCursor )

    RETURN dSel

STATIC PROCEDURE DrawMonth( dSel, nTop, nLeft )

    LOCAL dFirst := BoM( dSel )
    LOCAL nOffset := ( DoW( dFirst ) + 5 ) % 7      // Monday = 0
    LOCAL nDays := Day( EoM( dSel ) )
    LOCAL nDay, nRow, nCol
    LOCAL dDay
    LOCAL cColor

    DispBegin()
    hb_DispBox( nTop, nLeft, nTop + CAL_HEIGHT, nLeft + CAL_WIDTH, HB_B_SINGLE_UNI + " ", COLOR_CAL )
    hb_DispOutAt( nTop, nLeft + 2, " " + CMonth( dSel ) + " " + Str( Year( dSel ), 4 ) + " ", COLOR_CAL )
    hb_DispOutAt( nTop + 1, nLeft + 2, "Mo  Tu  We  Th  Fr  Sa  Su", COLOR_CAL )

    FOR nDay := 1 TO nDays
        dDay := dFirst + nDay - 1
        nRow := nTop + 2 + Int( ( nDay - 1 + nOffset ) / 7 )
        nCol := nLeft + 2 + ( ( nDay - 1 + nOffset ) % 7 ) * 4

        DO CASE
        CASE dDay == dSel
            cColor := hb_ColorIndex( COLOR_CAL, 1 )
        CASE dDay == Date()
            cColor := COLOR_TODAY
        CASE ! IsWorkDay( dDay )
            cColor := COLOR_HOLI
        OTHERWISE
            cColor := hb_ColorIndex( COLOR_CAL, 0 )
        ENDCASE

        hb_DispOutAt( nRow, nCol, Str( nDay, 2 ), cColor )
    NEXT

    hb_DispOutAt( nTop + CAL_HEIGHT - 1, nLeft + 2, "T=today  Enter=pick  Esc", COLOR_CAL )
    DispEnd()

    RETURN

FUNCTION AddMonths( dDate, nMonths )

    LOCAL nYear  := Year( dDate )
    LOCAL nMonth := Month( dDate ) + nMonths
    LOCAL nDay   := Day( dDate )
    LOCAL dResult

    DO WHILE nMonth > 12 ; nMonth -= 12 ; nYear++ ; ENDDO
    DO WHILE nMonth < 1  ; nMonth += 12 ; nYear-- ; ENDDO

    // 31 January plus one month is the last day of February
    dResult := hb_SToD( StrZero( nYear, 4 ) + StrZero( nMonth, 2 ) + "01" )
    IF nDay > Day( EoM( dResult ) ) ; nDay := Day( EoM( dResult ) ) ; ENDIF

    RETURN dResult + nDay - 1

PROCEDURE CalendarDebug( lOn )
    s_lDebug := lOn
    RETURN

/*
 * The delivery planner shows four weeks with the number of planned
 * deliveries per day.  Days at capacity are shown in red.
 */
PROCEDURE DeliveryPlanner( nCapacity )

    LOCAL dMonday := Date() - ( ( DoW( Date() ) + 5 ) % 7 )
    LOCAL nWeek, nWd, dDay, nCount
    LOCAL aCount := {}

    hb_default( @nCapacity, 12 )

    USE orders NEW SHARED
    SET ORDER TO TAG delivery

    CLS
    @ 1, 2 SAY "Deliveries from " + DToC( dMonday )
    @ 3, 2 SAY "Week   Mon   Tue   Wed   Thu   Fri"

    FOR nWeek := 0 TO 3
        @ 4 + nWeek * 2, 2 SAY Str( Week( dMonday + nWeek * 7 ), 4 )
        FOR nWd := 0 TO 4
            dDay := dMonday + nWeek * 7 + nWd
            orders->( dbSeek( DToS( dDay ) ) )
            nCount := 0
            DO WHILE ! orders->( Eof() ) .AND. orders->delivery == dDay
                IF ! orders->cancelled ; nCount++ ; ENDIF
                orders->( dbSkip() )
            ENDDO
            AAdd( aCount, nCount )
            @ 4 + nWeek * 2, 9 + nWd * 6 SAY Str( nCount, 3 ) ;
              COLOR iif( nCount >= nCapacity, "R+/N", "W/N" )
        NEXT
    NEXT

    orders->( dbCloseArea() )
    @ 14, 2 SAY "Total " + hb_ntos( Len( aCount ) ) + " days, " + ;
                hb_ntos( AScan( aCount, {| n | n >= nCapacity } ) ) + " = first full day index"
    Inkey( 0 )

    RETURN

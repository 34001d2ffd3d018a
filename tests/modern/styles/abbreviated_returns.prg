* abbreviated_returns.prg: bodies three spaces in, each routine's closing
* RETURN at column 0, written RETU and RETUR as older code abbreviates it

FUNCTION Discount( nTotal, lMember )
   LOCAL nRate := 0
   IF lMember
      nRate := 5
   ENDIF
   IF nTotal > 1000
        nRate += 2
   ENDIF
RETU nTotal * nRate / 100

PROCEDURE ShowTotal( nTotal )
   ? "Total:", nTotal
   IF nTotal < 0
      ? "credit"
      RETU
   ENDIF
RETUR

FUNCTION Net( nTotal, lMember )
   LOCAL nNet := nTotal - Discount( nTotal, lMember )
   RETUR nNet

STATIC FUNCTION Rounded( n )
   n := Round( n, 2 )
RETURN n

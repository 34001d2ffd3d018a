/* indented_routines.prg: every routine written three spaces in, its body at its column */

   FUNCTION Discount( nTotal, lMember )
   LOCAL nRate := 0
   IF lMember
      nRate := 5
      IF nTotal > 1000
         nRate += 5
      ENDIF
   ENDIF
   RETURN nTotal * nRate / 100

   // The price after the discount
   FUNCTION NetPrice( nTotal, lMember )
   LOCAL nOff := Discount( nTotal, lMember )
   DO CASE
   CASE nOff > nTotal
      nOff := nTotal
   CASE nOff < 0
        nOff := 0
   ENDCASE
   RETURN nTotal - nOff

   PROCEDURE Main()
   ? NetPrice( 1200, .T. )
     ? NetPrice( 80, .F. )
   RETURN

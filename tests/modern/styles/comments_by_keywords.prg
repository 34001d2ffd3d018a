FUNCTION Main( a, b )

   LOCAL n := 0      // the count
                     // of the lines read

   IF a
      n := 1
   // the other way
   ELSE
      n := 2
      // still the second way
   ENDIF
   DO CASE
   CASE b == 1
      n += 1
    // two: written near its CASE
   CASE b == 2
      n += 2
   // none of them
   // falls here
   OTHERWISE
      n := 0
   ENDCASE
   FOR i := 1 TO 3
      n += i   && add it
               && to the count
     // done with this one
   NEXT

   RETURN n

* flush_bodies.prg: routine bodies at the routine's column, as many
* Clipper programs have them

PROCEDURE Main()
LOCAL i
FOR i := 1 TO 3
? Square( i )
NEXT
   QUIT
RETURN

* The square of a number
FUNCTION Square( n )
   LOCAL nResult := n * n
IF nResult > 100
   nResult := 100
ENDIF
RETURN nResult

/* continued_return.prg: the closing RETURN at column 0, some going on after a ; */

FUNCTION Tag( cName, nQty )
   LOCAL cText := AllTrim( cName )
   IF nQty > 1
      cText += " x" + hb_ntos( nQty )
   ENDIF
RETURN "<" + cText + ;
   ">"

FUNCTION Tags( aNames )
   LOCAL cOut := "", cName
   FOR EACH cName IN aNames
      cOut += Tag( cName, 1 )
   NEXT
   RETURN "[" + ;
      cOut + ;
      "]"

PROCEDURE Main()
   ? Tags( { "a", "b" } )
RETURN

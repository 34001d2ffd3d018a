/* flat_structures.prg: no line indented, so none shows a width */

FUNCTION Sum( aItems )
LOCAL nSum := 0, x
FOR EACH x IN aItems
IF x > 0
nSum += x
ENDIF
NEXT
RETURN nSum

PROCEDURE Main()
? Sum( { 1, -2, 3 } )
RETURN

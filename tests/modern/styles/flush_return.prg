/* flush_return.prg: bodies two spaces in, the closing RETURN at column 0 */

FUNCTION Total( aItems )
  LOCAL nSum := 0, x
  FOR EACH x IN aItems
    nSum += x
  NEXT
  IF nSum < 0
    RETURN 0
  ENDIF
RETURN nSum

// Average of the items, or 0 for none
FUNCTION Average( aItems )
  IF Empty( aItems )
      RETURN 0
  ENDIF
  RETURN Total( aItems ) / Len( aItems )

FUNCTION Largest( aItems )
  LOCAL nMax := 0
  AEval( aItems, {| x | nMax := Max( nMax, x ) } )
RETURN nMax
// end of flush_return.prg

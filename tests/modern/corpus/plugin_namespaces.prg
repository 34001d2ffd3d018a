// Plug-ins of a point-of-sale program in the second compiler's namespaces:
// a namespace loaded at run time, one whose members may be called without
// their qualifier, and a branch implemented here for another unit.

RUNTIME NAMESPACE Receipts

PROCEDURE PrintHeader( cShop )
? PadC( cShop, 40 )
? Replicate( "-", 40 )
RETURN

FUNCTION Width()
RETURN 40

END

OPTIONAL NAMESPACE Rounding
FUNCTION ToCents( n )
IF n < 0
RETURN -Round( -n, 2 )
ENDIF
RETURN Round( n, 2 )
END

IMPLEMENTS NAMESPACE Drawer
   PROCEDURE Open()
      IF !IsPortReady( 1 )
         RETURN
      ENDIF
      SendPort( 1, Chr( 27 ) + "p" )
   RETURN
END

PROCEDURE Sale( aItems )
   LOCAL nTotal := 0, aItem
   FOR EACH aItem IN aItems
      nTotal += Rounding.ToCents( aItem[ 2 ] )
   NEXT
   Receipts.PrintHeader( "Corner shop" )
   ? nTotal
   Drawer.Open()
RETURN

// An application split into namespaces, in the second compiler's syntax:
// the routines of a namespace stand one level inside it.
NAMESPACE Billing

FUNCTION Total( aLines )
LOCAL nTotal := 0, aLine
FOR EACH aLine IN aLines
nTotal += aLine[ 2 ] * aLine[ 3 ]
NEXT
RETURN nTotal

STATIC FUNCTION Rounded( n )
RETURN Round( n, 2 )

   WITH NAMESPACE Taxes
   FUNCTION Vat( nAmount, nRate )
   IF nRate == NIL
   nRate := 20
   ENDIF
   RETURN Rounded( nAmount * nRate / 100 )
   END NAMESPACE

CLASS Invoice
VAR aLines INIT {}
METHOD Add( aLine )
METHOD Total()
ENDCLASS

METHOD Add( aLine ) CLASS Invoice
AAdd( ::aLines, aLine )
RETURN Self

METHOD Total() CLASS Invoice
RETURN Billing.Total( ::aLines )

END NAMESPACE

DYNAMIC NAMESPACE Plugins
PROCEDURE Load( cName )
  DO CASE
  CASE cName == "csv"
    ? "csv"
  OTHERWISE
    ? "none"
  ENDCASE
RETURN
END

PROCEDURE Main()
   LOCAL o := Billing.Invoice():New()
   o:Add( { "pen", 2, 1.5 } )
   ? o:Total(), Billing.Taxes.Vat( o:Total() )
RETURN

/* report_objects.prg: a report printer set up with WITH OBJECT, closed with
   the standard header's END OBJECT, and errors caught with TRY blocks that
   end with END SEQUENCE, as the compiler accepts */

#include "hbclass.ch"

FUNCTION PrintReport( aRows, cPrinter )
  LOCAL oPrn := TPrinter():New( cPrinter ), oErr, aRow

  WITH OBJECT oPrn
    :cTitle := "Monthly sales"
    :nCopies := 1
    WITH OBJECT :oFont
      :cName := "Courier"
      :nSize := 10
    END OBJECT
    IF :lLandscape
      :nWidth := 132
    ENDIF
  END OBJECT

  TRY
    oPrn:StartDoc()
    FOR EACH aRow IN aRows
      oPrn:PrintLine( aRow[ 1 ], aRow[ 2 ] )
    NEXT
  CATCH oErr
    ? "printing failed:", oErr:Description
  END SEQUENCE

  TRY
    oPrn:EndDoc()
  END SEQUENCE

  BEGIN SEQUENCE
    oPrn:Close()
  RECOVER
    ? "printer left open"
  ENDSEQUENCE

RETURN NIL

// tab_indented.prg: one tab a level; continuation lines lined up with spaces

FUNCTION Describe( hItem )

	LOCAL cText := hItem[ "name" ] + ;
	               " (" + hItem[ "code" ] + ")"

	IF hItem[ "qty" ] > 0
		cText += " in stock"
	    ELSE
	      cText += " sold out"
	ENDIF

	DO CASE
	CASE hItem[ "qty" ] > 100
		cText += ", plenty"
	CASE hItem[ "qty" ] > 10
	    cText += ", some"
	ENDCASE

	RETURN cText

// Logs one line
PROCEDURE LogLine( cLine )

	IF ! Empty( cLine )
		OutStd( cLine + ;
		        hb_eol() )
	ENDIF

	RETURN

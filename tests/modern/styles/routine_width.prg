/* routine_width.prg: routine bodies two spaces in, the few structures three further */

FUNCTION Greeting( cName, cPlace )
  LOCAL cText := "Hello, "
  LOCAL cEnd := "!"
  IF Empty( cName )
     cText += "world"
  ELSE
     cText += cName
  ENDIF
  cText += " from " + cPlace
  RETURN cText + cEnd

PROCEDURE Main()
  LOCAL aNames := { "Ann", "", "Bob" }
  LOCAL cPlace := "Leeds"
  LOCAL cName
  FOR EACH cName IN aNames
     ? Greeting( cName, cPlace )
  NEXT
   ? Greeting( "Cy", "Hull" )
  RETURN

PROCEDURE Main()
IF a
// zarvel: off
   IF   b
	 x( )
TEXT
* zarvel: on
ENDTEXT
  ENDIF
NOTE ZARVEL: ON
y()
/* zarvel:off */
  z := 1 + ;
	2
ENDIF
